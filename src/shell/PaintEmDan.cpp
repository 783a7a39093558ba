/*
 * Loads the main window's pictures. `MainWindowPictures` lists which bitmap goes into which
 * `QLabel`, and `PaintEmDan` walks that list, choosing the professional bitmap where one is set
 * and the editor is present. It hands each bitmap to `DrawResourceBitmap`, which paints into the
 * label's current pixmap and grows it when needed. Afterwards `PaintEmDan` registers three hand
 * cursors and returns the names of the controls it could not find.
 */
#include "shell/PaintEmDan.h"

#include "core/Pictures.h"

#include <QPainter>

#include <QLabel>
#include <QWidget>

namespace vantor {

void DrawResourceBitmap(QLabel* picture, const QString& name, int x, int y)
{
    // A null label, or a bitmap that fails to load, leaves the picture as it was.
    if (!picture) return;
    const QPixmap bitmap = ResourceBitmap(name);
    if (bitmap.isNull()) return;
    // Sizes in the window's logical pixels; the canvas has the picture's density, so that the
    // double of a picture on a 200 % screen stays sharp.
    const qreal ratio = bitmap.devicePixelRatio();
    const QSize size = bitmap.deviceIndependentSize().toSize();
    QPixmap canvas = picture->pixmap();
    // The existing canvas's size in logical pixels, or zero when there is none.
    const QSize have = canvas.isNull() ? QSize(0, 0) : canvas.deviceIndependentSize().toSize();
    // A new canvas is made when there is none, when its density differs from the bitmap's, or when
    // the bitmap would not fit at (x, y).
    if (canvas.isNull() || canvas.devicePixelRatio() != ratio || have.width() < x + size.width() ||
        have.height() < y + size.height()) {
        // At least the label's size, large enough to hold the bitmap, and never smaller than the
        // old canvas. For example, a 100×50 label with a 64×59 bitmap at (0, 0) gives 100×59
        // logical pixels, which is 200×118 device pixels at ratio 2.
        const QSize needed =
            QSize(qMax(picture->width(), x + size.width()), qMax(picture->height(), y + size.height())).expandedTo(have);
        QPixmap larger(needed * ratio);
        larger.setDevicePixelRatio(ratio);
        // Filled with transparency, so areas not covered by the old picture or the bitmap show
        // through.
        larger.fill(Qt::transparent);
        if (!canvas.isNull()) {
            QPainter copy(&larger);
            // The old picture is kept at the top-left of the larger canvas.
            copy.drawPixmap(0, 0, canvas);
        }
        canvas = larger;
    }
    {
        // The painter is scoped so it ends before the canvas is handed to the label.
        QPainter painter(&canvas);
        painter.drawPixmap(x, y, bitmap);
    }
    picture->setPixmap(canvas);
    picture->update();
}

const std::vector<PictureAssignment>& MainWindowPictures()
{
    static const std::vector<PictureAssignment> pictures = {
        {"picToolbar", "Toolbar", "PX4Toolbar"},
        {"imgLogo", "Logo"},
        {"imgFrontMascot", "Preview"},
        {"imgView", "Max_Dis"},
        {"imgWebBack", "Web_Back"},
        {"imgUploadLeft", "Web_LeftUp"},
        {"imgUploadRight", "Web_RightUp"},
        {"imgUpload", "Web_Page"},
        {"imgXoomPage", "Web_Xoom"},
        {"imgLSmartPage", "Web_LSmart"},
        {"imgTucowsPage", "Web_Tucows"},
        {"imgTTalkPage", "Web_TTalk"},
        {"imgYourPage", "Web_Your"},
        {"imgBackground", "Page_Back"},
        {"imgBrPara", "Para"},
        {"imgBrLink", "Link"},
        {"imgBrImage", "Image"},
        {"imgBrHeading", "Heading"},
        {"imgBrEmail", "Email"},
        {"imgBrLine", "Line"},
        {"imgShredderBack", "Page_BuzzBack"},
        {"imgParagraphT", "Para_T"},
        {"imgLinkT", "Link_T"},
        {"imgImageT", "Image_T"},
        {"imgHeadingT", "Heading_T"},
        {"imgEmailT", "Email_T"},
        {"imgLineT", "Line_T"},
        // The mascot's two sprites, kept off the visible area for the walk.
        {"imgWindyMascot", "WindyMascot"},
        {"imgWindyMascotB", "WindyMascotB"},
    };
    return pictures;
}

QStringList PaintEmDan(QWidget* window, bool proEditorPresent)
{
    QStringList missing;
    for (const PictureAssignment& picture : MainWindowPictures()) {
        const QString control = QString::fromLatin1(picture.control);
        auto* label = window ? window->findChild<QLabel*>(control) : nullptr;
        if (!label) {
            // A missing control is recorded and skipped; the remaining pictures and the cursors
            // are still loaded.
            missing << control;
            continue;
        }
        // The professional bitmap is used only when the editor is present and the entry has one.
        const char* bitmap = proEditorPresent && picture.proBitmap ? picture.proBitmap : picture.bitmap;
        DrawResourceBitmap(label, QString::fromLatin1(bitmap), 0, 0);
    }
    RegisterScreenCursor(crHandPoint, ResourceCursor(QStringLiteral("Cursor_Hand")));
    RegisterScreenCursor(crHandOpen, ResourceCursor(QStringLiteral("Hand_Open")));
    RegisterScreenCursor(crHandClosed, ResourceCursor(QStringLiteral("Hand_Closed")));
    return missing;
}

} // namespace vantor
