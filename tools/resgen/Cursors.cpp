// The three hand cursors. Each picture carries its hot spot as the PNG text "HotSpot" ("x,y"),
// so the program and the pictures can never disagree about it.

#include "Art.h"
#include "Cursors.h"

namespace resgen {
namespace {

const QColor kOutline(0x10, 0x10, 0x10);

// Every cursor is a 32 x 32 picture that carries its hot spot only as the text "HotSpot" in "x,y"
// form, so {9, 1} is stored as "9,1" and whoever reads the cursor must parse that text back.
QImage NewCursor(QPoint hotSpot)
{
    QImage image = NewImage(32, 32);
    image.setText(QStringLiteral("HotSpot"), QStringLiteral("%1,%2").arg(hotSpot.x()).arg(hotSpot.y()));
    return image;
}

// Adds a vertical capsule from `top` to `bottom` whose corner radius is half its width, so both
// ends are full semicircles; `bottom` must lie below `top` or the rectangle gets a negative
// height.
void Finger(QPainterPath& hand, qreal x, qreal top, qreal bottom, qreal width = 4.6)
{
    hand.addRoundedRect(QRectF(x, top, width, bottom - top), width / 2, width / 2);
}

// The path is taken by value, so setting the fill rule and simplifying it never touches the
// caller's path.
void Fill(QImage& image, QPainterPath hand, const QList<QLineF>& creases)
{
    QPainter p(&image);
    SetupPainter(p);
    // Winding fill followed by simplified() merges the overlapping fingers, palm and thumb into
    // one outline, so the pen strokes only the outer edge and not the seams where the parts
    // overlap.
    hand.setFillRule(Qt::WindingFill);
    hand = hand.simplified();
    p.setPen(QPen(kOutline, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    p.setPen(QPen(kOutline, 0.9, Qt::SolidLine, Qt::RoundCap));
    // The creases are drawn after the fill so that the white body never covers them.
    for (const QLineF& l : creases) p.drawLine(l);
}

QImage PointingHand()
{
    // The hot spot (9, 1) lies at the tip of the raised finger, which spans x 7 to 11.6 and starts
    // at y 0.8.
    QImage image = NewCursor({9, 1});
    QPainterPath hand;
    Finger(hand, 7, 0.8, 16);                       // index finger up
    Finger(hand, 11.4, 10, 17.5);                   // folded fingers
    Finger(hand, 15.8, 11, 18.5);
    Finger(hand, 20.2, 12.5, 19.5, 4.2);
    hand.addRoundedRect(QRectF(7, 14, 17.4, 14.5), 5, 5); // palm
    QPainterPath thumb;
    thumb.moveTo(8, 20); thumb.lineTo(3.5, 15.5); thumb.quadTo(1, 14.5, 2, 18); thumb.lineTo(8, 26);
    thumb.closeSubpath();
    hand.addPath(thumb);
    Fill(image, hand, {QLineF(11.6, 15, 11.6, 17), QLineF(16, 16, 16, 18), QLineF(20.3, 17, 20.3, 19)});
    return image;
}

QImage OpenHand()
{
    // The open and closed hands both take the middle of the picture as their hot spot.
    QImage image = NewCursor({15, 15});
    QPainterPath hand;
    Finger(hand, 8, 6, 18);
    Finger(hand, 12.5, 3, 17);
    Finger(hand, 17, 3.8, 17);
    Finger(hand, 21.5, 7, 18, 4.3);
    hand.addRoundedRect(QRectF(8, 13, 17.8, 15.5), 6, 6);
    QPainterPath thumb;
    thumb.moveTo(9, 19); thumb.lineTo(4, 13); thumb.quadTo(1.5, 12.5, 2.5, 16); thumb.lineTo(9, 26);
    thumb.closeSubpath();
    hand.addPath(thumb);
    Fill(image, hand, {QLineF(12.7, 14, 12.7, 17), QLineF(17.2, 14, 17.2, 17), QLineF(21.6, 14, 21.6, 17)});
    return image;
}

QImage ClosedHand()
{
    QImage image = NewCursor({15, 15});
    QPainterPath hand;
    Finger(hand, 8, 9, 16);
    Finger(hand, 12.4, 8, 16);
    Finger(hand, 16.8, 8.5, 16);
    Finger(hand, 21.2, 10, 16.5, 4.3);
    hand.addRoundedRect(QRectF(8, 12, 17.5, 14.5), 6, 6);
    QPainterPath thumb;
    thumb.moveTo(9, 17); thumb.lineTo(5.5, 14.5); thumb.quadTo(3.5, 15, 4.5, 18); thumb.lineTo(9, 23);
    thumb.closeSubpath();
    hand.addPath(thumb);
    Fill(image, hand, {QLineF(12.6, 11, 12.6, 15), QLineF(17, 11, 17, 15), QLineF(21.4, 12, 21.4, 15)});
    return image;
}

} // namespace

// Each picture is paired with the resource name it is stored under.
PictureList CursorPictures()
{
    return {{QStringLiteral("Cursor_Hand"), PointingHand()},
            {QStringLiteral("Hand_Open"), OpenHand()},
            {QStringLiteral("Hand_Closed"), ClosedHand()}};
}

} // namespace resgen
