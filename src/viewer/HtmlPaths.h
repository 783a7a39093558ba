#pragma once
// How the viewer turns an image source or a link target into a file path, and which pictures it
// decodes.

#include <QString>

namespace vantor {

// Surrounding spaces go; a path holding "/" is lower-cased, loses a leading "file:///" or
// "file://", and has "|" turned into ":"; a path that is not absolute is joined to `baseFolder`
// and looked up there without regard to letter case. Both "\" and "/" separate folders.
QString ResolveHtmlPath(const QString& reference, const QString& baseFolder);

// ".bmp", ".gif", ".png", ".jpg" or ".jpeg", letter case ignored.
bool IsViewerImageFile(const QString& path);
// ".htm" or ".html", letter case ignored.
bool IsHtmlDocumentFile(const QString& path);

// The text of a document that is not there, followed by its name.
inline const QString kCantLocateFile = QStringLiteral("Can't locate file: ");

} // namespace vantor
