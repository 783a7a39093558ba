// The Build screen's pictures: one brick per block kind (normal and highlighted), the title
// bars of the detail panels, the canvas background and the shredder with its animation.

#include "Art.h"
#include "Pictures.h"

#include <QtMath>

namespace resgen {
namespace {

struct Kind {
    const char* name;
    QString label;
    QString title;
    QColor colour;
    Pictogram icon;
};

const Kind kKinds[6] = {
    {"Para", QStringLiteral("Paragraph"), QStringLiteral("Paragraph Block"), palette::kPara, Pictogram::Paragraph},
    {"Link", QStringLiteral("Link"), QStringLiteral("Link Block"), palette::kLink, Pictogram::Link},
    {"Image", QStringLiteral("Image"), QStringLiteral("Image Block"), palette::kImage, Pictogram::Picture},
    {"Heading", QStringLiteral("Heading"), QStringLiteral("Heading Block"), palette::kHeading, Pictogram::Heading},
    {"Email", QStringLiteral("E-mail"), QStringLiteral("E-mail Link Block"), palette::kEmail, Pictogram::Envelope},
    {"Line", QStringLiteral("Line"), QStringLiteral("Line Block"), palette::kLine, Pictogram::Rule},
};

const QColor kCanvasBack(0xc0, 0xc0, 0xc0);

QImage Brick(const Kind& kind, bool highlighted)
{
    QImage image = NewImage(95, 22);
    QPainter p(&image);
    SetupPainter(p);
    QRectF body(0.5, 0.5, 94, 21);
    if (highlighted) {
        // Selected: a bright yellow frame around a lighter brick.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xd8, 0x1f));
        p.drawRoundedRect(QRectF(0, 0, 95, 22), 5, 5);
        GlossyRoundRect(p, QRectF(2.5, 2.5, 90, 17), 3.5, kind.colour.lighter(118), 1.0);
    } else {
        GlossyRoundRect(p, body, 5, kind.colour, 1.0);
    }
    // The kind's pictogram on a white coin at the left.
    QPointF coin(12, 11);
    p.setPen(QPen(kind.colour.darker(140), 0.8));
    p.setBrush(Qt::white);
    p.drawEllipse(coin, 7.6, 7.6);
    DrawPictogram(p, QRectF(coin.x() - 6, coin.y() - 6, 12, 12), kind.icon, kind.colour);
    // The label ends short of the selected block's pointer, so that the pointer never covers
    // its last letter; normal and selected bricks place it alike.
    p.setFont(UiFont(12, true));
    ShadowText(p, QRectF(22, 0, 63, 22), Qt::AlignCenter, kind.label, Qt::white,
               kind.colour.darker(180));
    if (highlighted) {
        // A small pointer on the right edge marks the selected block.
        QPainterPath arrow;
        arrow.moveTo(88, 7.5); arrow.lineTo(92, 11); arrow.lineTo(88, 14.5); arrow.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(arrow);
    }
    return image;
}

QImage TitleBar(const Kind& kind)
{
    QImage image = NewImage(277, 26);
    QPainter p(&image);
    SetupPainter(p);
    QRectF bar(0.5, 0.5, 276, 25);
    QLinearGradient g(bar.topLeft(), bar.topRight());
    g.setColorAt(0, kind.colour.darker(115));
    g.setColorAt(0.6, kind.colour);
    g.setColorAt(1, kind.colour.lighter(150));
    p.setPen(QPen(kind.colour.darker(160), 1));
    p.setBrush(g);
    p.drawRoundedRect(bar, 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(VerticalGradient(QRectF(1, 1, 275, 11), QColor(255, 255, 255, 90), QColor(255, 255, 255, 10)));
    p.drawRoundedRect(QRectF(1.5, 1.5, 274, 11), 3, 3);
    p.setPen(QPen(kind.colour.darker(150), 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(14, 13), 9.5, 9.5);
    DrawPictogram(p, QRectF(6.5, 5.5, 15, 15), kind.icon, kind.colour);
    p.setFont(DisplayFont(15, true));
    ShadowText(p, QRectF(30, 0, 240, 26), Qt::AlignVCenter | Qt::AlignLeft, kind.title, Qt::white,
               kind.colour.darker(200));
    return image;
}

void DashedSlot(QPainter& p, const QRectF& rect, QColor colour)
{
    p.setPen(QPen(colour, 1, Qt::DashLine));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

QImage CanvasBackground()
{
    // Image coordinates: the picture sits one pixel below the top of the toolbox panel.
    QImage image = NewImage(300, 272, kCanvasBack);
    QPainter p(&image);
    SetupPainter(p);
    // The toolbox tray behind the six bricks.
    QRectF tray(-4, -4, 100, 138);
    p.setPen(QPen(QColor(0x8a, 0x95, 0xa5), 1));
    p.setBrush(VerticalGradient(tray, QColor(0xe4, 0xea, 0xf2), QColor(0xcc, 0xd5, 0xe1)));
    p.drawRoundedRect(tray, 6, 6);
    for (int i = 0; i < 6; ++i) DashedSlot(p, QRectF(1, 22 * i, 95, 22), QColor(0x8a, 0x95, 0xa5));
    // The tab that carries the " Web Blocks" caption.
    p.setPen(QPen(QColor(0x8a, 0x95, 0xa5), 1));
    p.setBrush(QColor(0xe4, 0xea, 0xf2));
    p.drawRoundedRect(QRectF(10, 131, 76, 18), 5, 5);

    // The page: a sheet of paper with its eight rows.
    QRectF sheet(191.5, -3, 107, 278);
    QPainterPath sheetPath;
    sheetPath.addRoundedRect(sheet, 4, 4);
    SoftShadow(p, sheetPath, QPointF(2, 2), 3, QColor(0, 0, 0, 90));
    p.setPen(QPen(QColor(0x8a, 0x95, 0xa5), 1));
    p.setBrush(Qt::white);
    p.drawPath(sheetPath);
    for (int r = 0; r < 8; ++r) DashedSlot(p, QRectF(199, 31 * r, 95, 22), QColor(0xb4, 0xc2, 0xd4));
    p.setFont(UiFont(10, false));
    p.setPen(QColor(0xa0, 0xac, 0xbb));
    p.drawText(QRectF(192, 250, 107, 20), Qt::AlignCenter, QStringLiteral("your page"));

    // A friendly arrow from the toolbox to the page.
    QPainterPath arrow;
    arrow.moveTo(104, 60);
    arrow.cubicTo(130, 36, 160, 36, 180, 58);
    p.setPen(QPen(QColor(0xff, 0xff, 0xff), 6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arrow);
    p.setPen(QPen(palette::kBuild, 3, Qt::DashLine, Qt::RoundCap));
    p.drawPath(arrow);
    QPainterPath head;
    head.moveTo(186, 66); head.lineTo(173, 61); head.lineTo(182, 51); head.closeSubpath();
    p.setPen(QPen(palette::kBuild.darker(130), 1));
    p.setBrush(palette::kBuild);
    p.drawPath(head);
    p.setFont(UiFont(11, true));
    ShadowText(p, QRectF(100, 64, 90, 16), Qt::AlignCenter, QStringLiteral("drag across"),
               palette::kBuild.darker(140), QColor(255, 255, 255, 180));

    // A gentle arrow down towards the shredder.
    QPainterPath down;
    down.moveTo(150, 150);
    down.cubicTo(150, 195, 125, 228, 101, 240);
    p.setPen(QPen(QColor(0xff, 0xff, 0xff), 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(down);
    p.setPen(QPen(palette::kHeading, 2.4, Qt::DashLine, Qt::RoundCap));
    p.drawPath(down);
    QPainterPath head2;
    head2.moveTo(93, 247); head2.lineTo(99, 235); head2.lineTo(106, 245); head2.closeSubpath();
    p.setPen(QPen(palette::kHeading.darker(130), 1));
    p.setBrush(palette::kHeading);
    p.drawPath(head2);
    p.setFont(UiFont(10, true));
    ShadowText(p, QRectF(22, 172, 96, 28), Qt::AlignCenter, QStringLiteral("drop here\nto delete"),
               palette::kHeading.darker(130), QColor(255, 255, 255, 180));
    return image;
}

// The shredder machine, drawn in canvas-panel coordinates: its mouth at y 248, its body below.
void DrawShredderBody(QPainter& p, qreal bladeAngle)
{
    QRectF body(-10, 250, 96, 24);
    p.setPen(QPen(QColor(0x4a, 0x52, 0x5e), 1));
    p.setBrush(VerticalGradient(body, QColor(0x9a, 0xa4, 0xb2), QColor(0x5c, 0x66, 0x74)));
    p.drawRoundedRect(body, 4, 4);
    // Warning stripes along the front.
    p.save();
    p.setClipRect(QRectF(-10, 264, 96, 8));
    for (int x = -20; x < 96; x += 10) {
        QPainterPath stripe;
        stripe.moveTo(x, 272); stripe.lineTo(x + 5, 264); stripe.lineTo(x + 10, 264); stripe.lineTo(x + 5, 272);
        stripe.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xc8, 0x1e));
        p.drawPath(stripe);
    }
    p.restore();
    // The slot with its turning teeth.
    QRectF slot(-2, 251, 82, 8);
    p.setPen(QPen(QColor(0x2a, 0x2f, 0x36), 1));
    p.setBrush(QColor(0x1e, 0x22, 0x28));
    p.drawRoundedRect(slot, 3, 3);
    p.setPen(QPen(QColor(0xd0, 0xd6, 0xde), 1.4, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 10; ++i) {
        qreal cx = 2 + i * 8;
        qreal dx = 2.5 * qCos(bladeAngle + i * 0.9);
        p.drawLine(QPointF(cx - dx, 253), QPointF(cx + dx, 257));
    }
}

QImage ShredderBack()
{
    QImage image = NewImage(96, 24);
    QPainter p(&image);
    SetupPainter(p);
    p.translate(10, -248);
    DrawShredderBody(p, 0);
    return image;
}

QImage ShredderFrame(int frame) // frame 1..8
{
    QImage image = NewImage(78, 34, Qt::transparent);
    QPainter p(&image);
    SetupPainter(p);
    p.translate(-7, -238);
    // The block sinking into the slot, shorter every frame.
    qreal sunk = frame * 2.4;
    p.save();
    p.setClipRect(QRectF(0, 230, 100, 21));
    QRectF brick(8, 233 + sunk, 70, 18);
    GlossyRoundRect(p, brick, 3, QColor(0x90, 0x9c, 0xab), 1);
    p.setPen(QPen(QColor(255, 255, 255, 170), 1.4));
    for (int i = 0; i < 3; ++i) p.drawLine(QPointF(16, 238 + sunk + i * 4), QPointF(60 - i * 10, 238 + sunk + i * 4));
    p.restore();
    DrawShredderBody(p, frame * 0.8);
    // Confetti flying out of the mouth.
    const QColor bits[] = {palette::kPara, palette::kImage, palette::kLink, palette::kHeading,
                           palette::kEmail, QColor(0xff, 0xd8, 0x1f)};
    for (int i = 0; i < 9; ++i) {
        qreal t = (frame + i * 0.7);
        qreal x = 10 + std::fmod(i * 23.0 + frame * 5.0, 64.0);
        qreal y = 247 - std::fmod(t * 3.1, 9.0);
        p.save();
        p.translate(x, y);
        p.rotate(frame * 40 + i * 33);
        p.setPen(Qt::NoPen);
        p.setBrush(bits[i % 6]);
        p.drawRect(QRectF(-1.5, -1, 3, 2));
        p.restore();
    }
    return image;
}

} // namespace

PictureList BlockPictures()
{
    PictureList out;
    for (const Kind& kind : kKinds) {
        const QString name = QString::fromLatin1(kind.name);
        out.push_back({name, Brick(kind, false)});
        out.push_back({name + QStringLiteral("_H"), Brick(kind, true)});
        out.push_back({name + QStringLiteral("_T"), TitleBar(kind)});
    }
    out.push_back({QStringLiteral("Page_Back"), CanvasBackground()});
    out.push_back({QStringLiteral("Page_BuzzBack"), ShredderBack()});
    for (int frame = 1; frame <= 8; ++frame)
        out.push_back({QStringLiteral("Page_Buzz%1").arg(frame), ShredderFrame(frame)});
    return out;
}

} // namespace resgen
