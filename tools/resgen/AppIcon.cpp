// The program's icon for the desktop's menus and file manager: the mascot on a page in front of
// a sky-blue tile, drawn anew at each size of the icon theme so that small sizes stay clean.
#include "AppIcon.h"

#include "Art.h"

namespace resgen {

QImage AppIcon(int size)
{
    QImage icon = NewImage(size, size);
    QPainter p(&icon);
    SetupPainter(p);
    p.scale(size / 64.0, size / 64.0);

    // The tile.
    QPainterPath tile;
    tile.addRoundedRect(QRectF(3, 3, 58, 58), 12, 12);
    SoftShadow(p, tile, QPointF(0, 1.5), 2.5, QColor(0, 0, 0, 90));
    p.setPen(QPen(palette::kNavy, 1.5));
    p.setBrush(VerticalGradient(QRectF(3, 3, 58, 58), palette::kSkyTop, palette::kSkyBottom));
    p.drawPath(tile);

    // A web page with its coloured blocks.
    const QRectF page(24, 10, 30, 40);
    p.setPen(QPen(palette::kInk, 1.2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(page, 2.5, 2.5);
    const QColor blocks[] = {palette::kHeading, palette::kPara, palette::kImage, palette::kLink};
    for (int i = 0; i < 4; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(blocks[i]);
        p.drawRoundedRect(QRectF(page.left() + 4, page.top() + 5 + i * 8.5, i == 0 ? 22 : 18 - (i % 2) * 4, 5), 1.5, 1.5);
    }

    // The mascot, cheering in front of it.
    DrawMascot(p, QRectF(4, 24, 38, 35), MascotPose::Cheer);
    p.end();
    return icon;
}

const std::vector<int>& AppIconSizes()
{
    static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256};
    return sizes;
}

} // namespace resgen
