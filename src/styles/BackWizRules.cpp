/*
 * Holds a copy of the style list and a parallel vector of its names, and sends every edit to the
 * current style: a record of that copy when currentIndex_ is set, otherwise the unsaved newStyle_.
 * next() and back() move between the Welcome, List and Details pages according to the mode and
 * rebuild the button flags. selectEntry() picks the list record that moves and deletes act on, and
 * that edits act on outside add mode. finish() appends a new style in add mode and says whether to
 * ask about saving; sampleHTML() renders the current style's colours as a small page.
 */
#include "styles/BackWizRules.h"

#include "core/StringTable.h"
#include "core/Strings.h"
#include "core/Paths.h"
#include "core/Files.h"
#include "core/Colours.h"
#include "styles/Contrast.h"

#include <utility>

namespace vantor {

namespace {

// String table ids of the captions of the four sample lines, looked up through LoadStr in
// fontLine.
constexpr int kDocumentText = 513, kActiveLink = 514, kVisitedLink = 515, kStandardLink = 516;

// Maps a slot to its colour field so that setColour, colour and contrast share one switch;
// VisitedLink, and any value outside the enum, ends at the visited link colour.
TColor& slotOf(TStyleChunk& style, ColourSlot slot)
{
    switch (slot) {
    case ColourSlot::Back: return style.BackColour;
    case ColourSlot::DocText: return style.DocTextColour;
    case ColourSlot::StandardLink: return style.StandardLinkColour;
    case ColourSlot::ActiveLink: return style.ActiveLinkColour;
    case ColourSlot::VisitedLink: break;
    }
    return style.VisitedLinkColour;
}

// One sample line: the opening markup given in start, the colour in quotes as ColourToHTML writes
// it, the caption from the string table, then a closing FONT tag.
std::string fontLine(const char* start, TColor colour, int label)
{
    return std::string(start) + "\"" + ColourToHTML(colour) + "\"> " + LoadStr(label) + " </FONT>";
}

} // namespace

// entries_ gets the names in list order and stays index-aligned with working_ through moves and
// deletes; clearStyle leaves the blank new style current.
BackWizRules::BackWizRules(StyleList styles) : working_(std::move(styles))
{
    for (const auto& style : working_) entries_.push_back(style.Name);
    clearStyle();
}

const TStyleChunk& BackWizRules::current() const
{
    return currentIndex_ ? working_[*currentIndex_] : newStyle_;
}

TStyleChunk& BackWizRules::currentRef()
{
    return currentIndex_ ? working_[*currentIndex_] : newStyle_;
}

// Resets newStyle_ to the default colours and an empty name and detaches from the list, so later
// edits go to the blank style.
void BackWizRules::clearStyle()
{
    newStyle_ = TStyleChunk{};
    currentIndex_.reset();
}

void BackWizRules::setMode(WizardMode mode)
{
    // The mode is fixed once the wizard leaves the Welcome page; calls made after that are
    // ignored.
    if (page_ == WizardPage::Welcome) mode_ = mode;
}

void BackWizRules::resetButtonsForMove()
{
    buttons_.nextVisible = true;
    buttons_.finishVisible = false;
    buttons_.modifyLabelVisible = false;
    buttons_.deleteLabelVisible = false;
}

void BackWizRules::showFinish()
{
    buttons_.nextVisible = false;
    buttons_.finishVisible = true;
}

BackWizRules::NextResult BackWizRules::next()
{
    // Modify needs a chosen list entry before it can reach the details page; nothing moves and the
    // button flags keep their old values.
    if (page_ == WizardPage::List && mode_ == WizardMode::Modify && selected_ < 0)
        return NextResult::NeedSelection;

    // The flags are rebuilt from defaults on every move, and each case below only switches on what
    // its page needs.
    buttons_.backEnabled = true;
    resetButtonsForMove();
    buttons_.deleteVisible = true;

    if (page_ == WizardPage::Welcome) {
        switch (mode_) {
        case WizardMode::Add:
            // Add always starts from a blank style, so a style begun earlier and left through Back
            // is discarded.
            clearStyle();
            page_ = WizardPage::Details;
            showFinish();
            break;
        case WizardMode::Modify:
            buttons_.deleteVisible = false;
            buttons_.modifyLabelVisible = true;
            page_ = WizardPage::List;
            break;
        case WizardMode::Delete:
            buttons_.deleteLabelVisible = true;
            page_ = WizardPage::List;
            showFinish();
            break;
        }
    } else if (page_ == WizardPage::List && mode_ == WizardMode::Modify) {
        // The details are those of the entry the list shows selected, also when a new style was
        // started in add mode since that entry was chosen.
        currentIndex_ = std::size_t(selected_);
        page_ = WizardPage::Details;
        showFinish();
    }
    return NextResult::Moved;
}

void BackWizRules::back()
{
    // Back hides the delete button and returns Details to List in modify mode and to Welcome
    // otherwise; Back is disabled only on Welcome.
    resetButtonsForMove();
    buttons_.deleteVisible = false;
    if (page_ == WizardPage::Details) {
        if (mode_ == WizardMode::Modify) {
            buttons_.modifyLabelVisible = true;
            page_ = WizardPage::List;
        } else {
            page_ = WizardPage::Welcome;
        }
    } else if (page_ == WizardPage::List) {
        page_ = WizardPage::Welcome;
    }
    if (page_ == WizardPage::Welcome) buttons_.backEnabled = false;
}

void BackWizRules::selectEntry(int index)
{
    // An index outside the list clears the selection, e.g. -1 from a list box with nothing
    // selected.
    if (index < 0 || std::size_t(index) >= working_.size()) {
        selected_ = -1;
        return;
    }
    selected_ = index;
    // In add mode picking an entry only selects it, so edits keep going to the new style.
    if (mode_ != WizardMode::Add) currentIndex_ = std::size_t(index);
}

void BackWizRules::setName(const std::string& name)
{
    currentRef().Name = name;
    changed_ = true;
}

void BackWizRules::setBackImage(const std::string& relativePath)
{
    currentRef().BackImage = relativePath;
    changed_ = true;
}

void BackWizRules::setColour(ColourSlot slot, TColor colour)
{
    slotOf(currentRef(), slot) = colour;
    changed_ = true;
}

TColor BackWizRules::colour(ColourSlot slot) const
{
    return slotOf(const_cast<TStyleChunk&>(current()), slot);
}

double BackWizRules::contrast(ColourSlot slot) const
{
    // Ratio against the current background, from 1 to 21; the Back slot compared with itself gives
    // 1.
    return ContrastRatio(colour(slot), current().BackColour);
}

TColor BackWizRules::contrastFix(ColourSlot slot) const
{
    return NearestPassingColour(colour(slot), current().BackColour);
}

bool BackWizRules::fixContrast(ColourSlot slot)
{
    // A colour already at kMinimumContrast or above is left alone and the changed flag is not set.
    if (contrast(slot) >= kMinimumContrast) return false;
    setColour(slot, contrastFix(slot));
    return true;
}

bool BackWizRules::moveUp()
{
    return moveSelected(-1);
}

bool BackWizRules::moveDown()
{
    return moveSelected(+1);
}

bool BackWizRules::moveSelected(int step)
{
    // Example: with three styles and selected_ 2, moveDown gives target 3, out of range, so
    // nothing changes; moveUp swaps records 2 and 1.
    int target = selected_ + step;
    if (selected_ < 0 || target < 0 || std::size_t(target) >= working_.size()) return false;
    std::size_t from = std::size_t(selected_), to = std::size_t(target);
    std::swap(working_[from], working_[to]);
    std::swap(entries_[from], entries_[to]);
    // currentIndex_ follows the record it pointed at, so the style being edited stays the same
    // after the swap.
    if (currentIndex_ == from) currentIndex_ = to;
    else if (currentIndex_ == to) currentIndex_ = from;
    // The selection lands on the first entry with the moved entry's text.
    std::string moved = LowerCase(entries_[to]);
    for (std::size_t k = 0; k < entries_.size(); ++k)
        if (LowerCase(entries_[k]) == moved) {
            selected_ = int(k);
            break;
        }
    changed_ = true;
    return true;
}

bool BackWizRules::deleteSelected()
{
    // With nothing selected nothing is deleted and the result is false.
    if (selected_ < 0) return false;
    working_.erase(working_.begin() + selected_);
    entries_.erase(entries_.begin() + selected_);
    selected_ = -1;
    // Clearing drops currentIndex_, which could name the erased record or one whose index has
    // shifted down by one.
    clearStyle();
    changed_ = true;
    return true;
}

BackWizRules::FinishResult BackWizRules::finish()
{
    if (mode_ == WizardMode::Add) {
        // The name check runs before any append, so a nameless style never enters the working
        // list.
        if (current().Name.empty()) return FinishResult::NeedName;
        // Appended once: after a cancelled save question the current style is the appended
        // record, so Finish again does not add it twice; a style started anew is appended too.
        if (!currentIndex_) {
            working_.push_back(newStyle_);
            currentIndex_ = working_.size() - 1;
        }
    }
    // Outside add mode nothing is appended. The changed flag is never reset, so any edit, move or
    // delete asks about saving, even one that restores earlier values.
    return changed_ ? FinishResult::AskToSave : FinishResult::Close;
}

std::string BackWizRules::sampleHTML(const std::string& imageBoxText) const
{
    const TStyleChunk& s = current();
    // Lines end in CR LF; BodyTag gets no "#" prefix, so colours appear as bare RRGGBB and the
    // background is the image box's text as given.
    const std::string sep = "\r\n";
    std::string body = BodyTag(s, imageBoxText, "");
    return "<HTML>" + sep + body + sep + "<CENTER><B>" + sep
         + fontLine("<P><BR><FONT COLOR=", s.DocTextColour, kDocumentText) + sep
         + fontLine("<P> <FONT COLOR=", s.StandardLinkColour, kStandardLink) + sep
         + fontLine("<P> <FONT COLOR=", s.ActiveLinkColour, kActiveLink) + sep
         + fontLine("<P> <FONT COLOR=", s.VisitedLinkColour, kVisitedLink) + sep
         + "</CENTER></B>" + sep + "</BODY>" + sep + "</HTML>";
}

} // namespace vantor
