#pragma once
// The page's HTML: the page frame and one generator per block kind. Texts typed by the user pass
// through unchanged (typed HTML works); tags are upper case; lines end in CR LF.

#include "model/Page.h"
#include "model/WebBlocks.h"

#include <string>
#include <string_view>

namespace vantor {

// The maker's home page, which the logo at the foot of a page links to.
inline constexpr std::string_view kMakerHomePage = "http://www.vantor-express.example/";

struct HtmlOptions {
    // ForEditor prepares the page for the professional editor (styled BODY tag at once, the logo
    // copied); CopyFiles, only together with ForEditor, also copies images and background there.
    bool ForEditor = false;
    bool CopyFiles = false;
    // The selected style (style list entry above 0), empty for "[None]" or no selection: its whole
    // BODY tag and its background picture's path relative to the site folder. Only used with
    // ForEditor, which puts the styled BODY tag into the page at once.
    std::string StyleBodyTag;
    std::string StyleBackground;
    // chkLogo: put the program's logo, linked to the maker's home page, at the foot of the page.
    bool Logo = false;
    // A page for today's visitors (setting "PhoneFriendly"): LANG on <HTML>, the charset line on
    // every page, the viewport line, one short STYLE element (pictures shrink to the screen,
    // long words wrap, a readable column), alternative text on the logo and an empty one on
    // pictures marked as decoration. Off, the page is the classic one, byte for byte.
    bool PhoneFriendly = false;
    std::string Language = "en"; // a valid language tag (setting "PageLanguage")
    std::string MakerHomePage{kMakerHomePage};
    // Only used with ForEditor: where the copies come from and go to.
    std::string ProgramFolder; // holds HTMLFiles/
    std::string HtmlFolder;    // the site folder, ProgramFolder/HTMLFiles
    std::string EditorFolder;  // the professional editor's folder, holding its HTMLFiles/
};

// The options with the user's settings for the page's output: PhoneFriendly and Language.
HtmlOptions WithPageSettings(HtmlOptions options);

// The phone-friendly head lines.
inline constexpr std::string_view kViewportLine =
    "<META NAME=\"viewport\" CONTENT=\"width=device-width, initial-scale=1\">";
inline constexpr std::string_view kPhoneStyle =
    "<STYLE>\r\n"
    "body { max-width: 45em; margin: 0 auto; padding: 8px; overflow-wrap: break-word; word-wrap: break-word; }\r\n"
    "img { max-width: 100%; height: auto; }\r\n"
    "</STYLE>";
inline constexpr std::string_view kLogoAltText = "Made with Vantor Express";

// The logo as the generator writes it between "<CENTER>" and "</CENTER>": two line breaks and
// the logo linked to the maker's home page; phone-friendly, the logo carries its ALT text.
std::string LogoFragment(std::string_view makerHomePage, bool phoneFriendly = false);

// The line that tells a browser that the page is UTF-8.
inline constexpr std::string_view kCharsetLine =
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">";

// A page that holds any character outside ASCII gets kCharsetLine as the line directly after its
// "<HEAD>", unless its head names a character set already. A page in plain ASCII, and one
// without a head, is left as it is.
std::string DeclareCharset(std::string html);

// Builds the whole page text and sets every block's HTML on the way. The text is UTF-8: fields
// in Windows-1252 are converted, and a page outside ASCII declares its character set.
std::string BuildPageHTML(Page& page, const HtmlOptions& options);

// One generator per kind: each sets the chunk's HTML to the block's piece and returns it. A
// chunk of another kind is left as it is. Only the Image's piece depends on the options.
const std::string& ParaHTML(TWebChunk& chunk);
const std::string& LinkHTML(TWebChunk& chunk);
const std::string& ImageHTML(TWebChunk& chunk, const HtmlOptions& options);
const std::string& HeadingHTML(TWebChunk& chunk);
const std::string& EmailHTML(TWebChunk& chunk);
const std::string& LineHTML(TWebChunk& chunk);
// The generator of the chunk's own kind.
const std::string& BlockHTML(TWebChunk& chunk, const HtmlOptions& options);

// The text the preview shows: every "<DIV" becomes "<P", then every "</DIV><BR>" and every
// "</DIV>" becomes "</P>", letter case ignored. The memo and the saved file keep the DIV tags.
std::string PreviewRewrite(std::string_view html);

} // namespace vantor
