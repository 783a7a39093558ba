#pragma once
// The program's icon in the desktop's icon theme.

#include <QImage>
#include <vector>

namespace resgen {

QImage AppIcon(int size);                // size x size, transparent around the tile
const std::vector<int>& AppIconSizes();  // the sizes the icon theme gets

} // namespace resgen
