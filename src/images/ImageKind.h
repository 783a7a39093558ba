#pragma once
// The kinds of picture file that the image dialog offers, told by name or by content.

#include <string_view>

namespace vantor {

// The picture kinds that the image dialog offers, named after their readers.
enum class ImageKind { Unknown, Bmp, Gif, Png, Jpeg, Pcx, Tga, Eps, Pcd, Tiff };

// The kind that a file's extension names, in any letter case: .jpg and .jpeg are JPEG, .tif and
// .tiff are TIFF, .eps and .ps are EPS. Unknown for anything else.
ImageKind ImageKindOfFile(std::string_view fileName);

// The kind that a file's first bytes show, Unknown when they match none. TGA has no signature
// and is never found this way.
ImageKind ImageKindOfContent(std::string_view bytes);

} // namespace vantor
