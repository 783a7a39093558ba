/*
 * Implements the drawing helpers that the picture makers share. A file-wide picture scale, set by
 * SetPictureScale, is read by NewImage to size new pictures in pixels and give them a device pixel
 * ratio, so every maker draws in logical coordinates. SoftShadow and MascotSprite build their
 * images through NewImage, so they follow that scale too. SetPictureScale therefore has to be
 * called before the pictures of one scale are made. The mascot is assembled by DrawMascot from
 * private pieces in a 64 x 59 design space, and the pictograms are drawn in a 32 x 32 design space
 * scaled into the caller's box.
 */
#include "Art.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>

namespace resgen {

namespace {
// Shared state read by NewImage; it starts at 1, so pictures are made at ordinary-screen size
// until SetPictureScale is called.
int pictureScale = 1;
}

// Values below 1 are clamped, so SetPictureScale(0) or a negative scale gives 1.
void SetPictureScale(int scale) { pictureScale = scale < 1 ? 1 : scale; }
int PictureScale() { return pictureScale; }

QImage NewImage(int width, int height, QColor fill)
{
    // The pixel size is the logical size times the scale; for example, 64 x 59 at scale 2 becomes
    // 128 x 118 pixels.
    QImage image(width * pictureScale, height * pictureScale, QImage::Format_ARGB32_Premultiplied);
    // With this ratio, a QPainter on the image takes logical coordinates and maps each one to
    // scale x scale pixels.
    image.setDevicePixelRatio(pictureScale);
    image.fill(fill);
    return image;
}

QImage CopyPart(const QImage& image, const QRect& rect)
{
    // Uses the image's own ratio rather than the current picture scale, so a picture made at
    // another scale is still cut correctly.
    const qreal ratio = image.devicePixelRatio();
    // Converts the logical rectangle to pixels; at ratio 2, QRect(10, 5, 20, 8) becomes (20, 10,
    // 40, 16).
    const QRect pixels(qRound(rect.x() * ratio), qRound(rect.y() * ratio), qRound(rect.width() * ratio),
                       qRound(rect.height() * ratio));
    QImage part = image.copy(pixels);
    // Setting the ratio on the part makes it measure and draw at its logical size, like its
    // source.
    part.setDevicePixelRatio(ratio);
    return part;
}

QFont UiFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    // The size is set in pixels rather than points, so the text keeps the same logical size
    // whatever the screen's DPI.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont DisplayFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// The hints belong to one painter, so each QPainter opened on a picture needs this call.
void SetupPainter(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QBrush VerticalGradient(const QRectF& rect, QColor top, QColor bottom)
{
    // The gradient runs from the rectangle's top edge to its bottom edge; outside that span, the
    // end colours continue.
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return QBrush(g);
}

void GlossyRoundRect(QPainter& p, const QRectF& rect, qreal radius, QColor base, qreal borderWidth)
{
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    // The base colour is lightened toward the top and reaches its own value at the bottom edge.
    g.setColorAt(0, base.lighter(150));
    g.setColorAt(0.5, base.lighter(112));
    g.setColorAt(1, base);
    p.setPen(QPen(base.darker(150), borderWidth));
    p.setBrush(g);
    // The pen and brush set here, and those set for the gloss, are left on the painter, so a
    // caller sets its own pen before drawing more.
    p.drawRoundedRect(rect, radius, radius);
    // A gloss band across the upper half.
    QRectF gloss = rect.adjusted(borderWidth + 1, borderWidth + 0.5, -borderWidth - 1, -rect.height() / 2);
    QLinearGradient shine(gloss.topLeft(), gloss.bottomLeft());
    shine.setColorAt(0, QColor(255, 255, 255, 120));
    shine.setColorAt(1, QColor(255, 255, 255, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    // The gloss is inset by the border plus a margin and ends at the middle of the shape. For a 90
    // x 17 rect with border 1, it is 86 wide and 17 - 1.5 - 8.5 = 7 high. Its radius is one less
    // than the shape's and is clamped at 0.
    p.drawRoundedRect(gloss, qMax<qreal>(radius - 1, 0), qMax<qreal>(radius - 1, 0));
}

void ShadowText(QPainter& p, const QRectF& rect, int flags, const QString& text, QColor colour,
                QColor shadow, QPointF offset)
{
    // The shadow goes first so that the text lies on top of it; the painter's pen is left set to
    // `colour`.
    p.setPen(shadow);
    p.drawText(rect.translated(offset), flags, text);
    p.setPen(colour);
    p.drawText(rect, flags, text);
}

void SoftShadow(QPainter& p, const QPainterPath& shape, QPointF offset, qreal blur, QColor colour)
{
    // The bounds are widened by twice the blur on each side so that the blurred edge is not cut
    // off. The tile in AppIcon at (3, 3, 58, 58) with blur 2.5 gives (-2, -2, 68, 68).
    QRectF bounds = shape.boundingRect().adjusted(-blur * 2, -blur * 2, blur * 2, blur * 2);
    const int factor = 4;
    // Built through NewImage, so the layer has the picture scale; its logical size is the bounds
    // rounded down plus one.
    QImage layer = NewImage(int(bounds.width()) + 1, int(bounds.height()) + 1);
    {
        QPainter lp(&layer);
        SetupPainter(lp);
        // Shifting by the bounds' corner puts the shape, given in the caller's coordinates, inside
        // the layer.
        lp.translate(-bounds.topLeft());
        lp.setPen(Qt::NoPen);
        lp.setBrush(colour);
        lp.drawPath(shape);
    }
    // Shrinking and growing again with smooth filtering blurs the shape softly.
    int small = qMax(1, int(blur));
    // Each pixel dimension is divided by `small`, the blur rounded down but at least 1. A
    // 138-pixel-wide layer with blur 2.5 shrinks to 69 pixels. qMax keeps at least one pixel.
    QImage tiny = layer.scaled(qMax(1, layer.width() * factor / (small * factor)),
                               qMax(1, layer.height() * factor / (small * factor)),
                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Growing back to the exact pixel size of the layer keeps the blurred copy aligned with
    // `bounds`.
    QImage soft = tiny.scaled(layer.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    soft.setDevicePixelRatio(layer.devicePixelRatio());
    // Drawn at the widened bounds moved by `offset`, so the shape drawn next sits above a shadow
    // shifted by that offset.
    p.drawImage(bounds.topLeft() + offset, soft);
}

namespace {

// Six overlapping ellipses in the mascot's 64 x 59 space. Winding fill and simplified() merge them
// into one outline, so the stroke in DrawMascot follows only the outer edge and not the arcs
// inside it.
QPainterPath CloudBody()
{
    QPainterPath body;
    body.setFillRule(Qt::WindingFill);
    body.addEllipse(QPointF(32, 31), 19, 17);
    body.addEllipse(QPointF(15, 35), 10, 10);
    body.addEllipse(QPointF(49, 35), 10, 10);
    body.addEllipse(QPointF(24, 19), 10, 10);
    body.addEllipse(QPointF(39, 18), 11, 11);
    body.addEllipse(QPointF(32, 40), 22, 9);
    return body.simplified();
}

void DrawEye(QPainter& p, QPointF centre, qreal lookX, bool happy)
{
    const QColor outline(0x1b, 0x2a, 0x41);
    // Qt arc angles count in sixteenths of a degree, anticlockwise from three o'clock, so 20 to
    // 160 degrees is the top of the ellipse.
    if (happy) {
        // Closed, smiling eyes: an upturned arc.
        p.setPen(QPen(outline, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(centre.x() - 3.5, centre.y() - 2, 7, 6), 20 * 16, 140 * 16);
        return;
    }
    p.setPen(QPen(outline, 0.9));
    p.setBrush(Qt::white);
    p.drawEllipse(centre, 3.6, 4.4);
    p.setPen(Qt::NoPen);
    p.setBrush(outline);
    // lookX moves the pupil sideways, and the pupil always sits 0.6 below the eye's centre; the
    // highlight goes up and to the left of the pupil.
    QPointF pupil = centre + QPointF(lookX, 0.6);
    p.drawEllipse(pupil, 2.1, 2.6);
    p.setBrush(Qt::white);
    p.drawEllipse(pupil + QPointF(-0.8, -1.1), 0.8, 0.8);
}

void DrawShoe(QPainter& p, QPointF heel, int direction)
{
    QPainterPath shoe;
    // A negative direction puts the toe to the left of the heel, and any other value to the right.
    // The heel (21, 55) with direction 1 gives x 19 to 28 and y 52 to 57. The white sole line
    // follows the same side.
    shoe.addRoundedRect(QRectF(heel.x() - (direction < 0 ? 7 : 2), heel.y() - 3, 9, 5), 2.5, 2.5);
    p.setPen(QPen(QColor(0x8e, 0x1b, 0x1b), 0.8));
    p.setBrush(QColor(0xe7, 0x4c, 0x3c));
    p.drawPath(shoe);
    p.setPen(QPen(Qt::white, 1.1));
    p.drawLine(QPointF(heel.x() - (direction < 0 ? 6.5 : 1.5), heel.y() + 1.6),
               QPointF(heel.x() + (direction < 0 ? 1.5 : 6.5), heel.y() + 1.6));
}

void DrawCap(QPainter& p, int direction)
{
    // A small orange cap on the top puffs, its peak pointing the way the mascot looks.
    QPainterPath crown;
    // The crown is one curve closed by a straight bottom edge, in the mascot's design coordinates.
    crown.moveTo(24, 13);
    crown.cubicTo(25, 3, 43, 2, 45, 12);
    crown.closeSubpath();
    p.setPen(QPen(QColor(0x9c, 0x4a, 0x00), 0.9));
    p.setBrush(VerticalGradient(QRectF(24, 3, 21, 10), QColor(0xff, 0xb3, 0x47), palette::kChoose));
    p.drawPath(crown);
    p.setBrush(QColor(0xff, 0xe0, 0x8a));
    p.drawEllipse(QPointF(34.5, 4.5), 1.6, 1.6);
    QPainterPath peak;
    // A positive direction puts the peak on the right, a negative one on the left, and zero gives
    // a brim across the front.
    if (direction > 0) {
        peak.moveTo(42, 12);
        peak.quadTo(51, 11, 53, 14);
        peak.quadTo(47, 15, 41, 14);
    } else if (direction < 0) {
        peak.moveTo(27, 12);
        peak.quadTo(18, 11, 16, 14);
        peak.quadTo(22, 15, 28, 14);
    } else {
        peak.moveTo(23, 12.5);
        peak.quadTo(34.5, 17, 46, 12.5);
        peak.quadTo(34.5, 14.5, 23, 12.5);
    }
    p.setBrush(QColor(0xe0, 0x6c, 0x00));
    p.drawPath(peak);
}

} // namespace

void DrawMascot(QPainter& p, const QRectF& box, MascotPose pose)
{
    p.save();
    p.translate(box.topLeft());
    // Maps the 64 x 59 design into the box, with separate x and y factors. AppIcon's 38 x 35 box
    // gives about 0.594 x 0.593. save/restore keeps the caller's transform and pen.
    p.scale(box.width() / 64.0, box.height() / 59.0);
    const QColor outline(0x2b, 0x57, 0x97);
    // Only WalkRight turns the figure; Front and Cheer get direction 0, the front brim and a
    // centred face.
    const int direction = pose == MascotPose::WalkRight ? 1 : 0;

    if (pose == MascotPose::WalkRight) {
        // Little gusts of wind trailing behind.
        p.setPen(QPen(QColor(0x6f, 0xa8, 0xdc), 1.4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(2, 25), QPointF(7, 25));
        p.drawLine(QPointF(0.5, 33), QPointF(5, 33));
        p.drawLine(QPointF(2, 41), QPointF(7, 41));
    }

    // Legs and shoes.
    p.setPen(QPen(outline, 2.4, Qt::SolidLine, Qt::RoundCap));
    if (pose == MascotPose::WalkRight) {
        p.drawLine(QPointF(26, 46), QPointF(22, 54));
        p.drawLine(QPointF(38, 46), QPointF(42, 54));
        DrawShoe(p, QPointF(21, 55), 1);
        DrawShoe(p, QPointF(41, 55), 1);
    } else {
        p.drawLine(QPointF(26, 46), QPointF(25, 54));
        p.drawLine(QPointF(38, 46), QPointF(39, 54));
        DrawShoe(p, QPointF(26, 55), -1);
        DrawShoe(p, QPointF(38, 55), 1);
    }

    // Arms: raised for a cheer, one waving at the front.
    if (pose != MascotPose::WalkRight) {
        p.setPen(QPen(outline, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::white);
        if (pose == MascotPose::Cheer) {
            p.drawLine(QPointF(10, 32), QPointF(3, 20));
            p.drawLine(QPointF(54, 32), QPointF(61, 20));
            p.setPen(QPen(outline, 1));
            p.drawEllipse(QPointF(3, 19), 2.6, 2.6);
            p.drawEllipse(QPointF(61, 19), 2.6, 2.6);
        } else {
            p.drawLine(QPointF(54, 33), QPointF(61, 24));
            p.drawLine(QPointF(10, 37), QPointF(5, 44));
            p.setPen(QPen(outline, 1));
            p.drawEllipse(QPointF(61, 23), 2.6, 2.6);
            p.drawEllipse(QPointF(5, 45), 2.6, 2.6);
        }
    }

    // The cloud body.
    QPainterPath body = CloudBody();
    // The light's centre is placed up and to the left, so the cloud fades from white to pale blue
    // toward its lower right.
    QRadialGradient fill(QPointF(28, 22), 34);
    fill.setColorAt(0, Qt::white);
    fill.setColorAt(0.55, QColor(0xf2, 0xf8, 0xff));
    fill.setColorAt(1, QColor(0xb9, 0xd9, 0xf7));
    p.setPen(QPen(outline, 1.7));
    p.setBrush(fill);
    p.drawPath(body);

    DrawCap(p, direction);

    // Face.
    const qreal look = direction > 0 ? 1.3 : 0.0;
    const qreal faceShift = direction > 0 ? 3.0 : 0.0;
    // Only Cheer gets closed eyes and an open mouth; the other poses get open eyes and a smiling
    // arc.
    const bool happy = pose == MascotPose::Cheer;
    DrawEye(p, QPointF(26 + faceShift, 28), look, happy);
    DrawEye(p, QPointF(38 + faceShift, 28), look, happy);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 130, 150, 110));
    p.drawEllipse(QPointF(20.5 + faceShift, 34.5), 3.2, 2.2);
    p.drawEllipse(QPointF(43.5 + faceShift, 34.5), 3.2, 2.2);
    QColor mouth(0x7a, 0x22, 0x30);
    if (happy) {
        QPainterPath open;
        open.moveTo(27 + faceShift, 34);
        open.quadTo(32 + faceShift, 43, 37 + faceShift, 34);
        open.closeSubpath();
        p.setPen(QPen(mouth, 1));
        p.setBrush(QColor(0xd6, 0x3a, 0x4a));
        p.drawPath(open);
    } else {
        p.setPen(QPen(mouth, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // 200 to 340 degrees is the bottom of the ellipse, so this arc curves upward as a smile.
        p.drawArc(QRectF(27.5 + faceShift, 30.5, 9, 6), 200 * 16, 140 * 16);
    }
    p.restore();
}

QImage MascotSprite(bool facingRight)
{
    // The sprite is always drawn in the walking pose; the left-facing one is its horizontal
    // mirror, with the ratio set again on the mirrored copy.
    QImage sprite = NewImage(64, 59);
    {
        QPainter p(&sprite);
        SetupPainter(p);
        DrawMascot(p, QRectF(0, 0, 64, 59), MascotPose::WalkRight);
    }
    if (facingRight) return sprite;
    QImage mirrored = sprite.mirrored(true, false);
    mirrored.setDevicePixelRatio(sprite.devicePixelRatio());
    return mirrored;
}

void DrawPictogram(QPainter& p, const QRectF& box, Pictogram which, QColor colour)
{
    p.save();
    p.translate(box.topLeft());
    // Maps the 32 x 32 design grid into the box. Each case sets its own brushes and pens, and
    // restore undoes them and the transform for the caller.
    p.scale(box.width() / 32.0, box.height() / 32.0);
    const QColor dark = colour.darker(150);
    // The default outline is the colour darkened, with round caps and joins.
    const QPen outline(dark, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(outline);
    switch (which) {
    // The back is drawn first, then a white sheet with grey lines at y 9, 13 and 17, and last the
    // front flap that hides the sheet's lower part.
    case Pictogram::Folder: {
        p.setBrush(colour.lighter(130));
        QPainterPath back;
        back.moveTo(3, 8); back.lineTo(12, 8); back.lineTo(14.5, 11); back.lineTo(29, 11);
        back.lineTo(29, 27); back.lineTo(3, 27); back.closeSubpath();
        p.drawPath(back);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 5, 15, 17));
        p.setPen(QPen(QColor(0x9a, 0xa5, 0xb1), 1.2));
        for (int y = 9; y <= 17; y += 4) p.drawLine(QPointF(11, y), QPointF(20, y));
        p.setPen(outline);
        p.setBrush(colour);
        QPainterPath front;
        front.moveTo(3, 27); front.lineTo(6, 15); front.lineTo(31, 15); front.lineTo(29, 27);
        front.closeSubpath();
        p.drawPath(front);
        break;
    }
    case Pictogram::Blocks: {
        const QColor colours[] = {palette::kPara, palette::kImage, palette::kLink};
        const QRectF bricks[] = {{4, 19, 13, 9}, {17, 19, 12, 9}, {9, 9, 14, 9}};
        // The bricks use fixed block-kind colours, and `colour` does not change them.
        for (int i = 0; i < 3; ++i) GlossyRoundRect(p, bricks[i], 2, colours[i], 1.2);
        p.setPen(outline);
        p.setBrush(Qt::NoBrush);
        break;
    }
    case Pictogram::Eye: {
        QPainterPath eye;
        // Two quadratic curves between the corners (2, 16) and (30, 16) form an almond.
        eye.moveTo(2, 16); eye.quadTo(16, 3, 30, 16); eye.quadTo(16, 29, 2, 16);
        p.setBrush(Qt::white);
        p.drawPath(eye);
        p.setBrush(colour);
        p.drawEllipse(QPointF(16, 16), 6.5, 6.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1b, 0x2a, 0x41));
        p.drawEllipse(QPointF(16, 16), 3, 3);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(14, 14), 1.4, 1.4);
        break;
    }
    case Pictogram::PaperPlane: {
        QPainterPath wing;
        wing.moveTo(2, 15); wing.lineTo(30, 4); wing.lineTo(22, 27); wing.lineTo(15, 19);
        wing.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(wing);
        QPainterPath fold;
        fold.moveTo(30, 4); fold.lineTo(15, 19); fold.lineTo(13, 27); fold.lineTo(17.5, 21.5);
        p.setBrush(colour.lighter(120));
        p.drawPath(fold);
        p.setPen(QPen(colour, 1.2, Qt::DashLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // The ellipse starts at x -6, so part of the dashed trail falls left of the box.
        p.drawArc(QRectF(-6, 20, 16, 12), 30 * 16, 120 * 16);
        break;
    }
    case Pictogram::Star: {
        QPainterPath star;
        // Ten points every 36 degrees, starting straight up, alternate between radius 14.5 and
        // 6.3. Point 0 is (16, 2.5), and point 1, at -54 degrees, is about (19.7, 11.9).
        for (int i = 0; i < 10; ++i) {
            qreal r = i % 2 == 0 ? 14.5 : 6.3;
            qreal a = qDegreesToRadians(-90.0 + i * 36.0);
            QPointF pt(16 + r * qCos(a), 17 + r * qSin(a));
            if (i == 0) star.moveTo(pt); else star.lineTo(pt);
        }
        star.closeSubpath();
        p.setBrush(VerticalGradient(QRectF(0, 2, 32, 28), QColor(0xff, 0xe0, 0x66), colour));
        p.drawPath(star);
        break;
    }
    case Pictogram::Paragraph: {
        p.setPen(QPen(colour, 2.6, Qt::SolidLine, Qt::RoundCap));
        const qreal widths[] = {24, 26, 26, 17};
        // Four strokes 6 units apart, from y 7 to y 25; the last one is shortest.
        for (int i = 0; i < 4; ++i) p.drawLine(QPointF(3, 7 + i * 6), QPointF(3 + widths[i], 7 + i * 6));
        break;
    }
    case Pictogram::Link: {
        p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.save();
        // The two links are 15 long and overlap by 2 units around the centre. They are turned 40
        // degrees anticlockwise on screen, and the inner save/restore undoes the turn.
        p.translate(16, 16);
        p.rotate(-40);
        p.drawRoundedRect(QRectF(-14, -4.5, 15, 9), 4.5, 4.5);
        p.drawRoundedRect(QRectF(-1, -4.5, 15, 9), 4.5, 4.5);
        p.restore();
        break;
    }
    case Pictogram::Picture: {
        p.setBrush(QColor(0xd6, 0xee, 0xff));
        p.drawRoundedRect(QRectF(2, 5, 28, 22), 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xc8, 0x3d));
        p.drawEllipse(QPointF(22, 11), 3, 3);
        QPainterPath hills;
        hills.moveTo(3, 26); hills.lineTo(11, 15); hills.lineTo(17, 22); hills.lineTo(21, 18);
        hills.lineTo(29, 26); hills.closeSubpath();
        p.setBrush(colour);
        p.drawPath(hills);
        break;
    }
    case Pictogram::Heading: {
        // The pixel size is in design units, so the text grows and shrinks with the box.
        p.setFont(DisplayFont(22, true));
        p.setPen(colour);
        p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("H1"));
        break;
    }
    case Pictogram::Envelope: {
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(2, 7, 28, 19), 2, 2);
        QPainterPath flap;
        flap.moveTo(3, 8); flap.lineTo(16, 18); flap.lineTo(29, 8);
        p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(flap);
        break;
    }
    case Pictogram::Rule: {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(1, 14, 30, 5), 2, 2);
        p.setBrush(colour.lighter(150));
        p.drawRoundedRect(QRectF(5, 8, 22, 2), 1, 1);
        p.drawRoundedRect(QRectF(5, 23, 22, 2), 1, 1);
        break;
    }
    case Pictogram::Globe: {
        p.setBrush(VerticalGradient(QRectF(2, 2, 28, 28), QColor(0x8e, 0xd0, 0xff), colour));
        p.drawEllipse(QPointF(16, 16), 13, 13);
        p.setPen(QPen(QColor(255, 255, 255, 200), 1.1));
        p.setBrush(Qt::NoBrush);
        // A narrow ellipse makes the meridian, the line makes the equator, and the two arcs make
        // the latitudes above and below.
        p.drawEllipse(QPointF(16, 16), 6, 13);
        p.drawLine(QPointF(3, 16), QPointF(29, 16));
        p.drawArc(QRectF(5, 2, 22, 12), 200 * 16, 140 * 16);
        p.drawArc(QRectF(5, 18, 22, 12), 20 * 16, 140 * 16);
        break;
    }
    }
    p.restore();
}

void DrawMiniPage(QPainter& p, const QRectF& box, QColor accent, const QString& title, int seed)
{
    p.save();
    QPainterPath sheet;
    // The sheet leaves 2 units free on the right and bottom for its shadow, which is offset by
    // 1.5.
    sheet.addRoundedRect(box.adjusted(0, 0, -2, -2), 2, 2);
    SoftShadow(p, sheet, QPointF(1.5, 1.5), 2, QColor(0, 0, 0, 110));
    p.setPen(QPen(QColor(0x70, 0x7b, 0x89), 0.8));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    QRectF inner = box.adjusted(3, 3, -5, -5);
    // The bar height is the larger of 9 and 16 % of the inner height. A 60 x 80 box gives an inner
    // rect of 52 x 72, a bar 11.52 high and a bold font of 8 pixels.
    QRectF bar(inner.left(), inner.top(), inner.width(), qMax<qreal>(9, inner.height() * 0.16));
    p.setPen(Qt::NoPen);
    p.setBrush(VerticalGradient(bar, accent.lighter(130), accent));
    p.drawRoundedRect(bar, 1.5, 1.5);
    QFont f = UiFont(qMax(7, int(bar.height() * 0.72)), true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(bar, Qt::AlignCenter, title);
    qreal y = bar.bottom() + 4;
    // A picture block and a few lines of text, laid out differently per page.
    QRectF picture(seed % 2 ? inner.left() : inner.right() - inner.width() * 0.42, y,
                   inner.width() * 0.42, inner.height() * 0.3);
    p.setBrush(accent.lighter(165));
    p.drawRoundedRect(picture, 1.5, 1.5);
    p.setBrush(accent.lighter(115));
    QPainterPath hill;
    hill.moveTo(picture.bottomLeft());
    hill.lineTo(picture.left() + picture.width() * 0.35, picture.top() + picture.height() * 0.45);
    hill.lineTo(picture.left() + picture.width() * 0.6, picture.top() + picture.height() * 0.7);
    hill.lineTo(picture.left() + picture.width() * 0.8, picture.top() + picture.height() * 0.5);
    hill.lineTo(picture.bottomRight());
    hill.closeSubpath();
    p.drawPath(hill);
    p.setBrush(QColor(0xb4, 0xbc, 0xc8));
    qreal textLeft = seed % 2 ? picture.right() + 3 : inner.left();
    qreal textRight = seed % 2 ? inner.right() : picture.left() - 3;
    // Text lines run every 4 units beside the picture. They are 75 % of the gap, or the full gap
    // when (int(ly) + seed) is a multiple of 3.
    for (qreal ly = y + 1; ly < picture.bottom() - 1; ly += 4)
        p.drawRect(QRectF(textLeft, ly, (textRight - textLeft) * (0.75 + 0.25 * ((int(ly) + seed) % 3 == 0)), 1.6));
    for (qreal ly = picture.bottom() + 4; ly < inner.bottom() - 2; ly += 4) {
        // The widths run from 60 % to 100 % in steps of 10 %. For ly 40 and seed 1, (280 + 3) % 5
        // = 3 gives 0.6 + 0.4 x 0.75 = 90 %.
        qreal w = inner.width() * (0.6 + 0.4 * (((int(ly) * 7 + seed * 3) % 5) / 4.0));
        p.drawRect(QRectF(inner.left(), ly, w, 1.6));
    }
    // Restores the pen, brush and font changed here, so the caller's state is as before.
    p.restore();
}

} // namespace resgen
