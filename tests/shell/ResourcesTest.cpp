// The built-in pictures, cursors and sounds: every name the screens use exists at the size they
// lay it out at, lookups by name behave, and the generator can make the whole set again.

#include "shell/PaintEmDan.h"
#include "core/Pictures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace vantor;

namespace {

// One named picture and the width and height, in plain-density pixels, that the screens lay it out
// at.
struct Expected {
    QString name;
    QSize size;
};

// Builds the list that the size test walks. The fixed pictures come first. The families follow,
// each made from a stem with a suffix or a number, so a new member of a family changes only a loop
// bound.
std::vector<Expected> NamedBitmaps()
{
    std::vector<Expected> all = {
        {"Toolbar", {620, 96}},     {"PX4Toolbar", {620, 96}},   {"Toolbutt1", {146, 96}},
        {"Toolbutt2", {170, 96}},   {"Toolbutt3", {170, 96}},    {"Toolbutt4", {170, 96}},
        {"Toolbutt5", {140, 96}},   {"PX4Toolbutt3", {170, 96}}, {"PX4Toolbutt4", {170, 96}},
        {"PX4Toolbutt5", {140, 96}}, {"WindyMascot", {64, 59}},  {"WindyMascotB", {64, 59}},
        {"Logo", {85, 41}},         {"Preview", {93, 99}},       {"SPLASH_BACK", {471, 286}},
        {"QzSlab", {241, 184}},     {"Joy", {197, 195}},         {"Page_Back", {300, 272}},
        {"Page_BuzzBack", {96, 24}}, {"Web_Back", {420, 210}},
        {"Max_Up", {54, 20}}, {"Max_Dn", {54, 20}}, {"Max_Dis", {54, 20}}, {"Min_Up", {54, 20}},
        {"Min_Dn", {54, 20}},
    };
    // Each block kind has three pictures: the plain brick, its selected "_H" form at the same 95 x
    // 22, and a wider "_T" form at 277 x 26. Six kinds give eighteen entries.
    for (QString kind : {"Para", "Link", "Image", "Heading", "Email", "Line"}) {
        all.push_back({kind, {95, 22}});
        all.push_back({kind + "_H", {95, 22}});
        all.push_back({kind + "_T", {277, 26}});
    }
    // The buzz frames are numbered from one, Page_Buzz1 to Page_Buzz8, not from zero.
    for (int i = 1; i <= 8; ++i) all.push_back({QString("Page_Buzz%1").arg(i), {78, 34}});
    // At 276 x 210 the rotation frames are exactly as tall as the 420 x 210 web backdrop.
    for (int i = 1; i <= 4; ++i) all.push_back({QString("Web_Rotate%1").arg(i), {276, 210}});
    for (QString name : {"Web_LeftUp", "Web_LeftDn", "Web_RightUp", "Web_RightDn"}) all.push_back({name, {64, 44}});
    for (QString name : {"Web_Page", "Web_PageFlash"}) all.push_back({name, {64, 80}});
    for (QString name : {"Web_Xoom", "Web_LSmart", "Web_Tucows", "Web_TTalk", "Web_Your"})
        all.push_back({name, {60, 72}});
    return all;
}

// The upload frames are drawn on the 420 x 210 web at fixed points and must stay inside it.
const QPoint kUploadFramePoints[9] = {{297, 32}, {312, 81}, {309, 81}, {308, 80}, {290, 80},
                                      {274, 79}, {271, 79}, {250, 80}, {209, 72}};

} // namespace

// Each listed name must load and match its size exactly. ASSERT_FALSE ends this test at the first
// null picture before any size comparison, and SCOPED_TRACE names the entry that failed.
TEST(Resources, EveryNamedBitmapExistsAtItsSize)
{
    for (const Expected& e : NamedBitmaps()) {
        SCOPED_TRACE(e.name.toStdString());
        QPixmap bitmap = ResourceBitmap(e.name);
        ASSERT_FALSE(bitmap.isNull());
        EXPECT_EQ(bitmap.size(), e.size);
    }
    // The upload frames are not held to a fixed size; only their placement is checked. Frame i
    // uses point i - 1. At (297, 32), for example, a frame may be at most 123 pixels wide, because
    // QRect's right() is x + width - 1 and must stay at or below 419.
    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE(i);
        QPixmap frame = ResourceBitmap(QString("Web_Upload%1").arg(i));
        ASSERT_FALSE(frame.isNull());
        QRect onWeb(kUploadFramePoints[i - 1], frame.size());
        // The streamed right and bottom edges show how far a frame overshoots the web.
        EXPECT_TRUE(QRect(0, 0, 420, 210).contains(onWeb)) << onWeb.right() << "," << onWeb.bottom();
    }
}

// The selected block's pointer at its right edge stands clear of the label: the label (white,
// as the unselected brick shows it alone) ends a few columns before the pointer begins.
TEST(Resources, SelectedBlocksPointerLeavesTheLabelWhole)
{
    // A pixel counts as white when all three channels are above the threshold. The default of 235
    // matches the pointer's solid white. The label scan passes 190 so that the letters'
    // anti-aliased edges also count.
    auto white = [](const QImage& brick, int x, int y, int least = 235) {
        const QColor c = brick.pixelColor(x, y);
        return c.red() > least && c.green() > least && c.blue() > least;
    };
    for (QString kind : {"Para", "Link", "Image", "Heading", "Email", "Line"}) {
        SCOPED_TRACE(kind.toStdString());
        const QImage plain = ResourceImage(kind).convertToFormat(QImage::Format_ARGB32);
        const QImage selected = ResourceImage(kind + "_H").convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(selected.size(), QSize(95, 22));
        // labelRight ends as the rightmost column, from x 30 on, where any pixel in rows 4 to 17
        // of the plain brick is white. It stays -1 when no such column exists.
        int labelRight = -1;
        for (int x = 30; x < plain.width(); ++x)
            for (int y = 4; y < 18; ++y)
                if (white(plain, x, y, 190)) // with the letters' soft edges
                    labelRight = x;
        // The pointer's white run across the middle row, from its tip leftwards.
        int pointerLeft = 93;
        // First walk left from column 93 along the middle row to the pointer's first white pixel.
        // Finding none before column 81 means the selected brick has no pointer, and the ASSERT_GT
        // below stops this kind.
        while (pointerLeft > 80 && !white(selected, pointerLeft, 11))
            --pointerLeft;
        ASSERT_GT(pointerLeft, 80) << "the pointer";
        // Then keep moving left while the next column is still white, so pointerLeft ends on the
        // leftmost column of the pointer's white run. It never goes below 30.
        while (pointerLeft > 30 && white(selected, pointerLeft - 1, 11))
            --pointerLeft;
        // Four columns at least: the letters' shadow and the pointer's soft edge take two.
        EXPECT_LT(labelRight + 4, pointerLeft) << labelRight << " " << pointerLeft;
    }
}

// Each row gives the bar, the highlight drawn over it and the x at which the highlight's left edge
// meets the bar.
TEST(Resources, HighlightsAreCutFromTheToolbarAtTheirPlace)
{
    // Outside the lit button a highlight shows the toolbar itself, so laying it over the
    // toolbar leaves no seam: compare the highlight's edge column with the toolbar's. The
    // professional toolbar keeps the first two highlights of the standard one.
    const struct { const char* toolbar; const char* name; int left; } highlights[] = {
        {"Toolbar", "Toolbutt1", 0},       {"Toolbar", "Toolbutt2", 103},    {"Toolbar", "Toolbutt3", 230},
        {"Toolbar", "Toolbutt4", 354},     {"Toolbar", "Toolbutt5", 481},    {"PX4Toolbar", "Toolbutt1", 0},
        {"PX4Toolbar", "Toolbutt2", 103},  {"PX4Toolbar", "PX4Toolbutt3", 230},
        {"PX4Toolbar", "PX4Toolbutt4", 354}, {"PX4Toolbar", "PX4Toolbutt5", 481}};
    for (const auto& h : highlights) {
        SCOPED_TRACE(std::string(h.toolbar) + " " + h.name);
        const QImage toolbar = ResourceImage(h.toolbar).convertToFormat(QImage::Format_ARGB32);
        const QImage lit = ResourceImage(h.name).convertToFormat(QImage::Format_ARGB32);
        // A highlight at x 0 is compared along its right edge and any other along its left edge,
        // so the compared column always falls inside the bar. For example, Toolbutt2 at 103
        // compares its column 0 with toolbar column 103.
        int column = h.left == 0 ? lit.width() - 1 : 0; // an edge that lies inside the toolbar
        int same = 0;
        // The bool from == adds 0 or 1, so same counts the rows where the two pixels are exactly
        // equal.
        for (int y = 0; y < lit.height(); ++y) same += lit.pixel(column, y) == toolbar.pixel(h.left + column, y);
        // More than three quarters of the rows must match; for the 96-row pictures that means at
        // least 73, which leaves room for a few rows of the button's edge.
        EXPECT_GT(same, lit.height() * 3 / 4);
        // ...and the lit button itself looks different.
        EXPECT_NE(lit, toolbar.copy(h.left, 0, lit.width(), lit.height()));
    }
    // The professional bar reuses two of the standard highlights, so this check keeps the two bars
    // themselves distinct.
    EXPECT_NE(ResourceImage("Toolbar"), ResourceImage("PX4Toolbar"));
}

TEST(Resources, LookupIgnoresLetterCaseAndMissingNamesGiveNothing)
{
    // Lower-case names find the same pictures as their mixed-case entries, at the sizes listed
    // above.
    EXPECT_EQ(ResourceBitmap("para_h").size(), QSize(95, 22));
    EXPECT_EQ(ResourceBitmap("splash_back").size(), QSize(471, 286));
    // An unknown name and an empty name both give a null pixmap rather than an error.
    EXPECT_TRUE(ResourceBitmap("NoSuchPicture").isNull());
    EXPECT_TRUE(ResourceBitmap("").isNull());
    // A name that climbs into the waves folder through a relative path is not found as a picture.
    EXPECT_FALSE(HasResourceBitmap("../waves/wavClick1"));
    // A missing sound gives empty bytes and a missing cursor gives the ordinary arrow, so callers
    // always get something usable.
    EXPECT_TRUE(ResourceWave("NoSuchSound").isEmpty());
    EXPECT_EQ(ResourceCursor("NoSuchCursor").shape(), Qt::ArrowCursor);
    EXPECT_TRUE(ResourceBitmapNames().contains("Toolbar"));
}

TEST(Resources, EveryPictureHasADoubleForScreensAtTwiceTheDensity)
{
    // Every listed name is checked, so a new picture without its double fails here.
    const QStringList names = ResourceBitmapNames();
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // The names are base names only; the doubles are reached through the density argument,
        // never under their own name.
        EXPECT_FALSE(name.endsWith("@2x"));
        const QPixmap plain = ResourceBitmap(name, 1.0);
        const QPixmap sharp = ResourceBitmap(name, 2.0);
        ASSERT_FALSE(sharp.isNull());
        EXPECT_EQ(plain.devicePixelRatio(), 1.0);
        EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
        // The double has twice the pixels each way: the 620 x 96 toolbar becomes 1240 x 192. At
        // ratio 2 it still takes 620 x 96 in the window.
        EXPECT_EQ(sharp.size(), plain.size() * 2);
        EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(plain.size())); // the same size in the window
        // ResourceImage follows the same density rule as ResourceBitmap.
        const QImage image = ResourceImage(name, 2.0);
        EXPECT_EQ(image.devicePixelRatio(), 2.0);
        EXPECT_EQ(image.size(), plain.size() * 2);
    }
    // The double is the same picture drawn finely, not another one: shrunk, it is close to the plain one.
    const QImage plain = ResourceImage("Toolbar", 1.0).convertToFormat(QImage::Format_RGB32);
    // The double is scaled back to the plain size with smoothing, and both images are compared in
    // RGB32 so that alpha does not enter the sum.
    const QImage shrunk = ResourceImage("Toolbar", 2.0)
                              .scaled(plain.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    // The sum of the absolute red, green and blue differences over every pixel.
    long long difference = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb a = plain.pixel(x, y), b = shrunk.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    // The mean per pixel covers all three channels together, so staying under 24 allows about
    // eight levels of difference per channel.
    EXPECT_LT(difference / (plain.width() * plain.height()), 24);
    // On an ordinary screen the plain pictures are given.
    EXPECT_EQ(ResourceBitmap("Toolbar").devicePixelRatio(), qApp->devicePixelRatio() > 1 ? 2.0 : 1.0);
}

TEST(Resources, CursorsCarryTheirHotSpots)
{
    const struct { const char* name; QPoint hotSpot; } cursors[] = {
        {"Cursor_Hand", {9, 1}}, {"Hand_Open", {15, 15}}, {"Hand_Closed", {15, 15}}};
    for (const auto& c : cursors) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(HasResourceCursor(c.name));
        QCursor cursor = ResourceCursor(c.name);
        // BitmapCursor shows that the cursor is built from a picture and not a built-in shape. The
        // hot spot is the click point inside its 32 x 32 picture.
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
        EXPECT_EQ(cursor.hotSpot(), c.hotSpot);
        EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
    }
}

TEST(Resources, WavesArePlainShortPcm)
{
    for (const char* name : {"wavClick1", "wavClick2", "wavGlide", "wavShred", "wavUpload", "wavWebTurn", "wavMate"}) {
        SCOPED_TRACE(name);
        QByteArray wav = ResourceWave(name);
        // The field offsets read below assume the canonical 44-byte header, with the fmt and data
        // chunks in fixed places, so a shorter file is rejected first.
        ASSERT_GT(wav.size(), 44);
        EXPECT_EQ(wav.left(4), "RIFF");
        EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
        // The header fields are little-endian: format tag at 20, channels at 22, sample rate at
        // 24, bits per sample at 34 and data length at 40.
        EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 20), 1);     // PCM
        EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 22), 1);     // mono
        EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 34), 16);    // bits
        const quint32 rate = qFromLittleEndian<quint32>(wav.constData() + 24);
        const quint32 data = qFromLittleEndian<quint32>(wav.constData() + 40);
        // The data length plus the 44-byte header must equal the whole file, so no chunk follows
        // the samples.
        EXPECT_EQ(data + 44, quint32(wav.size()));
        // Mono 16-bit PCM takes two bytes per sample, so seconds is data / 2 / rate. For example,
        // 22050 bytes at 22050 Hz gives 0.5 s, inside the allowed 0.03 to 1.5 s.
        const double seconds = double(data) / 2 / rate;
        EXPECT_GT(seconds, 0.03);
        EXPECT_LT(seconds, 1.5);
        // Each sound also has a Qt resource path under the waves prefix, for players that take a
        // path instead of bytes.
        EXPECT_TRUE(ResourceWavePath(name).startsWith(":/vantor/waves/"));
    }
}

TEST(Resources, DrawResourceBitmapPutsTheTopLeftCornerAtThePoint)
{
    QImage canvas(200, 100, QImage::Format_ARGB32);
    canvas.fill(Qt::black);
    DrawResourceBitmap(canvas, "Max_Up", 30, 40);
    const QImage bitmap = ResourceImage("Max_Up").convertToFormat(QImage::Format_ARGB32);
    // A pixel inside the drawn area equals the bitmap's pixel at the same offset from the corner,
    // so the corner landed on (30, 40).
    EXPECT_EQ(canvas.pixel(30 + 27, 40 + 10), bitmap.pixel(27, 10));
    // The pixel just before the corner and the one just past the far corner, at (30 + 54, 40 +
    // 20), stay black, so nothing was drawn outside the 54 x 20 picture.
    EXPECT_EQ(canvas.pixel(29, 39), qRgb(0, 0, 0));
    EXPECT_EQ(canvas.pixel(30 + 54, 40 + 20), qRgb(0, 0, 0));

    DrawResourceBitmap(canvas, "NoSuchPicture", 0, 0); // nothing happens
    EXPECT_EQ(canvas.pixel(0, 0), qRgb(0, 0, 0));

    // The QLabel form draws into the label's own pixmap, starting from the label's size.
    QLabel picture;
    picture.resize(100, 30);
    DrawResourceBitmap(&picture, "Para", 0, 0);
    DrawResourceBitmap(&picture, "Link", 60, 10); // grows the picture to hold it
    QImage shown = picture.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    // 155 x 32 follows from the Link brick at (60, 10): 60 + 95 wide and 10 + 22 tall, which
    // outgrows the label's 100 x 30 both ways.
    EXPECT_EQ(shown.size(), QSize(155, 32));
    // Both pictures stay whole at their offsets in the grown pixmap, so growing it for Link did
    // not erase Para.
    EXPECT_EQ(shown.pixel(47, 11), ResourceImage("Para").convertToFormat(QImage::Format_ARGB32).pixel(47, 11));
    EXPECT_EQ(shown.pixel(60 + 47, 10 + 11), ResourceImage("Link").convertToFormat(QImage::Format_ARGB32).pixel(47, 11));
}

TEST(Resources, ProgressAnimationFrames)
{
    QList<QPixmap> frames = ResourceAnimation("ProgressAvi");
    // The progress animation has at least eight frames of one 271 x 59 size; an unknown name gives
    // an empty list.
    ASSERT_GE(frames.size(), 8);
    for (const QPixmap& frame : frames) EXPECT_EQ(frame.size(), QSize(271, 59));
    EXPECT_TRUE(ResourceAnimation("NoSuchAnimation").isEmpty());
}

TEST(Resources, LogoButtonForPagesIsAGif)
{
    // The logo button that generated pages link to is read from the source resource folder, not
    // from the compiled Qt resources.
    QFile file(VANTOR_RESOURCES_DIR "/programfolder/HTMLFiles/graphics/button.gif");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    // The file must carry the GIF89a signature and also decode as a GIF, at 88 x 31.
    EXPECT_TRUE(bytes.startsWith("GIF89a"));
    QImage image = QImage::fromData(bytes, "GIF");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(88, 31));
}

TEST(Resources, PaintEmDanFillsTheWindowsPicturesAndRegistersTheCursors)
{
    // The window holds only two of the named pictures the call knows about; the call returns the
    // names it could not find.
    QWidget window;
    auto* toolbar = new QLabel(&window);
    toolbar->setObjectName("picToolbar");
    toolbar->resize(620, 96);
    auto* logo = new QLabel(&window);
    logo->setObjectName("imgLogo");
    logo->resize(85, 41);

    // Called with true, it puts the professional pictures in place, as the toolbar comparison
    // below shows.
    QStringList missing = PaintEmDan(&window, true);
    EXPECT_FALSE(missing.contains("picToolbar"));
    // The window has no imgWebBack, so that name comes back in the list.
    EXPECT_TRUE(missing.contains("imgWebBack"));
    EXPECT_EQ(toolbar->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
              ResourceImage("PX4Toolbar").convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(logo->pixmap().size(), QSize(85, 41));
    // The same call registers the screen cursors: crHandPoint gets the Cursor_Hand hot spot (9,
    // 1), and an unknown number falls back to the arrow.
    EXPECT_EQ(ScreenCursor(crHandOpen).hotSpot(), ResourceCursor("Hand_Open").hotSpot());
    EXPECT_EQ(ScreenCursor(crHandClosed).shape(), Qt::BitmapCursor);
    EXPECT_EQ(ScreenCursor(crHandPoint).hotSpot(), QPoint(9, 1));
    EXPECT_EQ(ScreenCursor(99).shape(), Qt::ArrowCursor);

    // Each assignment must name a picture that exists. proBitmap is optional and is checked only
    // when set.
    for (const PictureAssignment& p : MainWindowPictures()) {
        SCOPED_TRACE(p.control);
        EXPECT_TRUE(HasResourceBitmap(p.bitmap));
        if (p.proBitmap) {
            EXPECT_TRUE(HasResourceBitmap(p.proBitmap));
        }
    }
}

TEST(Resources, GeneratorMakesTheSameSetAgain)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess resgen;
    resgen.setProcessChannelMode(QProcess::MergedChannels);
    // VANTOR_RESGEN is the generator program; it is given only the folder to write the whole set
    // into.
    resgen.start(VANTOR_RESGEN, {out.path()});
    // Up to two minutes are allowed. With the channels merged, the output printed on a non-zero
    // exit includes the generator's errors.
    ASSERT_TRUE(resgen.waitForFinished(120000));
    ASSERT_EQ(resgen.exitCode(), 0) << resgen.readAll().toStdString();

    QFile committed(VANTOR_RESOURCES_DIR "/vantor_resources.qrc");
    QFile made(out.filePath("vantor_resources.qrc"));
    ASSERT_TRUE(committed.open(QIODevice::ReadOnly));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    // The resource list must match the kept one byte for byte.
    EXPECT_EQ(made.readAll(), committed.readAll());
    for (const char* folder : {"pictures", "cursors", "waves"}) {
        SCOPED_TRACE(folder);
        // The file names in each folder must match in sorted order. PNG files are then compared by
        // dimensions only; the other files are compared by name alone.
        const QStringList names = QDir(out.filePath(folder)).entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(names, QDir(QString(VANTOR_RESOURCES_DIR "/") + folder).entryList(QDir::Files, QDir::Name));
        for (const QString& name : names) {
            if (!name.endsWith(".png")) continue;
            QImage fresh(out.filePath(QString(folder) + "/" + name));
            QImage kept(QString(VANTOR_RESOURCES_DIR "/") + folder + "/" + name);
            EXPECT_EQ(fresh.size(), kept.size()) << name.toStdString();
        }
    }
    // Sounds are synthesised without randomness: the same bytes every time.
    QFile wave(out.filePath("waves/wavShred.wav"));
    ASSERT_TRUE(wave.open(QIODevice::ReadOnly));
    // wavShred is compared with the packaged sound byte for byte.
    EXPECT_EQ(wave.readAll(), ResourceWave("wavShred"));
}
