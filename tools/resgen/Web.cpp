// The Send screen's pictures: the web of partner pages with its magnifying glass, the rotation
// arrows, the pages under the glass, the flashing page to click, and the animation frames of
// the rotation and of the upload.

#include "Art.h"
#include "Pictures.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace resgen {
namespace {

// The whole Send scene is 420 x 210; every picture below is either the full scene or a piece cut
// from it at a fixed rectangle, so the pieces line up when placed back at those positions.
constexpr int kWidth = 420;
constexpr int kHeight = 210;
const QPointF kWebCentre(206, 106);
constexpr qreal kWebRadius = 90;
const QPointF kLensCentre(206, 120);
constexpr qreal kLensRadius = 50;
// This rectangle lies inside the lens: its farthest corner, (176, 84), is about 47 pixels from the
// lens centre, which is less than the radius of 50.
const QRect kUnderGlass(176, 84, 60, 72);   // the pictures under the glass
const QRect kPageSpot(320, 114, 64, 80);    // the page to click
const QRect kLeftArrow(0, 0, 64, 44);
const QRect kRightArrow(356, 0, 64, 44);
// Eight spokes give 45 degrees between them; the bead colours and the rotation frames' angles are
// both derived from this count.
constexpr int kSpokes = 8;

// A radius of 260 reaches past every corner (the farthest is about 238 away from the web centre),
// so the gradient never runs out inside the picture.
void DrawSky(QPainter& p)
{
    QRectF all(0, 0, kWidth, kHeight);
    QRadialGradient g(kWebCentre, 260);
    g.setColorAt(0, QColor(0xfb, 0xfd, 0xff));
    g.setColorAt(1, QColor(0xc9, 0xe2, 0xf7));
    p.fillRect(all, g);
}

// The web, turned by `angle` degrees.
void DrawWeb(QPainter& p, qreal angle)
{
    // The save and restore keep the rotation local to the web, so the glass drawn next stays
    // upright.
    p.save();
    p.translate(kWebCentre);
    p.rotate(angle);
    const QColor thread(0x7d, 0x95, 0xb3);
    const qreal step = 360.0 / kSpokes;
    for (int ring = 1; ring <= 6; ++ring) {
        // There are six rings, at radii 15, 30 and so on up to 90.
        qreal r = kWebRadius * ring / 6.0;
        QPainterPath path;
        // The loop runs one step past the last spoke, but that step draws nothing, because only s
        // == 0 moves and only s < kSpokes adds a curve. The eighth curve ends at 360 degrees,
        // which closes the ring.
        for (int s = 0; s <= kSpokes; ++s) {
            qreal a0 = qDegreesToRadians(s * step), a1 = qDegreesToRadians((s + 1) * step);
            QPointF from(r * qCos(a0), r * qSin(a0)), to(r * qCos(a1), r * qSin(a1));
            if (s == 0) path.moveTo(from);
            if (s < kSpokes) {
                // For example, on the outer ring between 0 and 45 degrees, from (90, 0) to (63.6,
                // 63.6), the control point is (76.8, 31.8) * 0.9 = (69.1, 28.6).
                QPointF mid = (from + to) / 2 * 0.9; // threads sag towards the centre
                path.quadTo(mid, to);
            }
        }
        // Each thread is stroked twice: first as a wide, translucent white halo, then as the thin
        // thread colour on top. The spokes below use the same two passes.
        p.setPen(QPen(QColor(255, 255, 255, 200), 3));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.setPen(QPen(thread, 1.1));
        p.drawPath(path);
    }
    for (int s = 0; s < kSpokes; ++s) {
        qreal a = qDegreesToRadians(s * step);
        // The spokes run 4 % past the outer ring, to 93.6, so the beads sit just outside it.
        QPointF end(kWebRadius * 1.04 * qCos(a), kWebRadius * 1.04 * qSin(a));
        p.setPen(QPen(QColor(255, 255, 255, 200), 3));
        p.drawLine(QPointF(0, 0), end);
        p.setPen(QPen(thread, 1.2));
        p.drawLine(QPointF(0, 0), end);
        // A coloured bead at the end of each spoke: the sites of the web.
        // Two colours taking turns, so that a turn by two spokes looks the same again.
        p.setPen(QPen(Qt::white, 1.2));
        p.setBrush(s % 2 ? palette::kSend : palette::kChoose);
        p.drawEllipse(end, 5, 5);
    }
    // Dew drops.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    for (int i = 0; i < 12; ++i) {
        // The drop positions follow from i alone, so every render places them the same way. ((i *
        // 37) % 10) / 10 ranges from 0 to 0.9, so r falls between 27 and 75.6; for example, i = 1
        // gives 78 degrees at r = 64.8. The drops turn with the web because they are drawn before
        // restore.
        qreal a = qDegreesToRadians(i * 67.0 + 11), r = kWebRadius * (0.3 + 0.6 * ((i * 37) % 10) / 10.0);
        p.drawEllipse(QPointF(r * qCos(a), r * qSin(a)), 1.6, 1.6);
    }
    p.restore();
}

void DrawGlass(QPainter& p)
{
    // Handle first, then the rim and the glass.
    p.save();
    // The handle is drawn rotated by 45 degrees so that it points down and to the right. It starts
    // 2 pixels outside the rim, and the rim drawn afterwards covers its inner end and the metal
    // collar.
    p.translate(kLensCentre);
    p.rotate(45);
    QRectF handle(kLensRadius + 2, -6, 46, 12);
    p.setPen(QPen(QColor(0x5a, 0x32, 0x12), 1));
    p.setBrush(VerticalGradient(handle, QColor(0xc8, 0x7a, 0x3a), QColor(0x7a, 0x40, 0x16)));
    p.drawRoundedRect(handle, 5, 5);
    p.setBrush(QColor(0xb0, 0xb8, 0xc4));
    p.drawRect(QRectF(kLensRadius - 1, -5, 6, 10));
    p.restore();
    QPainterPath lens;
    lens.addEllipse(kLensCentre, kLensRadius, kLensRadius);
    p.setPen(Qt::NoPen);
    // The lens fill is only partly opaque, so the web shows through the glass.
    p.setBrush(QColor(0xe8, 0xf6, 0xff, 150));
    p.drawPath(lens);
    p.setPen(QPen(QColor(0x6c, 0x75, 0x82), 6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(kLensCentre, kLensRadius + 2, kLensRadius + 2);
    p.setPen(QPen(QColor(0xdc, 0xe2, 0xea), 2));
    p.drawEllipse(kLensCentre, kLensRadius + 3, kLensRadius + 3);
    // Glint.
    p.setPen(QPen(QColor(255, 255, 255, 200), 3, Qt::SolidLine, Qt::RoundCap));
    // drawArc takes its angles in sixteenths of a degree; this glint spans 110 to 160 degrees on a
    // radius of 40, at the upper left inside the rim.
    p.drawArc(QRectF(kLensCentre.x() - 40, kLensCentre.y() - 40, 80, 80), 110 * 16, 50 * 16);
}

QImage WebScene(qreal angle)
{
    QImage image = NewImage(kWidth, kHeight, Qt::white);
    QPainter p(&image);
    SetupPainter(p);
    DrawSky(p);
    DrawWeb(p, angle);
    DrawGlass(p);
    return image;
}

void DrawArrowButton(QPainter& p, const QRect& where, bool left, bool pressed)
{
    // The box is inset by 3 pixels on every side. A pressed button shifts down and right by one
    // pixel and loses its shadow, so it looks pushed in.
    QRectF box = QRectF(where).adjusted(3, 3, -3, -3).translated(pressed ? 1 : 0, pressed ? 1 : 0);
    QPainterPath shape;
    shape.addRoundedRect(box, 10, 10);
    if (!pressed) SoftShadow(p, shape, QPointF(1.5, 2), 2.5, QColor(0, 0, 0, 100));
    GlossyRoundRect(p, box, 10, pressed ? palette::kSend.darker(115) : palette::kSend, 1.2);
    // A curved arrow turning the way the web will turn.
    QPointF c = box.center() + QPointF(0, 3);
    QRectF arc(c.x() - 15, c.y() - 12, 30, 22);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The arc covers 20 to 160 degrees, the upper part of the ellipse; the arrowhead is added at
    // its left or right end.
    p.drawArc(arc, 20 * 16, 140 * 16);
    QPainterPath head;
    if (left) {
        QPointF tip(arc.left() - 1, c.y() + 1);
        head.moveTo(tip + QPointF(-6, -7)); head.lineTo(tip + QPointF(7, -6)); head.lineTo(tip + QPointF(1, 6));
    } else {
        QPointF tip(arc.right() + 1, c.y() + 1);
        head.moveTo(tip + QPointF(6, -7)); head.lineTo(tip + QPointF(-7, -6)); head.lineTo(tip + QPointF(-1, 6));
    }
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(head);
}

QImage ArrowPicture(const QImage& back, const QRect& where, bool left, bool pressed)
{
    // The background under the button is copied first, so the picture matches what Web_Back shows
    // at that place, with the pressed state differing only inside the box.
    QImage image = CopyPart(back, where);
    QPainter p(&image);
    SetupPainter(p);
    DrawArrowButton(p, QRect(QPoint(0, 0), where.size()), left, pressed);
    return image;
}

void DrawPageToClick(QPainter& p, const QRectF& box, bool flash)
{
    if (flash) {
        // Eight translucent layers run from 4 pixels outside the box (r = 8) to 3 pixels inside it
        // (r = 1). They overlap more towards the inside, so the glow grows brighter towards the
        // page.
        for (int r = 8; r >= 1; --r) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 220, 60, 22));
            p.drawRoundedRect(box.adjusted(-r + 4, -r + 4, r - 4, r - 4), 6 + r, 6 + r);
        }
    }
    // The bottom inset of 13 leaves room for the 14-pixel banner, which starts 16 pixels above the
    // box bottom.
    QRectF page = box.adjusted(7, 5, -7, -13);
    DrawMiniPage(p, page, palette::kPublished, QStringLiteral("My Page"), 1);
    // A little banner that asks for the click.
    QRectF banner(box.left() + 2, box.bottom() - 16, box.width() - 4, 14);
    GlossyRoundRect(p, banner, 7, flash ? QColor(0xff, 0xb0, 0x00) : palette::kPublished, 1);
    p.setFont(UiFont(10, true));
    ShadowText(p, banner, Qt::AlignCenter, QStringLiteral("Click me!"), Qt::white, QColor(0, 0, 0, 120));
    if (flash) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        const QPointF sparks[] = {{box.left() + 6, box.top() + 8}, {box.right() - 5, box.top() + 20},
                                  {box.right() - 10, box.top() + 4}};
        for (QPointF s : sparks) {
            QPainterPath star;
            star.moveTo(s + QPointF(0, -4)); star.lineTo(s + QPointF(1, -1)); star.lineTo(s + QPointF(4, 0));
            star.lineTo(s + QPointF(1, 1)); star.lineTo(s + QPointF(0, 4)); star.lineTo(s + QPointF(-1, 1));
            star.lineTo(s + QPointF(-4, 0)); star.lineTo(s + QPointF(-1, -1)); star.closeSubpath();
            p.drawPath(star);
        }
    }
}

QImage UnderGlass(const QImage& back, QColor accent, const QString& title, int seed, bool yours)
{
    // The piece is cut from the lens area of the background, so it fits over the glass in the full
    // scene.
    QImage image = CopyPart(back, kUnderGlass);
    QPainter p(&image);
    SetupPainter(p);
    DrawMiniPage(p, QRectF(2, 2, kUnderGlass.width() - 4, kUnderGlass.height() - 4), accent, title, seed);
    if (yours) {
        // A gold star: this one is the user's own page.
        QRectF star(kUnderGlass.width() - 22, kUnderGlass.height() - 24, 20, 20);
        DrawPictogram(p, star, Pictogram::Star, QColor(0xf3, 0x9c, 0x12));
    }
    return image;
}

// Where the top-left corner of the flying page is in upload frame `k` (1-9): it lifts from
// the page spot and sails into the glass, shrinking as it goes.
struct FlyingPage {
    QPointF topLeft;
    qreal scale;
};

FlyingPage FlightAt(int k)
{
    // k = 9 gives t = 1. The smoothstep 3t² - 2t³ starts and ends slowly, and the lift of 70 *
    // sin(πt) is zero at both ends and greatest at t = 0.5. The scale falls from 1 to 0.3.
    qreal t = k / 9.0;
    qreal eased = t * t * (3 - 2 * t);
    QPointF start(kPageSpot.topLeft()), end(211, 106);
    QPointF lift(0, -70 * std::sin(M_PI * t));
    return {start + (end - start) * eased + lift, 1.0 - 0.7 * eased};
}

// Entry k - 1 is the scene position of upload frame k's top-left corner, so k must be between 1
// and 9.
const QPoint kUploadOrigins[9] = {{297, 32}, {312, 81}, {309, 81}, {308, 80}, {290, 80},
                                  {274, 79}, {271, 79}, {250, 80}, {209, 72}};

QImage UploadFrame(int k)
{
    const QPoint origin = kUploadOrigins[k - 1];
    FlyingPage fly = FlightAt(k);
    QSizeF size(kPageSpot.width() * fly.scale, kPageSpot.height() * fly.scale);
    // The page is kept at least one pixel right of and below the frame's origin. Worked example
    // for k = 9: the origin is (209, 72) and the flight gives (211, 106) at a scale of 0.3 (19.2 x
    // 24), so no clamping happens. Then w = min(211, 260 - 209) = 51 and h = min(138, 134 - 72) =
    // 62.
    QPointF topLeft(std::max(fly.topLeft.x(), qreal(origin.x() + 1)),
                    std::max(fly.topLeft.y(), qreal(origin.y() + 1)));
    // The frame reaches from its drawing origin to a little beyond the page and its trail.
    int w = std::min(kWidth - origin.x(), int(topLeft.x() + size.width() + 30) - origin.x());
    int h = std::min(kHeight - origin.y(), int(topLeft.y() + size.height() + 4) - origin.y());
    QImage image = NewImage(w, h);
    QPainter p(&image);
    SetupPainter(p);
    // Shifting by minus the origin lets everything below be drawn in scene coordinates.
    p.translate(-origin);
    // Speed lines behind the page (it travels to the left).
    p.setPen(QPen(QColor(0xff, 0xff, 0xff, 220), 2.2, Qt::SolidLine, Qt::RoundCap));
    // The lines start 3 pixels right of the page, at a quarter, a half and three quarters of its
    // height. Their lengths depend on (i + k) % 3, so they change from frame to frame; the second
    // set, thinner, purple and 1.5 pixels lower, shadows them.
    for (int i = 0; i < 3; ++i) {
        qreal y = topLeft.y() + size.height() * (0.25 + 0.25 * i);
        qreal x = topLeft.x() + size.width() + 3;
        p.drawLine(QPointF(x, y), QPointF(x + 10 + 6 * ((i + k) % 3), y));
    }
    p.setPen(QPen(QColor(0x8e, 0x4d, 0xbf, 150), 1.2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        qreal y = topLeft.y() + size.height() * (0.25 + 0.25 * i) + 1.5;
        qreal x = topLeft.x() + size.width() + 3;
        p.drawLine(QPointF(x, y), QPointF(x + 8 + 6 * ((i + k) % 3), y));
    }
    // The page is drawn in unscaled page-spot coordinates with the same insets as DrawPageToClick,
    // so it matches the page that was clicked. The wobble stays within plus or minus 6 degrees.
    p.translate(topLeft);
    p.scale(fly.scale, fly.scale);
    p.rotate(-6.0 * std::sin(k * 0.9));
    DrawMiniPage(p, QRectF(7, 5, kPageSpot.width() - 14, kPageSpot.height() - 18), palette::kPublished,
                 QStringLiteral("My Page"), 1);
    return image;
}

} // namespace

PictureList WebPictures()
{
    PictureList out;
    // The scene at angle 0 is rendered once, and every picture below except the rotation frames is
    // cut from it or drawn over it.
    const QImage back = WebScene(0);
    // The lambda runs at once: it paints a copy of the background with both arrows unpressed.
    out.push_back({QStringLiteral("Web_Back"), [&] {
                       QImage image = back;
                       QPainter p(&image);
                       SetupPainter(p);
                       DrawArrowButton(p, kLeftArrow, true, false);
                       DrawArrowButton(p, kRightArrow, false, false);
                       return image;
                   }()});
    out.push_back({QStringLiteral("Web_LeftUp"), ArrowPicture(back, kLeftArrow, true, false)});
    out.push_back({QStringLiteral("Web_LeftDn"), ArrowPicture(back, kLeftArrow, true, true)});
    out.push_back({QStringLiteral("Web_RightUp"), ArrowPicture(back, kRightArrow, false, false)});
    out.push_back({QStringLiteral("Web_RightDn"), ArrowPicture(back, kRightArrow, false, true)});
    for (bool flash : {false, true}) {
        QImage image = CopyPart(back, kPageSpot);
        QPainter p(&image);
        SetupPainter(p);
        DrawPageToClick(p, QRectF(0, 0, kPageSpot.width(), kPageSpot.height()), flash);
        out.push_back({flash ? QStringLiteral("Web_PageFlash") : QStringLiteral("Web_Page"), image});
    }
    out.push_back({QStringLiteral("Web_LSmart"), UnderGlass(back, palette::kView, QStringLiteral("LookSmart"), 0, false)});
    out.push_back({QStringLiteral("Web_Tucows"), UnderGlass(back, palette::kBuild, QStringLiteral("Tucows"), 1, false)});
    out.push_back({QStringLiteral("Web_TTalk"), UnderGlass(back, palette::kSend, QStringLiteral("TechTalk"), 2, false)});
    out.push_back({QStringLiteral("Web_Xoom"), UnderGlass(back, palette::kChoose, QStringLiteral("Xoom"), 3, false)});
    // The user's page uses the same accent, title and seed as the page to click and the flying
    // page, so all three show the same mini page.
    out.push_back({QStringLiteral("Web_Your"), UnderGlass(back, palette::kPublished, QStringLiteral("My Page"), 1, true)});
    // Rotation: the web turns by two spokes over five pictures, the fifth being "Web_Back".
    const QRect rotateArea(72, 0, 276, kHeight);
    for (int k = 1; k <= 4; ++k)
        out.push_back({QStringLiteral("Web_Rotate%1").arg(k),
                       CopyPart(WebScene(k * 2 * (360.0 / kSpokes) / 5.0), rotateArea)});
    // Each upload frame gets its own size and its place in the scene from UploadFrame.
    for (int k = 1; k <= 9; ++k) out.push_back({QStringLiteral("Web_Upload%1").arg(k), UploadFrame(k)});
    return out;
}

} // namespace resgen
