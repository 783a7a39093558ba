/*
 * Turns a page's blocks into the page's HTML text, and for the professional editor copies the
 * pictures the page needs. Each block kind has a piece function. generate writes a piece into the
 * chunk's HTML only when the chunk holds that kind's record, and BlockHTML picks the generator by
 * block type. BuildPageHTML writes the head, the BODY tag, every block's piece, the optional logo
 * and the closing tags, then passes the text through DeclareCharset. The editor copies never
 * change the page text.
 */
#include "model/Express.h"

#include "core/Strings.h"
#include "core/Paths.h"
#include "core/Files.h"
#include "core/TextCodec.h"
#include "core/PageSettings.h"

#include <algorithm>
#include <filesystem>

namespace vantor {

namespace {

constexpr std::string_view sep = "\r\n";
constexpr std::string_view kGeneratorLine =
    "<META NAME=\"Generator\" CONTENT=\"Vantor Express V1.0 (Win95)\">";
constexpr std::string_view kDescriptionLine =
    "<META NAME=\"Description\" CONTENT=\"Vantor Express Document\">";
// The logo and the pictures live in the graphics sub-folder of a site folder.
constexpr std::string_view kLogoInSite = "graphics/button.gif";
constexpr std::string_view kSiteFolderName = "HTMLFiles";
constexpr std::string_view kGraphicsInSite = "graphics";

// The page is UTF-8 throughout: a field still in the old platform's Windows-1252 is converted
// as the page is made (the document keeps its bytes until the field is edited).
std::string u8(std::string_view field)
{
    return AsUtf8(field);
}

// Puts "<BR>" before each CR and keeps the CR itself, so the source lines survive: "a\r\nb"
// becomes "a<BR>\r\nb". A lone LF gets no tag.
std::string lineBreaksAsTags(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\r') out += "<BR>";
        out += c;
    }
    return out;
}

// An IMG source needs slashes where a picture's file name may hold backslashes: "graphics\pic.gif"
// becomes "graphics/pic.gif".
std::string backslashesToSlashes(std::string_view text)
{
    std::string out(text);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// An empty link and the kNoLinkURL marker both mean the picture gets no anchor.
bool imageHasLink(const TBlockImage& image)
{
    return !image.LinkURL.empty() && image.LinkURL != kNoLinkURL;
}

// Unaligned text goes out bare, and the page frame's separator then ends its line. With an
// alignment the text is wrapped in a P with its own line breaks. The return flag adds a BR line
// after either.
std::string paraPiece(const TBlockPara& b)
{
    std::string out;
    const std::string word = AlignWord(KnownAlign(b.Align));
    if (KnownAlign(b.Align) != kAlignNone) out.append("<P ALIGN=").append(word).append(">").append(sep);
    out += lineBreaksAsTags(u8(b.Text));
    if (KnownAlign(b.Align) != kAlignNone) out.append("</P>").append(sep);
    if (b.Return) out.append("<BR>").append(sep);
    return out;
}

std::string linkPiece(const TBlockLink& b)
{
    std::string out;
    // The anchor always has one space on each side, even when PreText or PostText is empty:
    // PreText "See" with no PostText gives "See " before the anchor and " " after it.
    if (KnownAlign(b.Align) != kAlignNone) out.append("<DIV ALIGN=").append(AlignWord(KnownAlign(b.Align))).append(">").append(sep);
    out.append(u8(b.PreText)).append(" <A HREF=\"").append(u8(b.URL)).append("\">");
    out.append(u8(b.LinkText)).append("</A> ").append(u8(b.PostText)).append(sep);
    if (KnownAlign(b.Align) != kAlignNone) out.append("</DIV>").append(sep);
    if (b.Return) out.append("<BR>").append(sep);
    return out;
}

std::string emailPiece(const TBlockEmail& b)
{
    std::string out;
    if (KnownAlign(b.Align) != kAlignNone) out.append("<DIV ALIGN=").append(AlignWord(KnownAlign(b.Align))).append(">").append(sep);
    out.append(u8(b.PreText)).append(" <A HREF=\"mailto:").append(u8(b.Address)).append("\">");
    out.append(u8(b.LinkText)).append("</A> ").append(u8(b.PostText)).append(sep);
    // No separator after "</DIV>": with the return flag the line reads "</DIV><BR>", which the
    // preview turns into a plain "</P>".
    if (KnownAlign(b.Align) != kAlignNone) out.append("</DIV>");
    if (b.Return) out.append("<BR>").append(sep);
    return out;
}

// A centred picture is wrapped in CENTER tags, while left and right become an ALIGN attribute on
// the IMG itself. Other alignments add nothing. The anchor, when there is one, sits inside CENTER
// and around the IMG.
std::string imagePiece(const TBlockImage& b, bool phoneFriendly)
{
    std::string out;
    const bool center = KnownAlign(b.Align) == kAlignCenter;
    const bool link = imageHasLink(b);
    if (center) out.append("<CENTER>").append(sep);
    if (link) out.append("<A HREF=\"").append(u8(b.LinkURL)).append("\">").append(sep);
    out.append("<IMG SRC=\"").append(backslashesToSlashes(u8(b.FileName))).append("\"");
    if (!b.Height.empty()) out.append(" HEIGHT=").append(u8(b.Height));
    if (!b.Width.empty()) out.append(" WIDTH=").append(u8(b.Width));
    if (KnownAlign(b.Align) == kAlignLeft || KnownAlign(b.Align) == kAlignRight) out.append(" ALIGN=").append(AlignWord(KnownAlign(b.Align)));
    // Phone-friendly, a decorative picture gets an empty ALT whatever its AltText holds. Otherwise
    // Decorative is not looked at, and AltText is written when it is not empty.
    if (phoneFriendly && b.Decorative) out.append(" ALT=\"\"");
    else if (!b.AltText.empty()) out.append(" ALT=\"").append(u8(b.AltText)).append("\"");
    out.append(">").append(sep);
    if (link) out.append("</A>").append(sep);
    if (center) out.append("</CENTER>").append(sep);
    if (b.Return) out.append("<BR>").append(sep);
    return out;
}

std::string headingPiece(const TBlockHeading& b)
{
    const std::string level = HeadingLevel(b);
    std::string out = "<H";
    out += level;
    if (KnownAlign(b.Align) != kAlignNone) out.append(" ALIGN=").append(AlignWord(KnownAlign(b.Align)));
    out.append(">").append(u8(b.Text)).append("</H");
    out += level;
    out.append(">").append(sep);
    return out;
}

std::string linePiece(const TBlockLine& b)
{
    std::string out = "<HR";
    if (!b.Width.empty()) out.append(" WIDTH=").append(u8(b.Width)).append("%");
    out.append(" SIZE=");
    out += RuleSize(b);
    out.append(">").append(sep);
    return out;
}

// Editor-mode copies. Failures are ignored: the page text is the same either way. The folder of
// the copy is made when missing, so a background finds its place in a fresh editor folder.
void copyForEditor(const std::string& source, const std::string& target)
{
    if (!FileExists(source)) return;
    std::error_code ignored;
    std::filesystem::create_directories(ExtractFileDir(target), ignored);
    // The copies for the professional editor are made as well as they can be: a picture that
    // cannot be copied shows as missing there, and the export goes on.
    static_cast<void>(CopyFileReplacing(source, target));
}

std::string siteFolderOf(const std::string& folder)
{
    return JoinPath(folder, kSiteFolderName);
}

void copyImageForEditor(const TBlockImage& b, const HtmlOptions& options)
{
    // Only the file name of the picture's path is used. It is looked up in lower case under the
    // program's graphics folder, but the copy keeps the name's own letter case.
    const std::string name = ExtractFileName(b.FileName);
    if (name.empty()) return;
    const std::string graphics = std::string(kGraphicsInSite) + "/";
    const std::string source = FindFileNoCase(siteFolderOf(options.ProgramFolder), graphics + LowerCase(name));
    copyForEditor(source, JoinPath(siteFolderOf(options.EditorFolder), graphics + name));
}

void copyLogoForEditor(const HtmlOptions& options)
{
    const std::string source = FindFileNoCase(siteFolderOf(options.ProgramFolder), kLogoInSite);
    copyForEditor(source, JoinPath(siteFolderOf(options.EditorFolder), kLogoInSite));
}

void copyBackgroundForEditor(const HtmlOptions& options)
{
    const std::string& background = options.StyleBackground;
    if (background.empty()) return;
    // The BODY tag names the background in lower case with forward slashes; the copy is made
    // under that name so the editor's page finds it.
    const std::string source = FindFileNoCase(options.HtmlFolder, background);
    const std::string target = LowerCase(ToNativeSeparators(background));
    copyForEditor(source, JoinPath(siteFolderOf(options.EditorFolder), target));
}

// A chunk holding another kind's record keeps its HTML as it was. The returned reference is to the
// chunk's own HTML, so it lives as long as the chunk.
template <class Record, class MakePiece>
const std::string& generate(TWebChunk& chunk, MakePiece makePiece)
{
    if (const Record* record = chunk.If<Record>()) chunk.HTML = makePiece(*record);
    return chunk.HTML;
}

} // namespace

const std::string& ParaHTML(TWebChunk& chunk) { return generate<TBlockPara>(chunk, paraPiece); }
const std::string& LinkHTML(TWebChunk& chunk) { return generate<TBlockLink>(chunk, linkPiece); }
const std::string& HeadingHTML(TWebChunk& chunk) { return generate<TBlockHeading>(chunk, headingPiece); }
const std::string& EmailHTML(TWebChunk& chunk) { return generate<TBlockEmail>(chunk, emailPiece); }
const std::string& LineHTML(TWebChunk& chunk) { return generate<TBlockLine>(chunk, linePiece); }

const std::string& ImageHTML(TWebChunk& chunk, const HtmlOptions& options)
{
    const std::string& html =
        generate<TBlockImage>(chunk, [&](const TBlockImage& b) { return imagePiece(b, options.PhoneFriendly); });
    if (options.ForEditor && options.CopyFiles)
        if (const TBlockImage* image = chunk.If<TBlockImage>()) copyImageForEditor(*image, options);
    return html;
}

const std::string& BlockHTML(TWebChunk& chunk, const HtmlOptions& options)
{
    switch (chunk.BlockType()) {
    case kBlockPara: return ParaHTML(chunk);
    case kBlockLink: return LinkHTML(chunk);
    case kBlockImage: return ImageHTML(chunk, options);
    case kBlockHeading: return HeadingHTML(chunk);
    case kBlockEmail: return EmailHTML(chunk);
    // Every type not named above falls to the line generator, which leaves a chunk that is not a
    // line as it is.
    default: return LineHTML(chunk);
    }
}

std::string BuildPageHTML(Page& page, const HtmlOptions& options)
{
    const bool phone = options.PhoneFriendly;
    std::string out;
    if (phone) out.append("<HTML LANG=\"").append(options.Language).append("\">").append(sep);
    else out.append("<HTML>").append(sep);
    out.append("<HEAD>").append(sep);
    if (phone) out.append(kCharsetLine).append(sep).append(kViewportLine).append(sep);
    out.append("<TITLE>").append(u8(page.PageTitle)).append("</TITLE>").append(sep);
    out.append(kGeneratorLine).append(sep);
    out.append(kDescriptionLine).append(sep);
    if (phone) out.append(kPhoneStyle).append(sep);
    out.append("</HEAD>").append(sep);
    // The style's BODY tag is used only for the editor. Otherwise, and when no style is selected,
    // the plain BODY tag is written.
    if (options.ForEditor && !options.StyleBodyTag.empty())
        out.append(options.StyleBodyTag).append(sep);
    else
        out.append("<BODY>").append(sep);

    // Each block's piece is followed by one more CR LF, so a piece that already ends in CR LF
    // leaves an empty line after it.
    for (int i = 0; i < page.Count(); ++i)
        out.append(BlockHTML(page.Block(i), options)).append(sep);

    if (options.Logo) {
        out.append("<CENTER>").append(LogoFragment(options.MakerHomePage, phone)).append("</CENTER>").append(sep);
        // The logo is copied for the editor with ForEditor alone; the background also needs
        // CopyFiles.
        if (options.ForEditor) copyLogoForEditor(options);
    }
    if (options.ForEditor && options.CopyFiles)
        copyBackgroundForEditor(options);

    out.append("</BODY>").append(sep);
    out.append("</HTML>").append(sep);
    // Phone-friendly pages already hold kCharsetLine in their head, so DeclareCharset finds
    // "charset=" there and adds no second one. A classic page gets the line only when it holds a
    // byte of 0x80 or above and has a head.
    return DeclareCharset(std::move(out));
}

HtmlOptions WithPageSettings(HtmlOptions options)
{
    options.PhoneFriendly = PhoneFriendlySetting();
    options.Language = PageLanguageSetting();
    return options;
}

std::string LogoFragment(std::string_view makerHomePage, bool phoneFriendly)
{
    std::string fragment = "<BR><BR><A HREF=\"";
    fragment.append(makerHomePage).append("\"><IMG SRC=\"").append(kLogoInSite).append("\"");
    if (phoneFriendly) fragment.append(" ALT=\"").append(kLogoAltText).append("\"");
    fragment.append("></A>");
    return fragment;
}

std::string DeclareCharset(std::string html)
{
    const bool ascii = std::all_of(html.begin(), html.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return html;
    // The head and any charset are searched for in a lower-case copy, so "<HEAD>" and "<head>"
    // both match. The insert is made in the original text.
    const std::string lower = LowerCase(html);
    const std::size_t head = lower.find("<head>");
    if (head == std::string::npos) return html;
    const std::size_t headEnd = lower.find("</head>", head);
    // A "charset=" after the head's start but before "</head>" counts as the page's own. When
    // there is no "</head>", any later "charset=" counts.
    if (lower.find("charset=", head) < headEnd) return html; // the page names its own
    std::size_t at = head + std::string_view("<head>").size();
    // The line goes after the line break that directly follows "<HEAD>": in "<HEAD>\r\n<TITLE>" it
    // is inserted just before "<TITLE>".
    if (html.compare(at, 2, "\r\n") == 0) at += 2;
    else if (at < html.size() && html[at] == '\n') at += 1;
    html.insert(at, std::string(kCharsetLine) + "\r\n");
    return html;
}

std::string PreviewRewrite(std::string_view html)
{
    // The order matters. "</DIV><BR>" is replaced before the bare "</DIV>", or the BR would stay
    // behind the new "</P>". "<DIV" does not match "</DIV", so the closing tags are still there
    // for the next two steps.
    std::string out = ReplaceAllNoCase(html, "<DIV", "<P");
    out = ReplaceAllNoCase(out, "</DIV><BR>", "</P>");
    return ReplaceAllNoCase(out, "</DIV>", "</P>");
}

} // namespace vantor
