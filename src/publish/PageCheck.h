#pragma once
// The check of a page before it goes out, on its blocks and its style (never on parsed HTML):
// pictures without a text description, links without text or with text that says nothing,
// headings out of order, colours that are hard to read, and pictures that are slow on phones
// or show where they were taken.

#include "images/PictureSettings.h"
#include "model/Page.h"
#include "styles/StyleList.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantor {

enum class FindingLevel { Error, Warning, Note };

// What the user can do about a finding from the list of findings.
enum class FindingAction {
    None,
    GoToBlock, // open the block's panel
    FixColour, // take the suggested colour into the style (the style wizard's one-click fix)
    PreparePicture, // make the picture ready for the web in the site folder
};

// The colours of a style that text and links are shown in.
enum class StyleColour { Text, Link, VisitedLink, ActiveLink };

struct PageFinding {
    FindingLevel Level = FindingLevel::Warning;
    std::string Rule; // a short name that stays the same: "image-alt", "contrast", ...
    std::string Text; // the sentence the user reads
    int Block = -1;   // the block's position on the page, -1 for the page or its style
    FindingAction Action = FindingAction::None;
    // For FixColour: which colour of the style, and the nearest colour of the same hue that
    // reads well on the style's background.
    StyleColour Colour = StyleColour::Text;
    TColor Suggested = 0;
    // For the pictures' findings: the picture's name below the site folder, as the page names it.
    std::string Picture;
};

struct PictureFacts {
    int Width = 0;
    int Height = 0;
    std::uintmax_t Bytes = 0;
    bool Location = false; // carries the place where it was taken
};

// Measures a picture file; nothing when it cannot be read.
using PictureMeasure = std::function<std::optional<PictureFacts>(const std::string& path)>;
// Measures with the image library, the file's size and its Exif data.
PictureMeasure MeasurePictureFiles();

inline constexpr std::uintmax_t kMaxPictureBytes = 1024 * 1024;

struct PageCheckOptions {
    const TStyleChunk* Style = nullptr; // null for "[None]": the browsers' colours
    std::string HtmlFolder;             // where the page's pictures are found
    bool HandEdited = false;            // the HTML was changed by hand and the change accepted
    int MaxPictureSize = kDefaultMaxPictureSize;
    PictureMeasure Measure;             // empty: pictures are not looked at
    // Pictures of the site folder that the page's hand-edited HTML names beyond its Image blocks
    // (the style's background picture is looked at anyway).
    std::vector<std::string> HandEditedPictures;
};

// How the program and vantor-page check a page: with `style`, the pictures of `htmlFolder`
// measured, the setting "MaxPictureSize".
PageCheckOptions CheckOptionsFor(const TStyleChunk* style, std::string htmlFolder, bool handEdited = false);

// The findings in page order, errors before warnings before notes.
std::vector<PageFinding> CheckPage(const Page& page, const PageCheckOptions& options);

// A FixColour finding's one-click fix: its colour of `style` becomes the suggested one.
void ApplyColourFix(TStyleChunk& style, const PageFinding& finding);

bool HasErrors(const std::vector<PageFinding>& findings);
// "Error", "Warning" or "Note".
std::string FindingLevelWord(FindingLevel level);
// The browsers' colours of a page without a style: text #000000, link #0000EE, visited #551A8B,
// active #FF0000, on #FFFFFF.
TStyleChunk BrowserDefaultColours();

} // namespace vantor
