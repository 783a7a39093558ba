#pragma once
// Whether a picture file carries the place where it was taken: GPS position tags in the Exif
// data of a JPEG (APP1), PNG (eXIf) or TIFF file. Reads only within the bytes it is given.

#include <string_view>

namespace vantor {

bool CarriesLocation(std::string_view fileBytes);

} // namespace vantor
