#pragma once
// The rules of the style wizard, apart from its window: the working copy of the style list, the
// current style, the mode, the page sequence, reordering, deleting, finishing and the sample
// page. The dialog (BackWiz) feeds it the user's actions and shows what it says.

#include "styles/StyleList.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vantor {

enum class WizardMode { Add = 0, Modify = 1, Delete = 2 };
enum class WizardPage { Welcome, Details, List };
enum class ColourSlot { Back, DocText, StandardLink, ActiveLink, VisitedLink };
// The colours that text and links are shown in on the background.
inline constexpr std::array<ColourSlot, 4> kTextColourSlots{ColourSlot::DocText, ColourSlot::StandardLink,
                                                            ColourSlot::VisitedLink, ColourSlot::ActiveLink};

// What the buttons and the list page's bottom labels show after a page move.
struct WizardButtons {
    bool backEnabled = false;
    bool nextVisible = true;
    bool finishVisible = false;
    bool deleteVisible = false;
    bool modifyLabelVisible = false;
    bool deleteLabelVisible = false;
};

class BackWizRules {
public:
    explicit BackWizRules(StyleList styles);

    enum class NextResult { Moved, NeedSelection };
    enum class FinishResult { NeedName, Close, AskToSave };

    const StyleList& workingList() const { return working_; }
    const std::vector<std::string>& listEntries() const { return entries_; }
    WizardMode mode() const { return mode_; }
    WizardPage page() const { return page_; }
    const WizardButtons& buttons() const { return buttons_; }
    bool changed() const { return changed_; }
    int selectedIndex() const { return selected_; }
    const TStyleChunk& current() const;

    void setMode(WizardMode mode);
    NextResult next();
    void back();
    void selectEntry(int index);

    // Edits of the current style; each sets the changed flag.
    void setName(const std::string& name);
    void setBackImage(const std::string& relativePath);
    void setColour(ColourSlot slot, TColor colour);
    TColor colour(ColourSlot slot) const;

    // How well the colour of `slot` reads on the current style's background colour.
    double contrast(ColourSlot slot) const;
    // The colour a one-click fix gives `slot`: the nearest of the same hue that reads well on the
    // background; the colour itself when it reads well already.
    TColor contrastFix(ColourSlot slot) const;
    // Applies that fix; false, changing nothing, when the colour reads well already.
    bool fixContrast(ColourSlot slot);

    bool moveUp();
    bool moveDown();
    bool deleteSelected();

    // Finish: in add mode a nameless style cannot be added; a named one is appended once. Then
    // an unchanged list closes without a question.
    FinishResult finish();

    // The sample page shown beside the details, for the text of the image box as shown.
    std::string sampleHTML(const std::string& imageBoxText) const;

private:
    TStyleChunk& currentRef();
    bool moveSelected(int step);
    void clearStyle();
    void showFinish();
    void resetButtonsForMove();

    StyleList working_;
    std::vector<std::string> entries_;
    TStyleChunk newStyle_;
    std::optional<std::size_t> currentIndex_; // a record of the working list, else newStyle_
    WizardMode mode_ = WizardMode::Add;
    WizardPage page_ = WizardPage::Welcome;
    WizardButtons buttons_;
    bool changed_ = false;
    int selected_ = -1;
};

} // namespace vantor
