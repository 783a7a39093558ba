// Pictures of the frame around the work: the logo, the waiting mascot of the Choose screen, the
// splash and about background, the hidden greeting, the "Upload Successful" picture, the
// preview-size toggle, small glyphs and icons, the logo button for pages, and the frames of the
// upload progress animation.

#include "Art.h"
#include "Pictures.h"

#include <QtMath>
#include <cmath>

namespace resgen {
namespace {

// Scatters confetti deterministically: each piece's position, angle, colour and shape come from
// one unsigned hash of its index and `seed`, so the same seed always gives the same picture. The
// unsigned arithmetic wraps around without undefined behaviour.
void Confetti(QPainter& p, const QRectF& area, int count, int seed)
{
    const QColor colours[] = {palette::kChoose, palette::kBuild, palette::kView, palette::kSend,
                              palette::kPublished, QColor(0xff, 0xd8, 0x1f)};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        unsigned h = unsigned(i * 2654435761u + seed * 40503u);
        // The last three decimal digits of h give the fraction across the area, and the three
        // digits above them give the fraction down it; for example h % 1000 = 250 places the piece
        // a quarter of the way across.
        qreal x = area.left() + (h % 1000) / 1000.0 * area.width();
        qreal y = area.top() + ((h / 1000) % 1000) / 1000.0 * area.height();
        p.save();
        p.translate(x, y);
        p.rotate((h / 7) % 180);
        // (h / 13) % 6 picks one of the six colours, so the colour does not follow the position
        // digits step for step.
        p.setBrush(colours[(h / 13) % 6]);
        // Every third piece is a round dot and the others are 6 x 3 strips, turned by the rotation
        // set above.
        if (i % 3 == 0) p.drawEllipse(QPointF(0, 0), 2.2, 2.2);
        else p.drawRect(QRectF(-3, -1.5, 6, 3));
        p.restore();
    }
}

// Centres the two words on one line as if they were a single string: it measures both words,
// starts the first at the centre minus half the total width, and begins the second at the first
// one's right edge. The trailing space in the first word makes the gap between them.
void Wordmark(QPainter& p, const QRectF& box, int pixelSize)
{
    QFont font = DisplayFont(pixelSize, true);
    p.setFont(font);
    QFontMetricsF m(font);
    QString first = QStringLiteral("Vantor "), second = QStringLiteral("Express");
    qreal total = m.horizontalAdvance(first) + m.horizontalAdvance(second);
    qreal x = box.center().x() - total / 2;
    QRectF r1(x, box.top(), m.horizontalAdvance(first), box.height());
    QRectF r2(r1.right(), box.top(), m.horizontalAdvance(second), box.height());
    // Both words get a translucent white shadow offset by 1.5 pixels, so they stand out against
    // busy backgrounds.
    ShadowText(p, r1, Qt::AlignVCenter | Qt::AlignLeft, first, palette::kNavy, QColor(255, 255, 255, 200), {1.5, 1.5});
    ShadowText(p, r2, Qt::AlignVCenter | Qt::AlignLeft, second, palette::kChoose.darker(110),
               QColor(255, 255, 255, 200), {1.5, 1.5});
}

// An 85 x 41 mark: a globe with the front-facing mascot overlapping its lower right, and the two
// words stacked to the right in different sizes and colours.
QImage Logo()
{
    QImage image = NewImage(85, 41);
    QPainter p(&image);
    SetupPainter(p);
    DrawPictogram(p, QRectF(0, 5, 31, 31), Pictogram::Globe, palette::kView);
    DrawMascot(p, QRectF(9, 17, 25, 23), MascotPose::Front);
    p.setFont(UiFont(16, true));
    ShadowText(p, QRectF(33, 3, 52, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vantor"),
               palette::kNavy, QColor(255, 255, 255, 160));
    p.setFont(UiFont(13, true));
    ShadowText(p, QRectF(33, 20, 52, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Express"),
               palette::kChoose.darker(115), QColor(255, 255, 255, 160));
    return image;
}

// A white 93 x 99 picture: a speech bubble at the top whose tail points down toward the mascot
// below it.
QImage WaitingMascot()
{
    QImage image = NewImage(93, 99, Qt::white);
    QPainter p(&image);
    SetupPainter(p);
    // A speech bubble and the mascot waving.
    QRectF bubble(22, 3, 68, 30);
    QPainterPath shape;
    shape.addRoundedRect(bubble, 10, 10);
    QPainterPath tail;
    tail.moveTo(40, 31); tail.lineTo(36, 42); tail.lineTo(50, 32); tail.closeSubpath();
    // United with the tail, the bubble becomes a single outline, so no line is drawn where the
    // tail meets the bubble.
    shape = shape.united(tail);
    p.setPen(QPen(palette::kView.darker(120), 1.2));
    p.setBrush(QColor(0xee, 0xf6, 0xff));
    p.drawPath(shape);
    p.setFont(UiFont(11, true));
    p.setPen(palette::kNavy);
    p.drawText(bubble, Qt::AlignCenter, QStringLiteral("Pick a\npage!"));
    DrawMascot(p, QRectF(6, 38, 64, 59), MascotPose::Front);
    return image;
}

// Builds the picture in layers, with each later step drawn over the earlier ones: sky gradient,
// light rays, hills, the row of blocks, the ground shadow, the mascot, confetti, the words and
// finally the border.
QImage SplashBack()
{
    QImage image = NewImage(471, 286, Qt::white);
    QPainter p(&image);
    SetupPainter(p);
    QRectF all(0, 0, 471, 286);
    QLinearGradient sky(all.topLeft(), all.bottomLeft());
    sky.setColorAt(0, QColor(0x8c, 0xcf, 0xf7));
    sky.setColorAt(0.55, QColor(0xf4, 0xfa, 0xff));
    sky.setColorAt(1, QColor(0xff, 0xff, 0xff));
    p.fillRect(all, sky);
    // Sun rays behind the mascot.
    p.save();
    // The rays fan out from (110, 150), which lies behind the mascot's body.
    p.translate(110, 150);
    for (int i = 0; i < 16; ++i) {
        QPainterPath ray;
        ray.moveTo(0, 0);
        // Ray i is a 260-pixel wedge from angle i × 22.5° to i × 22.5° + 9°, so the 16 rays leave
        // 13.5° gaps between them. Because the fill is translucent white, the rays only lighten
        // the sky.
        ray.lineTo(260 * qCos(qDegreesToRadians(i * 22.5)), 260 * qSin(qDegreesToRadians(i * 22.5)));
        ray.lineTo(260 * qCos(qDegreesToRadians(i * 22.5 + 9)), 260 * qSin(qDegreesToRadians(i * 22.5 + 9)));
        ray.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 55));
        p.drawPath(ray);
    }
    // Restoring the painter drops the translation, so every coordinate after this point is in
    // image pixels again.
    p.restore();
    // Rolling hills along the bottom with a row of web blocks.
    QPainterPath hills;
    hills.moveTo(0, 286);
    hills.lineTo(0, 250);
    hills.cubicTo(120, 225, 240, 270, 471, 240);
    hills.lineTo(471, 286);
    hills.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(VerticalGradient(QRectF(0, 225, 471, 61), QColor(0xa8, 0xe0, 0x7a), QColor(0x5f, 0xb0, 0x48)));
    p.drawPath(hills);
    const QColor blocks[] = {palette::kPara, palette::kLink, palette::kImage, palette::kHeading,
                             palette::kEmail, palette::kLine};
    // The blocks sit at x = 230 + 38i and are 34 wide, which leaves 4-pixel gaps; odd-numbered
    // blocks are raised 4 pixels, so block 1 sits at y 248.
    for (int i = 0; i < 6; ++i)
        GlossyRoundRect(p, QRectF(230 + i * 38, 252 - (i % 2) * 4, 34, 14), 4, blocks[i], 1);
    // The mascot, big and cheerful.
    QPainterPath ground;
    // A faint ellipse just under the mascot's rectangle, which ends at y 237, acts as its shadow
    // on the ground.
    ground.addEllipse(QPointF(112, 238), 70, 9);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawPath(ground);
    DrawMascot(p, QRectF(30, 86, 164, 151), MascotPose::Cheer);
    Confetti(p, QRectF(20, 20, 200, 70), 26, 3);
    // Name and promise.
    Wordmark(p, QRectF(196, 78, 266, 56), 31);
    p.setFont(UiFont(16, true));
    ShadowText(p, QRectF(200, 182, 260, 24), Qt::AlignCenter, QStringLiteral("The easy way to the Web!"),
               palette::kBuild.darker(140), QColor(255, 255, 255, 220));
    // A thin frame.
    p.setPen(QPen(palette::kNavy, 2));
    p.setBrush(Qt::NoBrush);
    // With a 2-pixel pen centred on a rectangle inset by 1, the stroke covers exactly the
    // outermost two pixel rows and columns.
    p.drawRect(QRectF(1, 1, 469, 284));
    return image;
}

QImage Greeting()
{
    QImage image = NewImage(241, 184, Qt::white);
    QPainter p(&image);
    SetupPainter(p);
    QRectF all(0, 0, 241, 184);
    // The radial glow is centred slightly above the middle of the picture, and its radius of 170
    // reaches past every corner, so the whole background is tinted.
    QRadialGradient glow(QPointF(120, 80), 170);
    glow.setColorAt(0, QColor(0xff, 0xf6, 0xc8));
    glow.setColorAt(1, QColor(0xff, 0xc9, 0x6b));
    p.fillRect(all, glow);
    Confetti(p, all, 60, 11);
    // A banner over the mascot's head.
    QRectF banner(18, 10, 205, 34);
    GlossyRoundRect(p, banner, 12, palette::kPublished, 1.5);
    p.setFont(DisplayFont(20, true));
    ShadowText(p, banner, Qt::AlignCenter, QStringLiteral("G'day, mate!"), Qt::white, QColor(0, 0, 0, 110));
    DrawMascot(p, QRectF(70, 50, 100, 92), MascotPose::Cheer);
    // Two fireworks.
    for (QPointF c : {QPointF(34, 90), QPointF(206, 96)}) {
        for (int i = 0; i < 12; ++i) {
            qreal a = qDegreesToRadians(i * 30.0);
            p.setPen(QPen(i % 2 ? palette::kView : palette::kChoose, 1.8, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(c + QPointF(6 * qCos(a), 6 * qSin(a)), c + QPointF(17 * qCos(a), 17 * qSin(a)));
        }
    }
    p.setPen(QPen(palette::kNavy, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1, 1, 239, 182), 6, 6);
    return image;
}

// The globe rectangle runs from y 100 to 220, past the picture's height of 195, so only its upper
// part shows. The page is drawn before the mascot, so the mascot overlaps it.
QImage Joy()
{
    QImage image = NewImage(197, 195, Qt::white);
    QPainter p(&image);
    SetupPainter(p);
    QRectF all(0, 0, 197, 195);
    p.fillRect(all, VerticalGradient(all, QColor(0xd5, 0xee, 0xff), Qt::white));
    Confetti(p, QRectF(5, 5, 187, 90), 30, 7);
    // The world, with the page flying a flag on top of it.
    QRectF world(38, 100, 120, 120);
    DrawPictogram(p, world, Pictogram::Globe, palette::kView);
    DrawMiniPage(p, QRectF(118, 62, 54, 66), palette::kPublished, QStringLiteral("My Page"), 1);
    DrawMascot(p, QRectF(28, 38, 100, 92), MascotPose::Cheer);
    for (QPointF c : {QPointF(22, 30), QPointF(172, 28), QPointF(160, 150)})
        DrawPictogram(p, QRectF(c.x() - 10, c.y() - 10, 20, 20), Pictogram::Star, QColor(0xf3, 0x9c, 0x12));
    return image;
}

enum class ToggleLook { Up, Down, Disabled };

// A 54 x 20 button on a grey background. Down shifts the button and its label by half a pixel and
// darkens the face; Disabled uses a grey face and a paler ink. No disabled picture is requested
// for the shrink direction.
QImage ViewToggle(bool maximise, ToggleLook look)
{
    QImage image = NewImage(54, 20, QColor(0xc0, 0xc0, 0xc0));
    QPainter p(&image);
    SetupPainter(p);
    QRectF box(0.5, 0.5, 53, 19);
    const bool down = look == ToggleLook::Down;
    const QColor base = look == ToggleLook::Disabled ? QColor(0xb8, 0xbc, 0xc2) : palette::kView;
    GlossyRoundRect(p, box.translated(down ? 0.5 : 0, down ? 0.5 : 0), 5, down ? base.darker(120) : base, 1);
    // Four little arrows, pointing out to grow or in to shrink.
    QPointF c(11, 10);
    const QColor ink = look == ToggleLook::Disabled ? QColor(0xe8, 0xea, 0xee) : Qt::white;
    p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            // Each arrow runs diagonally between points 1.8 and 6 pixels from the centre. When
            // growing, the tip is the outer point; when shrinking, it is the inner point.
            QPointF inner = c + QPointF(sx * 1.8, sy * 1.8), outer = c + QPointF(sx * 6, sy * 6);
            QPointF tip = maximise ? outer : inner, tail = maximise ? inner : outer;
            p.drawLine(tail, tip);
            // The two 3-pixel barbs always point from the tip back along the shaft. With maximise
            // and sx = 1, the barb goes to tip + (-3, 0), toward the centre; with minimise, it
            // goes to tip + (3, 0), outward.
            p.drawLine(tip, tip + QPointF(-sx * 3 * (maximise ? 1 : -1), 0));
            p.drawLine(tip, tip + QPointF(0, -sy * 3 * (maximise ? 1 : -1)));
        }
    p.setFont(UiFont(11, true));
    p.setPen(ink);
    // The label box starts at x 19, to the right of the arrows, and moves with the pressed offset.
    p.drawText(QRectF(19, 0, 34, 20).translated(down ? 0.5 : 0, down ? 0.5 : 0), Qt::AlignCenter,
               maximise ? QStringLiteral("Full") : QStringLiteral("Small"));
    return image;
}

// A 32 x 32 sheet with its upper right corner cut off from (21, 2) to (27, 8). The darker triangle
// fills that cut to show a fold. A coloured header bar and grey text lines follow, with a badge in
// the lower right that tells the two kinds of icon apart.
QImage DocumentIcon(bool isTemplate)
{
    QImage image = NewImage(32, 32);
    QPainter p(&image);
    SetupPainter(p);
    QPainterPath sheet;
    sheet.moveTo(6, 2); sheet.lineTo(21, 2); sheet.lineTo(27, 8); sheet.lineTo(27, 30); sheet.lineTo(6, 30);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(0x5a, 0x66, 0x78), 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.setBrush(QColor(0xdd, 0xe4, 0xee));
    QPainterPath corner;
    corner.moveTo(21, 2); corner.lineTo(21, 8); corner.lineTo(27, 8); corner.closeSubpath();
    p.drawPath(corner);
    const QColor accent = isTemplate ? palette::kChoose : palette::kView;
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawRect(QRectF(9, 6, 10, 4));
    p.setBrush(QColor(0xb4, 0xbc, 0xc8));
    // Draws four lines at y 13, 17, 21 and 25; the last is shortened to 10 pixels, as at the end
    // of a paragraph.
    for (int y = 13; y <= 25; y += 4) p.drawRect(QRectF(9, y, y == 25 ? 10 : 15, 1.8));
    if (isTemplate) {
        // A stencil star: start a page from this one.
        DrawPictogram(p, QRectF(15, 16, 15, 15), Pictogram::Star, palette::kChoose);
    } else {
        DrawPictogram(p, QRectF(16, 17, 14, 14), Pictogram::Globe, palette::kView);
    }
    return image;
}

QImage ProGlyph()
{
    QImage image = NewImage(16, 16);
    QPainter p(&image);
    SetupPainter(p);
    DrawPictogram(p, QRectF(0, 0, 16, 16), Pictogram::Star, palette::kSend);
    return image;
}

// A 24 x 24 glyph: a server tower with a status light and three slots, and a pencil drawn in a
// frame rotated 45° about (17, 14).
QImage EditServersGlyph()
{
    QImage image = NewImage(24, 24);
    QPainter p(&image);
    SetupPainter(p);
    // A server tower with a pencil.
    GlossyRoundRect(p, QRectF(3, 2, 12, 20), 2, QColor(0x7f, 0x8c, 0x9d), 1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3c, 0xd0, 0x70));
    p.drawEllipse(QPointF(6.5, 6), 1.3, 1.3);
    p.setBrush(QColor(0x22, 0x2b, 0x38));
    for (int y = 10; y <= 18; y += 4) p.drawRect(QRectF(6, y, 6, 1.4));
    p.save();
    p.translate(17, 14);
    p.rotate(45);
    p.setPen(QPen(QColor(0x8a, 0x5a, 0x10), 0.8));
    p.setBrush(QColor(0xff, 0xc8, 0x3d));
    // In the rotated frame the body runs from y -9 to 4 and the point from 4 to 8. After the
    // rotation the point lands near (11.3, 19.7), over the lower part of the tower.
    p.drawRect(QRectF(-2, -9, 4, 13));
    p.setBrush(QColor(0xf5, 0xd6, 0xa8));
    QPainterPath tip;
    tip.moveTo(-2, 4); tip.lineTo(2, 4); tip.lineTo(0, 8); tip.closeSubpath();
    p.drawPath(tip);
    // Restore so that any later drawing is not rotated.
    p.restore();
    return image;
}

} // namespace

// The names on the left are the resource names the pictures are stored under. The logo button and
// the progress frames are made by their own functions.
PictureList FramePictures()
{
    PictureList out;
    out.push_back({QStringLiteral("Logo"), Logo()});
    out.push_back({QStringLiteral("Preview"), WaitingMascot()});
    out.push_back({QStringLiteral("SPLASH_BACK"), SplashBack()});
    out.push_back({QStringLiteral("QzSlab"), Greeting()});
    out.push_back({QStringLiteral("Joy"), Joy()});
    out.push_back({QStringLiteral("Max_Up"), ViewToggle(true, ToggleLook::Up)});
    out.push_back({QStringLiteral("Max_Dn"), ViewToggle(true, ToggleLook::Down)});
    out.push_back({QStringLiteral("Max_Dis"), ViewToggle(true, ToggleLook::Disabled)});
    out.push_back({QStringLiteral("Min_Up"), ViewToggle(false, ToggleLook::Up)});
    out.push_back({QStringLiteral("Min_Dn"), ViewToggle(false, ToggleLook::Down)});
    out.push_back({QStringLiteral("Icon_Template"), DocumentIcon(true)});
    out.push_back({QStringLiteral("Icon_Page"), DocumentIcon(false)});
    out.push_back({QStringLiteral("Glyph_Pro"), ProGlyph()});
    out.push_back({QStringLiteral("Glyph_EditWWW"), EditServersGlyph()});
    return out;
}

// An 88 x 31 button: a light blue gradient, a navy border, the mascot on the left, and three lines
// of text on the right.
QImage LogoButton()
{
    QImage image = NewImage(88, 31, Qt::white);
    QPainter p(&image);
    SetupPainter(p);
    // Inset by half a pixel and 87 x 30 in size, the rectangle puts the 1-pixel border exactly on
    // the first and last pixel rows and columns, so the border stays sharp.
    QRectF box(0.5, 0.5, 87, 30);
    p.fillRect(QRectF(0, 0, 88, 31), VerticalGradient(box, QColor(0xee, 0xf7, 0xff), QColor(0xc6, 0xe2, 0xfa)));
    p.setPen(QPen(palette::kNavy, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    DrawMascot(p, QRectF(2, 3, 28, 26), MascotPose::Front);
    p.setFont(UiFont(9, false));
    p.setPen(palette::kInk);
    p.drawText(QRectF(30, 2, 56, 11), Qt::AlignCenter, QStringLiteral("made with"));
    p.setFont(DisplayFont(11, true));
    p.setPen(palette::kNavy);
    p.drawText(QRectF(30, 11, 56, 10), Qt::AlignCenter, QStringLiteral("Vantor"));
    p.setPen(palette::kChoose.darker(115));
    p.drawText(QRectF(30, 20, 56, 10), Qt::AlignCenter, QStringLiteral("Express"));
    return image;
}

// Makes 12 frames. Each one redraws the computer, the globe and the dotted arc, and places three
// pages along the arc.
PictureList ProgressFrames()
{
    // A computer on the left sends pages along an arc to the world on the right.
    PictureList out;
    constexpr int kFrames = 12;
    for (int f = 0; f < kFrames; ++f) {
        QImage image = NewImage(271, 59, QColor(0xc0, 0xc0, 0xc0));
        QPainter p(&image);
        SetupPainter(p);
        // The computer.
        GlossyRoundRect(p, QRectF(8, 10, 46, 32), 3, QColor(0x7f, 0x8c, 0x9d), 1);
        p.fillRect(QRectF(12, 14, 38, 24), VerticalGradient(QRectF(12, 14, 38, 24), QColor(0x8c, 0xcf, 0xf7), Qt::white));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x7f, 0x8c, 0x9d));
        p.drawRect(QRectF(24, 42, 14, 5));
        p.drawRoundedRect(QRectF(16, 47, 30, 5), 2, 2);
        // The world.
        DrawPictogram(p, QRectF(212, 4, 52, 52), Pictogram::Globe, palette::kView);
        // The dotted arc and three pages travelling along it.
        QPainterPath arc;
        arc.moveTo(56, 30);
        arc.quadTo(135, 6, 212, 30);
        p.setPen(QPen(QColor(0xff, 0xff, 0xff), 2, Qt::DotLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(arc);
        for (int i = 0; i < 3; ++i) {
            // Each page moves 1/12 of the arc per frame, and the three pages are a third of the
            // arc apart. For example, at f = 6 and i = 2, 0.5 + 0.667 wraps to 0.167. Frame 12
            // would equal frame 0, so the loop plays without a jump.
            qreal t = std::fmod(f / qreal(kFrames) + i / 3.0, 1.0);
            // pointAtPercent measures the fraction along the path's length, so the pages move at
            // an even pace along the curve.
            QPointF at = arc.pointAtPercent(t);
            // Centres an 18 x 22 page on the point on the arc.
            DrawMiniPage(p, QRectF(at.x() - 9, at.y() - 11, 18, 22), palette::kPublished, QString(), i);
        }
        // The frames are numbered from 1, giving ProgressAvi1 to ProgressAvi12.
        out.push_back({QStringLiteral("ProgressAvi%1").arg(f + 1), image});
    }
    return out;
}

} // namespace resgen
