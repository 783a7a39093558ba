/*
 * Tests CheckPage, which looks at a page's blocks, the style's colours against its background, and
 * its pictures, and reports each finding with a rule, level, block index, action and text. Each
 * test builds a Page from block records and sets PageCheckOptions: a style pointer, the HTML
 * folder, and a Measure callback that returns picture facts in place of reading the files. Small
 * helpers build image, link and heading blocks, and reduce findings to rule/level/block triples
 * for comparison. Further tests cover the exact wording of findings, ApplyColourFix undoing colour
 * findings, pictures checked only once, and the largest-picture-size setting.
 */
#include "publish/PageCheck.h"

#include "styles/Contrast.h"
#include "core/Colours.h"
#include "TempSettings.h"
#include "core/uRegistry.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

namespace vantor {
namespace {

// This wraps any block record in the chunk type that Page::AppendBlock takes.
template <class Record>
TWebChunk chunkOf(Record record) { return TWebChunk(BlockRecord(std::move(record))); }

TBlockImage image(std::string file, std::string alt, bool decorative = false)
{
    TBlockImage b;
    b.FileName = std::move(file);
    b.AltText = std::move(alt);
    b.Decorative = decorative;
    return b;
}

TBlockLink link(std::string text) { return TBlockLink{"", "page.html", std::move(text), "", kAlignNone, false}; }
// The level is the character '1' to '6', so '1' selects "1 (Largest)". These size texts are what
// the heading rules compare.
TBlockHeading heading(char level, std::string text = "H")
{
    static const char* const sizes[] = {"1 (Largest)", "2 (Larger)", "3 (Large)", "4 (Small)", "5 (Smaller)", "6 (Smallest)"};
    return TBlockHeading{sizes[level - '1'], std::move(text), kAlignNone, false};
}

// Starting from the browser colours with a darker active link gives a style that raises no colour
// findings. This leaves only the rule a test is looking at.
TStyleChunk readableStyle()
{
    TStyleChunk style = BrowserDefaultColours();
    style.Name = "Plain";
    style.ActiveLinkColour = 0x0000C0; // a darker red that reads on white
    return style;
}

// The rules of one finding per page, with its level and block.
struct Seen {
    std::string rule;
    FindingLevel level;
    int block;
    // The defaulted equality lets EXPECT_EQ compare whole vectors of these triples.
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> seen(const std::vector<PageFinding>& findings)
{
    std::vector<Seen> out;
    for (const PageFinding& f : findings) out.push_back({f.Rule, f.Level, f.Block});
    return out;
}

// This makes gtest print a failing entry as "rule/level/block", with the level in
// FindingLevelWord's form.
std::ostream& operator<<(std::ostream& os, const Seen& s)
{
    return os << s.rule << '/' << FindingLevelWord(s.level) << '/' << s.block;
}

TEST(PageCheck, BlockRules)
{
    using L = FindingLevel;
    struct Case {
        const char* what;
        std::vector<BlockRecord> blocks;
        std::vector<Seen> expected;
    };
    // The block index counts from 0 across all blocks. Alt text made only of spaces counts as
    // missing, and a mail link with text " " has no text. "Click here", "here.", "More", "LINK"
    // and "this" say nothing regardless of case and a final full stop, while "more news" passes.
    // In the sizes 1, 3, 4, 6, the steps 1 to 3 and 4 to 6 skip a size and flag blocks 1 and 3,
    // while rising any number of sizes is fine.
    const Case cases[] = {
        {"a described picture and a decoration", {image("a.gif", "A cat"), image("b.gif", "", true)}, {}},
        {"a picture without description", {TBlockPara{}, image("a.gif", "  ")}, {{"image-alt", L::Error, 1}}},
        {"links without text", {link(""), TBlockEmail{"Mail", "me@x.example", " ", "", kAlignNone, false}},
         {{"link-text", L::Error, 0}, {"link-text", L::Error, 1}}},
        {"link texts that say nothing",
         {link("Click here"), link("here."), link("More"), link("LINK"), link("this"), link("more news")},
         {{"vague-link-text", L::Warning, 0}, {"vague-link-text", L::Warning, 1}, {"vague-link-text", L::Warning, 2},
          {"vague-link-text", L::Warning, 3}, {"vague-link-text", L::Warning, 4}}},
        {"headings in order", {heading('1'), heading('2'), heading('3'), heading('2'), heading('2'), heading('1')}, {}},
        {"a heading two sizes below the one before", {heading('1'), heading('3'), heading('4'), heading('6')},
         {{"heading-order", L::Warning, 1}, {"heading-order", L::Warning, 3}}},
        {"a first heading that is not the largest", {heading('2'), TBlockPara{}, heading('1')},
         {{"first-heading", L::Warning, 0}}},
        {"a heading size outside the list counts for nothing", {TBlockHeading{"\xC3\xA9", "x", 0, false}, heading('1')}, {}},
    };
    const TStyleChunk style = readableStyle();
    for (const Case& c : cases) {
        Page page;
        for (const BlockRecord& record : c.blocks) page.AppendBlock(TWebChunk(record));
        PageCheckOptions options;
        options.Style = &style;
        const auto findings = CheckPage(page, options);
        EXPECT_EQ(seen(findings), c.expected) << c.what;
        for (const PageFinding& f : findings) EXPECT_EQ(f.Action, FindingAction::GoToBlock) << c.what;
        // Within each case every expected finding has the same level, so the first one decides
        // whether HasErrors should be true.
        EXPECT_EQ(HasErrors(findings), !c.expected.empty() && c.expected.front().level == L::Error) << c.what;
    }
}

TEST(PageCheck, TheExactTextsOfTheBlockFindings)
{
    Page page;
    page.AppendBlock(chunkOf(image("graphics\\photo.jpg", "")));
    page.AppendBlock(chunkOf(link("click here")));
    page.AppendBlock(chunkOf(heading('1', "Welcome")));
    page.AppendBlock(chunkOf(heading('3', "Things I Like")));
    const TStyleChunk style = readableStyle();
    PageCheckOptions options;
    options.Style = &style;
    options.HandEdited = true;
    // The texts number blocks from 1, so block index 3 reads "Block 4". The "Welcome" heading
    // raises nothing. HandEdited adds a note after the block findings.
    const auto findings = CheckPage(page, options);
    ASSERT_EQ(findings.size(), 4u);
    EXPECT_EQ(findings[0].Text, "Block 1 (Image): the picture \"graphics\\photo.jpg\" has no text description, so "
                                "visitors who cannot see it learn nothing of it. Type one under \"Text description of "
                                "the image\", or tick \"This picture is only decoration\".");
    EXPECT_EQ(findings[1].Text, "Block 2 (Link): the link text \"click here\" does not say where the link goes. Say "
                                "what visitors will find there, for example the page's name.");
    EXPECT_EQ(findings[2].Text, "Block 4 (Heading): the heading \"Things I Like\" is size 3 after a size 1 heading, "
                                "more than one size smaller. Use size 2, so that the page's outline has no gaps.");
    EXPECT_EQ(findings[3].Text, "The page's HTML was changed by hand: the check looked at its blocks and style, not "
                                "at the hand edits.");
    EXPECT_EQ(findings[3].Level, FindingLevel::Note);
}

TEST(PageCheck, ColoursAgainstTheBackground)
{
    Page page;
    TStyleChunk grey;
    grey.Name = "Grey";
    grey.BackColour = 0xC0C0C0;
    // Text on this background is an error below 4.5:1. The active-link colour only draws a
    // warning.
    grey.DocTextColour = 0x808080;      // 2.17:1: an error
    grey.StandardLinkColour = 0x000000; // passes
    grey.VisitedLinkColour = 0x000000;
    grey.ActiveLinkColour = 0x0000FF;   // red on silver: a warning
    PageCheckOptions options;
    options.Style = &grey;
    auto findings = CheckPage(page, options);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].Level, FindingLevel::Error);
    EXPECT_EQ(findings[0].Action, FindingAction::FixColour);
    EXPECT_EQ(findings[0].Colour, StyleColour::Text);
    // The suggested replacement must itself reach 4.5:1 against the same background.
    EXPECT_GE(ContrastRatio(findings[0].Suggested, grey.BackColour), 4.5);
    EXPECT_EQ(findings[0].Text, "Style \"Grey\": the text colour #808080 on the background #C0C0C0 has a contrast of "
                                "2.17:1; text needs at least 4.5:1 to read well. The nearest colour of the same hue "
                                "that does: #" + ColourToHTML(findings[0].Suggested) + ".");
    EXPECT_EQ(findings[1].Level, FindingLevel::Warning);
    EXPECT_EQ(findings[1].Colour, StyleColour::ActiveLink);
    EXPECT_TRUE(HasErrors(findings));

    // Their one-click fixes leave nothing to find, and touch no other colour.
    TStyleChunk fixed = grey;
    // Each fix writes the finding's Suggested value into the one colour it names. Running the
    // check again on the fixed style must find nothing.
    for (const PageFinding& f : findings) ApplyColourFix(fixed, f);
    EXPECT_EQ(fixed.DocTextColour, findings[0].Suggested);
    EXPECT_EQ(fixed.ActiveLinkColour, findings[1].Suggested);
    EXPECT_EQ(fixed.StandardLinkColour, grey.StandardLinkColour);
    options.Style = &fixed;
    EXPECT_TRUE(CheckPage(page, options).empty());
    options.Style = &grey;

    // A background picture adds a note to check by eye.
    grey.DocTextColour = 0;
    grey.BackImage = "backgrnd\\clouds.jpg";
    findings = CheckPage(page, options);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[1].Rule, "background-picture");
    EXPECT_EQ(findings[1].Level, FindingLevel::Note);

    // Without a style the browsers' colours count: only their active-link red, 4:1 on white.
    options.Style = nullptr;
    findings = CheckPage(page, options);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].Level, FindingLevel::Warning);
    EXPECT_EQ(findings[0].Action, FindingAction::None);
    EXPECT_EQ(findings[0].Text, "Without a style, browsers show the active-link colour as #FF0000 on #FFFFFF: a "
                                "contrast of 4:1, below 4.5:1. Choose a style whose colours read well.");
}

TEST(PageCheck, PicturesThatAreSlowOnPhonesOrShowWhereTheyWereTaken)
{
    QTemporaryDir dir;
    const std::string site = dir.path().toStdString();
    std::filesystem::create_directories(site + "/graphics");
    for (const char* name : {"big.jpg", "heavy.jpg", "gps.jpg", "fine.jpg"}) std::ofstream(site + "/graphics/" + name) << "x";
    Page page;
    for (const char* name : {"graphics/big.jpg", "Graphics\\HEAVY.jpg", "graphics/gps.jpg", "graphics/fine.jpg",
                             "graphics/missing.jpg", "http://elsewhere.example/a.jpg"})
        page.AppendBlock(chunkOf(image(name, "described")));
    const TStyleChunk style = readableStyle();
    PageCheckOptions options;
    options.Style = &style;
    options.HtmlFolder = site;
    // Measure stands in for reading the picture files and decides their facts by file name.
    // Pictures at exactly 1600 pixels and exactly kMaxPictureBytes raise nothing, so both limits
    // allow equality. The block written "Graphics\\HEAVY.jpg" is flagged, so Measure received the
    // path with the on-disk name "heavy.jpg".
    options.Measure = [](const std::string& path) -> std::optional<PictureFacts> {
        const std::string name = std::filesystem::path(path).filename().string();
        if (name == "big.jpg") return PictureFacts{3000, 1200, 800000, false};
        if (name == "heavy.jpg") return PictureFacts{1600, 1600, kMaxPictureBytes + 1, false};
        if (name == "gps.jpg") return PictureFacts{100, 100, 1000, true};
        return PictureFacts{1600, 900, kMaxPictureBytes, false};
    };
    const auto findings = CheckPage(page, options);
    EXPECT_EQ(seen(findings), (std::vector<Seen>{{"picture-size", FindingLevel::Warning, 0},
                                                 {"picture-bytes", FindingLevel::Warning, 1},
                                                 {"picture-location", FindingLevel::Warning, 2}}));
    for (const PageFinding& f : findings) EXPECT_EQ(f.Action, FindingAction::PreparePicture) << f.Rule;
    EXPECT_EQ(findings[0].Text, "Block 1 (Image): the picture \"graphics/big.jpg\" is 3000 x 1200 pixels, more than "
                                "1600 on its longer side: slow on phones.");
    EXPECT_EQ(findings[1].Text, "Block 2 (Image): the picture \"Graphics\\HEAVY.jpg\" is 1.0 MB, more than 1 MB: slow "
                                "on phones.");
    // Each picture finding offers PreparePicture. None of them counts as an error.
    EXPECT_EQ(findings[2].Text, "Block 3 (Image): the picture \"graphics/gps.jpg\" shows where it was taken: it "
                                "carries the position of the place.");
    EXPECT_FALSE(HasErrors(findings));

    // Raising the limit to 4000 clears the 3000-pixel picture, leaving the bytes and location
    // findings.
    options.MaxPictureSize = 4000;
    EXPECT_EQ(CheckPage(page, options).size(), 2u);
}

TEST(PageCheck, TheStylesBackgroundAndPicturesNamedOnlyByHandAreLookedAtOnce)
{
    QTemporaryDir dir;
    const std::string site = dir.path().toStdString();
    std::filesystem::create_directories(site + "/graphics");
    std::filesystem::create_directories(site + "/backgrnd");
    for (const char* name : {"backgrnd/sky.jpg", "graphics/shown.jpg", "graphics/hand.jpg"})
        std::ofstream(site + "/" + name) << "x";
    Page page;
    page.AppendBlock(chunkOf(image("graphics/shown.jpg", "described")));
    TStyleChunk style = readableStyle();
    style.BackImage = "backgrnd\\sky.jpg";
    PageCheckOptions options;
    options.Style = &style;
    options.HtmlFolder = site;
    // The hand-named list repeats "graphics/hand.jpg" and includes both the block's picture and
    // the style's background, written with "/". Every picture still gets exactly one picture-size
    // finding. The block's picture is tied to block 0; the background keeps the style's own
    // spelling; both the background and hand.jpg carry block -1.
    options.HandEditedPictures = {"graphics/shown.jpg", "graphics/hand.jpg", "backgrnd/sky.jpg", "graphics/hand.jpg"};
    options.Measure = [](const std::string&) -> std::optional<PictureFacts> {
        return PictureFacts{2000, 1000, 5000, true};
    };
    const auto findings = CheckPage(page, options);
    std::vector<std::pair<std::string, int>> pictures; // the finding's picture and block
    for (const PageFinding& f : findings)
        if (f.Rule == "picture-size") pictures.emplace_back(f.Picture, f.Block);
    EXPECT_EQ(pictures, (std::vector<std::pair<std::string, int>>{
                            {"graphics/shown.jpg", 0}, {"backgrnd\\sky.jpg", -1}, {"graphics/hand.jpg", -1}}));
    for (const PageFinding& f : findings) {
        // rfind with position 0 is a prefix test, used here to select every rule that starts with
        // "picture-".
        if (f.Rule.rfind("picture-", 0) == 0) {
            EXPECT_EQ(f.Action, FindingAction::PreparePicture) << f.Text;
        }
    }
    const auto textOf = [&](const std::string& rule, const std::string& start) {
        for (const PageFinding& f : findings)
            if (f.Rule == rule && f.Text.rfind(start, 0) == 0) return f.Text;
        return std::string();
    };
    EXPECT_EQ(textOf("picture-size", "Style"), "Style \"Plain\": the background picture \"backgrnd\\sky.jpg\" is 2000 x "
                                               "1000 pixels, more than 1600 on its longer side: slow on phones.");
    EXPECT_EQ(textOf("picture-location", "The picture"),
              "The picture \"graphics/hand.jpg\", named in the page's HTML by hand, shows where it was taken: it "
              "carries the position of the place.");
}

TEST(PageCheck, APictureThatSeveralBlocksShowIsReadOnce)
{
    QTemporaryDir dir;
    const std::string site = dir.path().toStdString();
    std::filesystem::create_directories(site + "/graphics");
    std::ofstream(site + "/graphics/dot.gif") << "x";
    Page page;
    // These three spellings name one file. Each block gets its own finding, while Measure runs
    // only once.
    for (const char* name : {"graphics/dot.gif", "Graphics\\DOT.gif", "./graphics/dot.gif"})
        page.AppendBlock(chunkOf(image(name, "described")));
    const TStyleChunk style = readableStyle();
    PageCheckOptions options;
    options.Style = &style;
    options.HtmlFolder = site;
    int reads = 0;
    options.Measure = [&reads](const std::string&) -> std::optional<PictureFacts> {
        ++reads;
        return PictureFacts{2000, 20, 100, false};
    };
    const auto findings = CheckPage(page, options);
    EXPECT_EQ(seen(findings), (std::vector<Seen>{{"picture-size", FindingLevel::Warning, 0},
                                                 {"picture-size", FindingLevel::Warning, 1},
                                                 {"picture-size", FindingLevel::Warning, 2}}));
    EXPECT_EQ(reads, 1);
}

TEST(PageCheck, TheLargestPictureSizeComesFromTheSettings)
{
    TempSettings settings;
    EXPECT_EQ(MaxPictureSizeSetting(), 1600);
    // "2048" is taken as it is. The too-small "8", the word "big" and an empty value all fall back
    // to 1600.
    for (const auto& [text, size] : std::vector<std::pair<const char*, int>>{{"2048", 2048}, {"8", 1600}, {"big", 1600}, {"", 1600}}) {
        WriteSetting(kGeneralSection, "MaxPictureSize", text);
        EXPECT_EQ(MaxPictureSizeSetting(), size) << text;
    }
}

} // namespace
} // namespace vantor
