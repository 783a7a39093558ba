#pragma once
// The page check as the user meets it: before the page goes out (the flashing page clicked) and
// on request (the menu). What the check found is listed with "Go to block", "Fix" or "Prepare
// now" beside each finding that can be acted on; before sending also "Send anyway". Errors and
// warnings open the list; notes only go along with them. Fix changes the style, Prepare now the
// picture, and the list comes back with what is left.

#include "publish/PageCheck.h"
#include "core/UserDialogs.h"

#include <vector>

namespace vantor {

enum class CheckOccasion { BeforeSending, OnRequest };

// What the check asks of the window.
class PageCheckHost {
public:
    virtual ~PageCheckHost() = default;
    // The findings of the open page with its style, as they are now.
    virtual std::vector<PageFinding> CheckThePage() = 0;
    // The Build screen with the finding's block selected and its panel shown.
    virtual void GoToBlock(const PageFinding& finding) = 0;
    // Puts the finding's suggested colour into the page's style; false when the style could not
    // be changed (the user was told why).
    virtual bool FixColour(const PageFinding& finding) = 0;
    // Prepares the finding's picture in the site folder, and the size of every block showing it
    // follows; false when it could not be done (the user was told why).
    virtual bool PreparePicture(const PageFinding& finding) = 0;
};

// Errors or warnings: what opens the list.
bool NeedsAttention(const std::vector<PageFinding>& findings);

// The list as the window shows it.
FindingsRequest FindingsListOf(const std::vector<PageFinding>& findings, CheckOccasion occasion);

// Runs the check and the list until the user goes on, closes it or leaves for a block. Returns
// true when the page is to go out: before sending with nothing to look at, after "Send anyway",
// or after fixes left nothing and the user said yes. On request it always returns false.
bool RunPageCheck(PageCheckHost& host, UserDialogs& dialogs, CheckOccasion occasion);

} // namespace vantor
