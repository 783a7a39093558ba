/*
 * Checks a page before it is sent: it walks the page's blocks for picture descriptions and link
 * texts, then looks at pictures that no Image block shows, the heading sizes and the style's
 * colours. A single Checker collects PageFinding records through add(), which fills in a block
 * position and a default action, and then sorts them by level. Picture files are measured through
 * the optional Measure callback and cached per normalized path. ApplyColourFix takes a FixColour
 * finding's suggested colour back into the style. BrowserDefaultColours stands in for the style
 * when the page has none.
 */
#include "publish/PageCheck.h"

#include "core/Colours.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/Strings.h"
#include "core/TextCodec.h"
#include "images/ImageLibrary.h"
#include "images/SitePictures.h"
#include "styles/Contrast.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>

namespace vantor {

namespace {

constexpr std::array<std::string_view, 5> kVagueLinkTexts = {"click here", "here", "more", "link", "this"};

// Sizes the text with a first snprintf into no buffer, then writes into a buffer one byte longer
// for the terminator and cuts that byte off. For "Block %d" with 2 the size is 7, the buffer 8,
// and the result 7 characters. A negative size from a failed format gives an empty string.
std::string format(const char* pattern, auto... values)
{
    const int size = std::snprintf(nullptr, 0, pattern, values...);
    std::string out(std::size_t(std::max(size, 0)) + 1, '\0');
    std::snprintf(out.data(), out.size(), pattern, values...);
    out.resize(std::size_t(std::max(size, 0)));
    return out;
}

// Lowercases and trims the text, strips trailing ".!:,;" and trims again before the lookup, so
// "Click here!" and " More... " both match the list, while "click here for prices" does not.
bool saysNothing(std::string_view linkText)
{
    std::string text = LowerCase(Trim(linkText));
    while (!text.empty() && std::string_view(".!:,;").find(text.back()) != std::string_view::npos) text.pop_back();
    return std::find(kVagueLinkTexts.begin(), kVagueLinkTexts.end(), Trim(text)) != kVagueLinkTexts.end();
}

std::string htmlColour(TColor colour)
{
    std::string text = "#"; // built in two steps: GCC 12 warns falsely (-Wrestrict) about "#" + text
    text += ColourToHTML(colour);
    return text;
}

class Checker {
public:
    Checker(const Page& page, const PageCheckOptions& options) : page_(page), options_(options) {}

    // Image, link and e-mail blocks are each tried on every block. The block-free checks run after
    // the loop, so within one level their findings follow the block findings. stable_sort orders
    // the findings Error, Warning, Note by enum order and keeps page order within a level.
    // findings_ is moved out, so CheckPage builds a fresh Checker for each check.
    std::vector<PageFinding> Run()
    {
        for (int i = 0; i < page_.Count(); ++i) {
            const TWebChunk& chunk = page_.Block(i);
            if (const auto* image = chunk.If<TBlockImage>()) checkImage(i, *image);
            if (const auto* link = chunk.If<TBlockLink>()) checkLink(i, "Link", "the link", link->LinkText, kLinkField);
            if (const auto* email = chunk.If<TBlockEmail>())
                checkLink(i, "E-mail", "the e-mail link", email->LinkText, kEmailField);
        }
        checkOtherPictures();
        checkHeadings();
        checkColours();
        if (options_.HandEdited)
            add(FindingLevel::Note, "hand-edits",
                "The page's HTML was changed by hand: the check looked at its blocks and style, not at the hand "
                "edits.");
        std::stable_sort(findings_.begin(), findings_.end(),
                         [](const PageFinding& a, const PageFinding& b) { return a.Level < b.Level; });
        return std::move(findings_);
    }

private:
    static constexpr const char* kLinkField = "What is the text to click on?";
    static constexpr const char* kEmailField = "What is the text to click on for the e-mail link?";

    // Block numbers are 0-based here and 1-based in the texts. Only a finding that has a block
    // gets GoToBlock; a caller may then overwrite the action. The reference returned points into
    // findings_ and holds only until the next add, because push_back may reallocate.
    PageFinding& add(FindingLevel level, std::string rule, std::string text, int block = -1)
    {
        PageFinding finding;
        finding.Level = level;
        finding.Rule = std::move(rule);
        finding.Text = std::move(text);
        finding.Block = block;
        if (block >= 0) finding.Action = FindingAction::GoToBlock;
        findings_.push_back(std::move(finding));
        return findings_.back();
    }

    // The missing-description error and the file checks are independent, so one Image block can
    // give both kinds of finding. A decorative picture still has its file measured.
    void checkImage(int i, const TBlockImage& image)
    {
        const std::string name = AsUtf8(image.FileName);
        if (!image.Decorative && Trim(image.AltText).empty())
            add(FindingLevel::Error, "image-alt",
                format("Block %d (Image): the picture \"%s\" has no text description, so visitors who cannot see it "
                       "learn nothing of it. Type one under \"Text description of the image\", or tick \"This "
                       "picture is only decoration\".",
                       i + 1, name.c_str()),
                i);
        checkPictureFile(i, image.FileName, format("Block %d (Image): the picture \"%s\"", i + 1, name.c_str()));
    }

    // The style's background picture, and pictures that only the hand-edited HTML names; each
    // picture once, and none that an Image block shows already.
    void checkOtherPictures()
    {
        // Seeded with the Image blocks' file names, so the style's background picture or a
        // hand-named picture that a block already shows is not measured or reported twice. Each
        // picture accepted is appended, so a duplicate in HandEditedPictures is skipped. Only the
        // new name has its backslashes turned into slashes before NamesSitePicture compares it.
        std::vector<std::string> checked;
        for (int i = 0; i < page_.Count(); ++i)
            if (const auto* image = page_.Block(i).If<TBlockImage>()) checked.push_back(image->FileName);
        const auto once = [&checked](const std::string& picture) {
            for (const std::string& seen : checked)
                if (NamesSitePicture(seen, ReplaceAll(picture, "\\", "/"))) return false;
            checked.push_back(picture);
            return true;
        };
        if (options_.Style && !options_.Style->BackImage.empty() && once(options_.Style->BackImage))
            checkPictureFile(-1, options_.Style->BackImage,
                             format("Style \"%s\": the background picture \"%s\"", AsUtf8(options_.Style->Name).c_str(),
                                    AsUtf8(options_.Style->BackImage).c_str()));
        for (const std::string& picture : options_.HandEditedPictures)
            if (once(picture))
                checkPictureFile(-1, picture,
                                 format("The picture \"%s\", named in the page's HTML by hand,", picture.c_str()));
    }

    // `what` starts the sentence: "Block 2 (Image): the picture "a.jpg"".
    void checkPictureFile(int i, const std::string& picture, const std::string& what)
    {
        // Nothing is reported when measuring is off, the name is empty, the folder is unknown, the
        // name has a ':' (such as "C:" or "http:"), starts with '/', or does not match a file in
        // the site folder.
        if (!options_.Measure || picture.empty() || options_.HtmlFolder.empty()) return;
        const std::string relative = ReplaceAll(AsUtf8(picture), "\\", "/");
        if (relative.find(':') != std::string::npos || relative.front() == '/') return; // not in the site folder
        // FindFileNoCase resolves the name without regard to letter case, so "Photos/A.JPG" can
        // find "photos/a.jpg".
        const std::string path = FindFileNoCase(options_.HtmlFolder, relative);
        if (!FileExists(path)) return;
        const std::optional<PictureFacts>& facts = measured(path);
        if (!facts) return;
        // Each warning carries PreparePicture and the picture's name as the page gives it, not the
        // resolved path, so the host can prepare that file. One picture can give up to three such
        // warnings.
        const auto prepareNow = [&](const char* rule, const std::string& text) {
            PageFinding& finding = add(FindingLevel::Warning, rule, what + text, i);
            finding.Action = FindingAction::PreparePicture;
            finding.Picture = picture;
        };
        const int limit = options_.MaxPictureSize;
        // The longer side decides: with a limit of 2000, a 4000 x 3000 picture is reported and a
        // 2000 x 1500 picture is not.
        if (std::max(facts->Width, facts->Height) > limit)
            prepareNow("picture-size", format(" is %d x %d pixels, more than %d on its longer side: slow on phones.",
                                              facts->Width, facts->Height, limit));
        if (facts->Bytes > kMaxPictureBytes)
            prepareNow("picture-bytes", format(" is %.1f MB, more than 1 MB: slow on phones.",
                                               double(facts->Bytes) / double(kMaxPictureBytes)));
        if (facts->Location)
            prepareNow("picture-location", " shows where it was taken: it carries the position of the place.");
    }

    // A picture that several blocks show is read once.
    const std::optional<PictureFacts>& measured(const std::string& path)
    {
        // Paths such as "site/./a.jpg" and "site/a.jpg" share one key, so the file is read once. A
        // failed measurement is cached as an empty optional and is not retried. The returned
        // reference stays valid because std::map does not move its entries on insert.
        const std::string key = std::filesystem::path(path).lexically_normal().string();
        auto found = measured_.find(key);
        if (found == measured_.end()) found = measured_.emplace(key, options_.Measure(path)).first;
        return found->second;
    }

    void checkLink(int i, const char* kind, const char* what, const std::string& linkText, const char* field)
    {
        // An empty text is an error. Only a link with some text is tested for vague wording, so
        // each link gives at most one finding.
        if (Trim(linkText).empty()) {
            add(FindingLevel::Error, "link-text",
                format("Block %d (%s): %s has no text to click on. Type it under \"%s\".", i + 1, kind, what, field), i);
        } else if (saysNothing(linkText)) {
            add(FindingLevel::Warning, "vague-link-text",
                format("Block %d (%s): the link text \"%s\" does not say where the link goes. Say what visitors "
                       "will find there, for example the page's name.",
                       i + 1, kind, Trim(AsUtf8(linkText)).c_str()),
                i);
        }
    }

    void checkHeadings()
    {
        // A smaller rank is a larger heading, and rank 0 means the block is not a heading.
        // `previous` is the last heading's rank, and `largest` keeps the smallest rank seen,
        // starting from 7.
        int first = -1, previous = 0, largest = 7;
        for (int i = 0; i < page_.Count(); ++i) {
            const auto* heading = page_.Block(i).If<TBlockHeading>();
            const int rank = heading ? HeadingRank(*heading) : 0;
            if (rank == 0) continue;
            if (first < 0) first = i;
            // A step to a smaller heading may skip no size: after size 2, a size 3 is fine, but a
            // size 5 after a size 3 is reported with size 4 as the fix. Steps back to a larger
            // heading are never reported.
            if (previous > 0 && rank > previous + 1)
                add(FindingLevel::Warning, "heading-order",
                    format("Block %d (Heading): the heading \"%s\" is size %d after a size %d heading, more than one "
                           "size smaller. Use size %d, so that the page's outline has no gaps.",
                           i + 1, AsUtf8(heading->Text).c_str(), rank, previous, previous + 1),
                    i);
            previous = rank;
            largest = std::min(largest, rank);
        }
        if (first < 0) return;
        const auto& heading = page_.Block(first).As<TBlockHeading>();
        const int rank = HeadingRank(heading);
        // Ranks 3, 2, 1 in that order give largest 1, and the first heading's rank 3 is above it,
        // so the first heading is reported.
        if (rank > largest)
            add(FindingLevel::Warning, "first-heading",
                format("Block %d (Heading): the page's first heading \"%s\" is size %d, but a later heading is larger "
                       "(size %d). Start the page with its largest heading.",
                       first + 1, AsUtf8(heading.Text).c_str(), rank, largest),
                first);
    }

    void checkColours()
    {
        // A copy, so that the browsers' default colours and a real style can be read the same way
        // below.
        const TStyleChunk style = options_.Style ? *options_.Style : BrowserDefaultColours();
        struct Colour {
            StyleColour role;
            TColor value;
            const char* name;
            FindingLevel level;
        };
        // The text and link colours give errors and the visited and active link colours give
        // warnings. `role` lets ApplyColourFix find the field again.
        const Colour colours[] = {
            {StyleColour::Text, style.DocTextColour, "text colour", FindingLevel::Error},
            {StyleColour::Link, style.StandardLinkColour, "link colour", FindingLevel::Error},
            {StyleColour::VisitedLink, style.VisitedLinkColour, "visited-link colour", FindingLevel::Warning},
            {StyleColour::ActiveLink, style.ActiveLinkColour, "active-link colour", FindingLevel::Warning},
        };
        const std::string background = htmlColour(style.BackColour);
        for (const Colour& c : colours) {
            const double ratio = ContrastRatio(c.value, style.BackColour);
            if (ratio >= kMinimumContrast) continue;
            const std::string ratioText = ContrastText(ratio);
            if (!options_.Style) {
                // Without a style there is nothing to change, so the finding has no fix action and
                // no block. The user is sent to choose a style instead.
                add(c.level, "contrast",
                    format("Without a style, browsers show the %s as %s on %s: a contrast of %s, below 4.5:1. Choose "
                           "a style whose colours read well.",
                           c.name, htmlColour(c.value).c_str(), background.c_str(), ratioText.c_str()));
                continue;
            }
            // The suggestion is taken from the style's own colour and background. It is stored
            // with the role so that the one-click fix needs nothing else.
            const TColor suggested = NearestPassingColour(c.value, style.BackColour);
            PageFinding& finding =
                add(c.level, "contrast",
                    format("Style \"%s\": the %s %s on the background %s has a contrast of %s; text needs at least "
                           "4.5:1 to read well. The nearest colour of the same hue that does: %s.",
                           AsUtf8(style.Name).c_str(), c.name, htmlColour(c.value).c_str(), background.c_str(),
                           ratioText.c_str(), htmlColour(suggested).c_str()));
            finding.Action = FindingAction::FixColour;
            finding.Colour = c.role;
            finding.Suggested = suggested;
        }
        // Contrast against a picture cannot be computed, so this is only a note. With no style,
        // BrowserDefaultColours leaves BackImage empty in any case.
        if (options_.Style && !style.BackImage.empty())
            add(FindingLevel::Note, "background-picture",
                format("Style \"%s\" has a background picture: check by eye that text and links read well on every "
                       "part of it.",
                       AsUtf8(style.Name).c_str()));
    }

    const Page& page_;
    const PageCheckOptions& options_;
    std::vector<PageFinding> findings_;
    std::map<std::string, std::optional<PictureFacts>> measured_;
};

} // namespace

PictureMeasure MeasurePictureFiles()
{
    // Each call builds its own ImageLibrary. A picture the library cannot read, or one with a zero
    // or negative size, counts as unmeasured, and the checker then skips it.
    return [](const std::string& path) -> std::optional<PictureFacts> {
        ImageLibrary library;
        const std::optional<WebPictureFacts> facts = library.Inspect(path);
        if (!facts || facts->width <= 0 || facts->height <= 0) return std::nullopt;
        return PictureFacts{facts->width, facts->height, facts->bytes, facts->hasLocation};
    };
}

PageCheckOptions CheckOptionsFor(const TStyleChunk* style, std::string htmlFolder, bool handEdited)
{
    // HandEditedPictures is left empty here; a caller that has hand-edited HTML fills it in
    // itself.
    PageCheckOptions options;
    options.Style = style;
    options.HtmlFolder = std::move(htmlFolder);
    options.HandEdited = handEdited;
    options.MaxPictureSize = MaxPictureSizeSetting();
    options.Measure = MeasurePictureFiles();
    return options;
}

std::vector<PageFinding> CheckPage(const Page& page, const PageCheckOptions& options)
{
    return Checker(page, options).Run();
}

void ApplyColourFix(TStyleChunk& style, const PageFinding& finding)
{
    // Any other finding leaves the style as it is. Only the colour named by finding.Colour
    // changes, and Block is not read.
    if (finding.Action != FindingAction::FixColour) return;
    switch (finding.Colour) {
    case StyleColour::Text: style.DocTextColour = finding.Suggested; break;
    case StyleColour::Link: style.StandardLinkColour = finding.Suggested; break;
    case StyleColour::VisitedLink: style.VisitedLinkColour = finding.Suggested; break;
    case StyleColour::ActiveLink: style.ActiveLinkColour = finding.Suggested; break;
    }
}

bool HasErrors(const std::vector<PageFinding>& findings)
{
    return std::any_of(findings.begin(), findings.end(),
                       [](const PageFinding& f) { return f.Level == FindingLevel::Error; });
}

std::string FindingLevelWord(FindingLevel level)
{
    switch (level) {
    case FindingLevel::Error: return "Error";
    case FindingLevel::Warning: return "Warning";
    default: return "Note";
    }
}

TStyleChunk BrowserDefaultColours()
{
    TStyleChunk colours;
    colours.BackColour = 0xFFFFFF;
    colours.DocTextColour = 0x000000;
    colours.StandardLinkColour = 0xEE0000; // #0000EE
    colours.VisitedLinkColour = 0x8B1A55;  // #551A8B
    colours.ActiveLinkColour = 0x0000FF;   // #FF0000
    return colours;
}

} // namespace vantor
