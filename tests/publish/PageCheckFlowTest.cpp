// The page check as the user meets it: when the list opens, what it offers, and where each of
// its buttons leads, with the window stood in for by a host that records what it was asked.
#include "publish/PageCheckFlow.h"

#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vantor {
namespace {

using Kind = FindingsChoice::Kind;

// The text "about RULE" lets tests recognise a finding's entry in a list. A block of -1 means the
// finding has no block.
PageFinding finding(FindingLevel level, std::string rule, FindingAction action = FindingAction::None, int block = -1)
{
    PageFinding f;
    f.Level = level;
    f.Rule = rule;
    f.Text = "about " + rule;
    f.Action = action;
    f.Block = block;
    return f;
}

// The image-alt error points at block 2, so a Go to block choice on it records 2 in Host::visited.
const PageFinding kNoAlt = finding(FindingLevel::Error, "image-alt", FindingAction::GoToBlock, 2);
const PageFinding kGreyText = finding(FindingLevel::Error, "contrast", FindingAction::FixColour);
const PageFinding kRedActive = finding(FindingLevel::Warning, "contrast-active", FindingAction::FixColour);
const PageFinding kPicture = finding(FindingLevel::Note, "background-picture");
const PageFinding kLargePhoto = finding(FindingLevel::Warning, "picture-size", FindingAction::PreparePicture, 3);

// The window: the page's findings; a fix takes its finding away.
class Host : public PageCheckHost {
public:
    std::vector<PageFinding> findings;
    // When this is false, both FixColour and PreparePicture report failure and leave the findings
    // unchanged.
    bool fixWorks = true;
    // Fixes and prepared pictures both land here, because PreparePicture calls FixColour.
    std::vector<std::string> fixed; // the rules of the findings fixed or prepared
    std::vector<int> visited;

    // Each check returns the findings as they stand now, so a check run after a fix no longer sees
    // what the fix removed.
    std::vector<PageFinding> CheckThePage() override { return findings; }
    void GoToBlock(const PageFinding& f) override { visited.push_back(f.Block); }
    bool FixColour(const PageFinding& f) override
    {
        if (!fixWorks) return false;
        fixed.push_back(f.Rule);
        // Every finding with the fixed rule is removed, not just the one chosen.
        std::erase_if(findings, [&](const PageFinding& g) { return g.Rule == f.Rule; });
        return true;
    }
    bool PreparePicture(const PageFinding& f) override { return FixColour(f); }
};

TEST(PageCheckFlow, WhenTheListOpensAndWhereItsButtonsLead)
{
    // Each case gives the findings and occasion, the scripted list choices and question answers in
    // order, and whether fixes work. It then gives the expected outcome: whether the page goes
    // out, how many lists were shown, which rules were fixed and which blocks were visited. For
    // example, in "on request a fix shows the list again" the choice Act 0 fixes "contrast", the
    // second list holds only the image-alt error, and Act 0 there visits its block 2.
    const struct {
        const char* what;
        std::vector<PageFinding> findings;
        CheckOccasion occasion;
        std::vector<FindingsChoice> choices;
        std::vector<Answer> answers;
        bool fixWorks;
        bool goesOut;
        int lists;
        std::vector<std::string> fixed;
        std::vector<int> visited;
    } cases[] = {
        {"nothing found: the page goes out unasked", {}, CheckOccasion::BeforeSending, {}, {}, true, true, 0, {}, {}},
        {"notes alone do not hold the page", {kPicture}, CheckOccasion::BeforeSending, {}, {}, true, true, 0, {}, {}},
        {"Send anyway", {kNoAlt, kPicture}, CheckOccasion::BeforeSending, {{Kind::GoOn}}, {}, true, true, 1, {}, {}},
        {"Cancel", {kNoAlt}, CheckOccasion::BeforeSending, {{Kind::Close}}, {}, true, false, 1, {}, {}},
        {"Go to block leaves for the block", {kGreyText, kNoAlt}, CheckOccasion::BeforeSending, {{Kind::Act, 1}}, {},
         true, false, 1, {}, {2}},
        {"a fix, then the list with what is left", {kGreyText, kRedActive}, CheckOccasion::BeforeSending,
         {{Kind::Act, 0}, {Kind::Close}}, {}, true, false, 2, {"contrast"}, {}},
        {"fixes that leave nothing ask to send: yes", {kGreyText}, CheckOccasion::BeforeSending, {{Kind::Act, 0}},
         {Answer::Yes}, true, true, 1, {"contrast"}, {}},
        {"fixes that leave nothing ask to send: no", {kGreyText}, CheckOccasion::BeforeSending, {{Kind::Act, 0}},
         {Answer::No}, true, false, 1, {"contrast"}, {}},
        {"Prepare now, then the list with what is left", {kLargePhoto, kRedActive}, CheckOccasion::BeforeSending,
         {{Kind::Act, 0}, {Kind::GoOn}}, {}, true, true, 2, {"picture-size"}, {}},
        {"a picture that could not be prepared stops", {kLargePhoto}, CheckOccasion::BeforeSending, {{Kind::Act, 0}},
         {}, false, false, 1, {}, {}},
        {"a fix that could not be made stops", {kGreyText}, CheckOccasion::BeforeSending, {{Kind::Act, 0}}, {}, false,
         false, 1, {}, {}},
        {"on request the page never goes out", {kGreyText}, CheckOccasion::OnRequest, {{Kind::GoOn}}, {}, true, false,
         1, {}, {}},
        {"on request a fix shows the list again", {kGreyText, kNoAlt}, CheckOccasion::OnRequest,
         {{Kind::Act, 0}, {Kind::Act, 0}}, {}, true, false, 2, {"contrast"}, {2}},
        {"an entry without a button does nothing", {finding(FindingLevel::Warning, "x")}, CheckOccasion::BeforeSending,
         {{Kind::Act, 0}}, {}, true, false, 1, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Host host;
        host.findings = c.findings;
        host.fixWorks = c.fixWorks;
        ScriptedDialogs dialogs;
        dialogs.findingChoices.assign(c.choices.begin(), c.choices.end());
        dialogs.answers.assign(c.answers.begin(), c.answers.end());
        // RunPageCheck's result says whether the page may go out.
        EXPECT_EQ(RunPageCheck(host, dialogs, c.occasion), c.goesOut);
        EXPECT_EQ(static_cast<int>(dialogs.findingLists.size()), c.lists);
        EXPECT_EQ(host.fixed, c.fixed);
        EXPECT_EQ(host.visited, c.visited);
        // No message is expected other than the questions that the scripted answers reply to.
        EXPECT_EQ(dialogs.messages.size(), c.answers.size());
        // In the cases where two lists are shown, the rule of the first fix must not appear among
        // the second list's texts.
        if (c.lists == 2) { // the fixed finding is gone from the second list
            const auto& second = dialogs.findingLists[1].Entries;
            EXPECT_TRUE(std::none_of(second.begin(), second.end(),
                                     [&](const FindingsEntry& e) { return e.Text == "about " + c.fixed.at(0); }));
        }
    }
}

// When a check on request finds only notes, no list opens. An information message says there is
// nothing to fix and appends each note's text after a blank line.
TEST(PageCheckFlow, OnRequestNothingToFixIsSaidWithTheNotes)
{
    Host host;
    host.findings = {kPicture};
    ScriptedDialogs dialogs;
    EXPECT_FALSE(RunPageCheck(host, dialogs, CheckOccasion::OnRequest));
    EXPECT_TRUE(dialogs.findingLists.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "The page check found nothing to fix on this page.\n\nabout background-picture");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);
}

TEST(PageCheckFlow, TheListSaysWhatWasFoundAndOffersWhatCanBeDone)
{
    const std::vector<PageFinding> findings = {kNoAlt, kGreyText, kRedActive, kLargePhoto,
                                               finding(FindingLevel::Warning, "x"), kPicture};
    // The intro counts errors and warnings but not notes. Here there are 2 errors (kNoAlt,
    // kGreyText) and 3 warnings (kRedActive, kLargePhoto, "x"), with kPicture left out of the
    // counts.
    const FindingsRequest before = FindingsListOf(findings, CheckOccasion::BeforeSending);
    EXPECT_EQ(before.Caption, "Check the Page");
    EXPECT_EQ(before.Intro, "Before your page goes out: the page check found 2 errors and 3 warnings. Fix what you "
                            "can, or send the page as it is.");
    EXPECT_EQ(before.GoOn, "Send anyway");
    EXPECT_EQ(before.Close, "Cancel");
    // The entries keep the findings' order. Each entry's icon and level word come from its level,
    // and its button label from its action: GoToBlock gives "Go to block", FixColour gives "Fix",
    // PreparePicture gives "Prepare now", and no action gives an empty label.
    const struct {
        MessageIcon icon;
        const char* level;
        const char* action;
    } expected[] = {{MessageIcon::Error, "Error", "Go to block"},
                    {MessageIcon::Error, "Error", "Fix"},
                    {MessageIcon::Warning, "Warning", "Fix"},
                    {MessageIcon::Warning, "Warning", "Prepare now"},
                    {MessageIcon::Warning, "Warning", ""},
                    {MessageIcon::Information, "Note", ""}};
    ASSERT_EQ(before.Entries.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(before.Entries[i].Icon, expected[i].icon) << i;
        EXPECT_EQ(before.Entries[i].Level, expected[i].level) << i;
        EXPECT_EQ(before.Entries[i].Action, expected[i].action) << i;
        EXPECT_EQ(before.Entries[i].Text, findings[i].Text) << i;
    }

    // On request there is no button for going on, the closing button reads "Close", and a single
    // finding takes the singular "1 warning" or "1 error".
    const FindingsRequest asked = FindingsListOf({kRedActive}, CheckOccasion::OnRequest);
    EXPECT_EQ(asked.Intro, "The page check found 1 warning.");
    EXPECT_EQ(asked.GoOn, "");
    EXPECT_EQ(asked.Close, "Close");
    EXPECT_EQ(FindingsListOf({kNoAlt}, CheckOccasion::OnRequest).Intro, "The page check found 1 error.");
}

} // namespace
} // namespace vantor
