// The splash's own picture: the program's icon, which the splash gives the application (window
// lists and task bars show it). A page of stacked web blocks with the mascot peeking over it.

#include "Art.h"
#include "Pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace resgen {

namespace {

QImage AppIcon()
{
    QImage image = NewImage(48, 48);
    QPainter p(&image);
    SetupPainter(p);
    // The page: a white sheet with a folded corner.
    QPainterPath sheet;
    sheet.moveTo(8, 10);
    sheet.lineTo(34, 10);
    sheet.lineTo(42, 18);
    sheet.lineTo(42, 46);
    sheet.lineTo(8, 46);
    sheet.closeSubpath();
    SoftShadow(p, sheet, QPointF(1.5, 1.5), 2, QColor(0, 0, 0, 90));
    p.setPen(QPen(palette::kNavy, 1.2));
    p.setBrush(VerticalGradient(QRectF(8, 10, 34, 36), Qt::white, QColor(0xe4, 0xf0, 0xfb)));
    p.drawPath(sheet);
    QPainterPath fold;
    fold.moveTo(34, 10);
    fold.lineTo(34, 18);
    fold.lineTo(42, 18);
    p.setBrush(QColor(0xc6, 0xdc, 0xf2));
    p.drawPath(fold);
    // The blocks stacked on the page, in the kinds' colours.
    const QColor blocks[] = {palette::kHeading, palette::kPara, palette::kImage, palette::kLink};
    for (int i = 0; i < 4; ++i)
        GlossyRoundRect(p, QRectF(12, 21 + i * 6, i == 2 ? 16 : 26, 4.5), 1.5, blocks[i], 0.6);
    // The mascot peeking over the top edge.
    DrawMascot(p, QRectF(0, 0, 22, 21), MascotPose::Front);
    return image;
}

} // namespace

PictureList SplashPictures()
{
    PictureList out;
    out.push_back({QStringLiteral("Icon_App"), AppIcon()});
    return out;
}

} // namespace resgen
