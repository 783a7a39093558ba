#pragma once
// The page document format (".wpx" documents and ".wpt" templates): header, version, style name,
// title, the blocks, an end marker and a trailer; a thumbnail bitmap beside the file. Reading
// returns the page read and why the read ended; it calls nobody back.
//
// The byte functions (SerializePageDocument, ParsePageDocument) do the work; the file functions
// wrap them. Reading never goes past the end of the bytes and never allocates for a length the
// bytes cannot hold: a damaged or short file keeps the blocks read before the damage.

#include "model/Page.h"
#include "core/Files.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

inline constexpr std::string_view kDocumentHeader = "Vantor Express File";
inline constexpr std::string_view kDocumentVersion = "1.12";
inline constexpr std::string_view kDocumentTrailer = "End of Vantor Express File >=)";

// What this program knows of a page beyond the format's own fields is kept after the trailer,
// where readers that do not know it never look (they stop after the last block): the raw text
// kDocumentExtras, an int32 count, then that many pairs of strings, a name and a value. Written
// only when there is something to keep, so a page without it is the format's bytes exactly.
//   "Decoration": the 0-based positions of the Image blocks marked "This picture is only
//   decoration", in decimal, separated by commas ("0,3").
// An unknown name is skipped; damaged extras are ignored as a whole.
inline constexpr std::string_view kDocumentExtras = "Extras";
inline constexpr std::string_view kDecorationExtra = "Decoration";

struct DocumentVersion {
    int Major = 0;
    int Minor = 0;
};

// Major number from the first character, minor from the last two ("1.12" gives 1 and 12);
// nothing when one of them is not a digit or the text is shorter than 3 characters.
std::optional<DocumentVersion> ParseDocumentVersion(std::string_view versionText);

// Why a load ended. Everything but Complete is silent for the user.
enum class DocumentReadEnd {
    Complete,     // every block of the count was read
    BadHeader,    // not a page document: nothing loaded
    BadVersion,   // a version text of non-digits or a major number other than 1: nothing loaded
    EndMarker,    // kind code -1 inside the block list: the blocks before it were kept
    UnknownKind,  // another bad kind code: the blocks before it were kept
    Truncated,    // the bytes ended inside the header fields or a block: what came before was kept
};

struct DocumentReadResult {
    DocumentReadEnd End = DocumentReadEnd::BadHeader;
    std::optional<DocumentVersion> Version;
    std::optional<std::string> StyleName; // stored for versions 1.01 and later; selected when read
    bool TitleRead = false;                // versions 1.03 and later store the title
    int BlocksRead = 0;
    bool Loaded() const { return Version.has_value(); } // header and version were accepted
};

// A page read from a page document: its blocks and title (the default of a cleared page when
// the file holds none), and what the file said, its style name among it. The reader fills no
// screen: the caller puts what was read in place of its page.
struct LoadedDocument {
    Page page;
    DocumentReadResult result;
};

LoadedDocument ParsePageDocument(std::string_view bytes);

// The same from a file; a missing or unreadable file loads nothing (End BadHeader).
LoadedDocument ReadPageDocument(const std::string& path);
// vantor-page's name for ReadPageDocument.
inline LoadedDocument LoadPageDocument(const std::string& path) { return ReadPageDocument(path); }

// What the user is told when a document could not be read completely (anything but Complete):
// why, how many blocks were read, that they open as a new untitled page and that the file itself
// stays as it is.
std::string IncompleteReadMessage(const std::string& path, const DocumentReadResult& result);

// The bytes of a page document, version "1.12". `styleName` is the text of the selected style
// list entry ("[None]" for entry 0). A heading's return flag is not stored.
std::string SerializePageDocument(const Page& page, std::string_view styleName);

// Renders the page and gives its thumbnail as the bytes of a BMP file, or nothing.
using MakePagePictureHook = std::function<std::optional<std::string>()>;

// Thumbnail file beside a document: its full file name followed by ".bmp".
std::string ThumbnailPath(const std::string& documentPath);

// Writes the document through a temporary file renamed over the old one; a failure carries the
// system's reason, and the old file is whole. When `makePagePicture` gives a picture it is
// written as the thumbnail file; without one no thumbnail is written. Whether a picture could
// be written there (not so for a folder of that name or a read-only folder) goes into
// `thumbnailWritten`, when given; the document itself counts as saved either way.
FileResult WritePageDocument(const std::string& path, const Page& page, std::string_view styleName,
                             const MakePagePictureHook& makePagePicture = {},
                             FileResult* thumbnailWritten = nullptr);

// For the Choose screen's preview: when the file starts with the header and a readable version of
// major number 1, and its thumbnail file exists, the thumbnail's path; else nothing.
std::optional<std::string> ReadDocumentPreview(const std::string& path);

} // namespace vantor
