/*
 * Turns an image source or link target written in a page into a file path, and sorts paths by
 * extension into pictures the viewer decodes and documents it opens. ResolveHtmlPath trims the
 * reference, strips a "file:" prefix, makes "|" a drive colon and "\" a separator, lower-cases
 * ASCII letters when the reference held "/", and looks relative paths up under the base folder
 * with FindFileNoCase. The two extension tests share Extension.
 */
#include "viewer/HtmlPaths.h"

#include "core/TextCodec.h"
#include "core/Paths.h"

namespace vantor {
namespace {

// Only a dot after the last separator of either kind counts, so "my.dir/readme" has no extension
// (dot at 2, slash at 6); the result keeps its dot and is lower-cased.
QString Extension(const QString& path)
{
    qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    qsizetype dot = path.lastIndexOf(u'.');
    if (dot <= slash) return {};
    return path.mid(dot).toLower();
}

// Only A to Z change, so letters outside ASCII keep their case.
QString AsciiLower(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + 32);
    return out;
}

} // namespace

QString ResolveHtmlPath(const QString& reference, const QString& baseFolder)
{
    QString path = reference.trimmed();
    // Tested before "\" becomes "/", so a reference written only with backslashes is neither
    // lower-cased nor has "|" turned into ":".
    const bool hadSlash = path.contains(u'/');
    if (hadSlash) {
        if (path.startsWith(QLatin1StringView("file:///"), Qt::CaseInsensitive)) {
            path = path.mid(8);
            // file:///c|/x names a drive; file:///home/x an absolute path of this system.
            if (!(path.size() >= 2 && (path[1] == u'|' || path[1] == u':'))) path.prepend(u'/');
        } else if (path.startsWith(QLatin1StringView("file://"), Qt::CaseInsensitive)) {
            path = path.mid(7);
        }
        path.replace(u'|', u':');
    }
    path.replace(u'\\', u'/');
    // A drive path comes back as it stands, without joining the base folder.
    if (path.size() >= 2 && path[1] == u':') return hadSlash ? AsciiLower(path) : path;
    if (path.startsWith(u'/'))  // absolute on this system: its folders keep their letter case
        return ToDisplayText(FindFileNoCase("/", FromDisplayText(path.mid(1))));
    if (hadSlash) path = AsciiLower(path);
    // Without a base folder a relative path is returned unresolved.
    if (baseFolder.isEmpty()) return path;
    return ToDisplayText(FindFileNoCase(FromDisplayText(baseFolder), FromDisplayText(path)));
}

bool IsViewerImageFile(const QString& path)
{
    QString ext = Extension(path);
    return ext == u".bmp" || ext == u".gif" || ext == u".png" || ext == u".jpg" || ext == u".jpeg";
}

bool IsHtmlDocumentFile(const QString& path)
{
    QString ext = Extension(path);
    return ext == u".htm" || ext == u".html";
}

} // namespace vantor
