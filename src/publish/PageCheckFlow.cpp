/*
 * Runs the page check as a dialog loop: the page is checked, its findings are shown, and the
 * chosen action is carried out through the PageCheckHost before the page is checked again. The
 * loop ends when only notes are left, or when the user goes on, closes the list, goes to a block,
 * or an action fails. Before sending, the result says whether the page should go out.
 * FindingsListOf builds the list in findings order, so the chosen entry's index points straight
 * into the findings.
 */
#include "publish/PageCheckFlow.h"

#include <algorithm>

namespace vantor {

namespace {

constexpr const char* kCaption = "Check the Page";

std::string Counted(int count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "2 errors and 1 warning"
std::string Summary(const std::vector<PageFinding>& findings)
{
    // Notes are not counted. Callers pass findings that have at least one error or warning, so the
    // result is never "0 warnings".
    const auto count = [&](FindingLevel level) {
        return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                              [level](const PageFinding& f) { return f.Level == level; }));
    };
    const int errors = count(FindingLevel::Error);
    const int warnings = count(FindingLevel::Warning);
    // Counted picks the singular only for exactly one, so 2 errors and 1 warning read "2 errors
    // and 1 warning".
    if (errors && warnings) return Counted(errors, "error", "errors") + " and " + Counted(warnings, "warning", "warnings");
    if (errors) return Counted(errors, "error", "errors");
    return Counted(warnings, "warning", "warnings");
}

MessageIcon IconOf(FindingLevel level)
{
    switch (level) {
    case FindingLevel::Error: return MessageIcon::Error;
    case FindingLevel::Warning: return MessageIcon::Warning;
    default: return MessageIcon::Information;
    }
}

std::string ActionLabel(FindingAction action)
{
    switch (action) {
    case FindingAction::GoToBlock: return "Go to block";
    case FindingAction::FixColour: return "Fix";
    case FindingAction::PreparePicture: return "Prepare now";
    default: return {};
    }
}

// The notes of a check that found nothing to fix, one a paragraph.
std::string NothingToFix(const std::vector<PageFinding>& findings)
{
    // Only notes can be left at this point; each one becomes its own paragraph under the opening
    // line.
    std::string text = "The page check found nothing to fix on this page.";
    for (const PageFinding& finding : findings)
        if (finding.Level == FindingLevel::Note) text += "\n\n" + finding.Text;
    return text;
}

bool SendNowAfterFixes(UserDialogs& dialogs)
{
    return dialogs.Message({MessageIcon::Question, "Nothing is left to fix. Send the page now?",
                            Answer::Yes | Answer::No, kCaption}) == Answer::Yes;
}

} // namespace

bool NeedsAttention(const std::vector<PageFinding>& findings)
{
    return std::any_of(findings.begin(), findings.end(),
                       [](const PageFinding& f) { return f.Level != FindingLevel::Note; });
}

FindingsRequest FindingsListOf(const std::vector<PageFinding>& findings, CheckOccasion occasion)
{
    FindingsRequest request;
    request.Caption = kCaption;
    // Only before sending does the list get the "Send anyway" and "Cancel" labels; otherwise the
    // dialog's own defaults stay.
    if (occasion == CheckOccasion::BeforeSending) {
        request.Intro = "Before your page goes out: the page check found " + Summary(findings) +
                        ". Fix what you can, or send the page as it is.";
        request.GoOn = "Send anyway";
        request.Close = "Cancel";
    } else {
        request.Intro = "The page check found " + Summary(findings) + ".";
    }
    for (const PageFinding& finding : findings)
        request.Entries.push_back({IconOf(finding.Level), FindingLevelWord(finding.Level), finding.Text,
                                   ActionLabel(finding.Action)});
    return request;
}

bool RunPageCheck(PageCheckHost& host, UserDialogs& dialogs, CheckOccasion occasion)
{
    const bool sending = occasion == CheckOccasion::BeforeSending;
    bool fixed = false;
    for (;;) {
        const std::vector<PageFinding> findings = host.CheckThePage();
        if (!NeedsAttention(findings)) {
            // If nothing was fixed, a clean page is sent without asking. After a fix the user
            // confirms first, because the page has changed since they chose to send.
            if (sending) return !fixed || SendNowAfterFixes(dialogs);
            dialogs.Message({MessageIcon::Information, NothingToFix(findings), Answer::Ok, kCaption});
            return false;
        }
        const FindingsChoice choice = dialogs.ShowFindings(FindingsListOf(findings, occasion));
        // Going on means sending anyway when sending, and has no further effect otherwise.
        if (choice.Choice == FindingsChoice::Kind::GoOn) return sending;
        // Closing the list, or an entry index outside the findings, ends the check without
        // sending.
        if (choice.Choice != FindingsChoice::Kind::Act || choice.Entry < 0 ||
            choice.Entry >= static_cast<int>(findings.size()))
            return false;
        const PageFinding& finding = findings[static_cast<std::size_t>(choice.Entry)];
        // Going to a block leaves the check, because the user will edit the page in the block's
        // panel.
        if (finding.Action == FindingAction::GoToBlock) {
            host.GoToBlock(finding);
            return false;
        }
        // A finding with no action, or an action the host could not carry out, ends the check. A
        // successful fix loops back, so the page is checked again and the list shows what is left.
        const bool done = finding.Action == FindingAction::FixColour        ? host.FixColour(finding)
                          : finding.Action == FindingAction::PreparePicture ? host.PreparePicture(finding)
                                                                             : false;
        if (!done) return false;
        fixed = true;
    }
}

} // namespace vantor
