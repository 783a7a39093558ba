// The side pictures of the two wizards, 110 x 225: the style wizard's paint pots and brush with
// a page taking colour, and the server wizard's page flying from the computer to a web server.
#include "Art.h"
#include "Pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace resgen {
namespace {

constexpr int kWidth = 110;
constexpr int kHeight = 225;

void Backdrop(QPainter& p, QColor top, QColor bottom)
{
    p.fillRect(QRectF(0, 0, kWidth, kHeight), VerticalGradient(QRectF(0, 0, kWidth, kHeight), top, bottom));
    // A soft band of light across the middle.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QRectF(-40, 70, 190, 80));
}

QImage StyleWizardPicture()
{
    QImage image = NewImage(kWidth, kHeight, Qt::white);
    QPainter p(&image);
    SetupPainter(p);
    Backdrop(p, QColor(0xff, 0xe9, 0xb8), QColor(0xff, 0xb3, 0x6b));
    // A page whose colours are being chosen.
    DrawMiniPage(p, QRectF(18, 18, 74, 92), palette::kLink, QStringLiteral("Style"), 7);
    // Three paint pots.
    const QColor pots[] = {QColor(0xe8, 0x4a, 0x3c), QColor(0x3c, 0x8d, 0xe8), QColor(0x4c, 0xb8, 0x4a)};
    for (int i = 0; i < 3; ++i) {
        const QRectF pot(8 + i * 33, 150, 28, 30);
        GlossyRoundRect(p, pot, 5, QColor(0xd8, 0xd8, 0xd8), 1);
        p.setPen(Qt::NoPen);
        p.setBrush(pots[i]);
        p.drawEllipse(QRectF(pot.left() + 2, pot.top() - 4, pot.width() - 4, 9));
    }
    // A brush leaning over the middle pot, its tip wet with blue.
    p.save();
    p.translate(60, 135);
    p.rotate(-35);
    p.setBrush(QColor(0x9b, 0x6a, 0x3a));
    p.setPen(QPen(QColor(0x5a, 0x3a, 0x1a), 1));
    p.drawRoundedRect(QRectF(-4, -50, 8, 44), 3, 3);
    p.setBrush(QColor(0xb8, 0xb8, 0xc0));
    p.drawRect(QRectF(-5, -8, 10, 8));
    p.setBrush(pots[1]);
    QPainterPath tip;
    tip.moveTo(-5, 0);
    tip.quadTo(0, 18, 5, 0);
    tip.closeSubpath();
    p.drawPath(tip);
    p.restore();
    DrawMascot(p, QRectF(26, 186, 44, 38), MascotPose::Cheer);
    return image;
}

QImage ServerWizardPicture()
{
    QImage image = NewImage(kWidth, kHeight, Qt::white);
    QPainter p(&image);
    SetupPainter(p);
    Backdrop(p, QColor(0xbf, 0xe6, 0xff), QColor(0x6f, 0xb6, 0xf0));
    // The web server at the top: a tower with lights, and the globe above it.
    DrawPictogram(p, QRectF(34, 8, 42, 42), Pictogram::Globe, QColor(0x1f, 0x5f, 0xb0));
    GlossyRoundRect(p, QRectF(30, 54, 50, 56), 6, QColor(0x55, 0x60, 0x70), 1);
    for (int row = 0; row < 3; ++row) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2b, 0x33, 0x3d));
        p.drawRoundedRect(QRectF(36, 62 + row * 15, 38, 10), 2, 2);
        p.setBrush(row == 1 ? QColor(0xff, 0xc4, 0x2e) : QColor(0x5c, 0xe0, 0x5c));
        p.drawEllipse(QRectF(66, 65 + row * 15, 4, 4));
    }
    // The page on its way up, with a dotted trail from the computer below.
    QPen trail(QColor(255, 255, 255, 220), 2, Qt::DotLine);
    p.setPen(trail);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(55, 178);
    path.cubicTo(95, 160, 10, 140, 55, 116);
    p.drawPath(path);
    DrawMiniPage(p, QRectF(60, 118, 34, 42), palette::kPara, QString(), 3);
    // The computer at the bottom.
    GlossyRoundRect(p, QRectF(22, 178, 66, 34), 4, QColor(0xe8, 0xe8, 0xec), 1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3c, 0x8d, 0xe8));
    p.drawRect(QRectF(27, 182, 56, 24));
    p.setBrush(QColor(0xb0, 0xb0, 0xb8));
    p.drawRect(QRectF(44, 212, 22, 5));
    p.drawRoundedRect(QRectF(34, 217, 42, 5), 2, 2);
    return image;
}

} // namespace

PictureList WizardPictures()
{
    return {{QStringLiteral("StyleWizard"), StyleWizardPicture()},
            {QStringLiteral("ServerWizard"), ServerWizardPicture()}};
}

} // namespace resgen
