#pragma once
// Open-dialog filters as the program writes them ("Description|*.a;*.b|...") and their Qt form.

#include <QStringList>

#include <string_view>

namespace vantor {

inline constexpr std::string_view kImageDialogFilter =
    "All Graphic Files|*.jpg;*.bmp;*.gif;*.pcx;*.png;*.pcd;*.tif;*.tga;*.eps|jpeg|*.jpg|bmp|*.bmp|gif|*.gif|"
    "pcx|*.pcx|png|*.png|pcd|*.pcd|tif|*.tif|tga|*.tga|eps|*.eps";
inline constexpr std::string_view kOpenDialogFilter =
    "Vantor Express Files (*.wpx)|*.wpx|Vantor Express Template (*.wpt)|*.wpt";

// One Qt name filter per description and pattern pair: "jpeg|*.jpg" gives "jpeg (*.jpg)", and
// "All|*.a;*.b" gives "All (*.a *.b)". A description that already ends in its patterns in
// parentheses is kept as it is.
QStringList DialogNameFilters(std::string_view filter);

} // namespace vantor
