// The main window's texts: every caption, hint and menu text from the string table (StringEmUp).
#include "shell/Main.h"
#include "core/ProgramLook.h"

#include "model/BlockPanels.h"
#include "core/StringTable.h"
#include "core/TextCodec.h"
#include "viewer/Htmlview.h"

#include "ui_frmMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>

namespace vantor {

namespace {


// Texts of the window from the string table: number, component, what to set.
enum class TextTarget { Text, Hint };
// One string-table entry and the object it goes to. `target` defaults to `Text`, so most entries
// give only the number and the object name.
struct WindowText {
    int id;
    const char* component;
    TextTarget target = TextTarget::Text;
};
// Numbers need not be unique: 5003 and 5073 each appear twice, so two objects get the same text. A
// number missing from the table leaves that object's design text in place.
constexpr WindowText kWindowTexts[] = {
    {5001, "spdEditWWW"}, {5002, "lblUpServer"}, {5003, "lblUpRotate1"}, {5003, "lblUpRotate2"},
    {5004, "lblUpDesc"}, {5005, "lblUploadFiles"}, {5006, "chkLogo"},
    {5007, "lblChooseDesc1"}, {5008, "lblChooseDesc2"}, {5009, "lblChoosePages"}, {5010, "lblChoosePreview"},
    {5011, "lvTemplates", TextTarget::Hint},
    {5012, "lblBuildLeft"}, {5013, "lblBuildRight"}, {5014, "lblLine"}, {5015, "lblLineDesc1"},
    {5016, "lblLineWidth"}, {5017, "lblLineThick"}, {5018, "lblParaPara"}, {5019, "lblParaDesc"},
    {5024, "lblPara"}, {5025, "lblLinkPre"}, {5026, "lblLinkLink"}, {5027, "lblLinkPost"}, {5028, "lblLInkDesc"},
    {5029, "lblLinkURL"}, {5030, "lblLinkEG1"}, {5031, "lblLinkEG2"}, {5032, "lblLinkEG3"},
    {5033, "lblImgFilename"}, {5034, "lblImgHeight"}, {5035, "lblImgWidth"}, {5036, "lblImgAlt"},
    {5037, "lblImgURL"}, {5038, "lblImgLink"}, {5039, "lblImg"},
    {5040, "lblHeadDesc"}, {5041, "lblHeadHeading"}, {5042, "lblHeadSize"}, {5043, "lblHead2"},
    {5044, "lblEmailAddr"}, {5045, "lblEmailLink"}, {5046, "lblEmailPost"}, {5047, "lblEmailPre"},
    {5048, "lblEmailEG1"}, {5049, "lblEmailEG2"}, {5050, "lblEmailEG3"}, {5051, "lblEmailDesc"},
    {5052, "lblBuildBlocks"}, {5053, "lblDelete"},
    {5054, "lblPreDesc"}, {5055, "tabWebView"}, {5056, "tabHTML"}, {5081, "lblPreStyle"},
    {5057, "btnEditStyle"}, {5058, "pnlTitle"}, {5059, "imgView", TextTarget::Hint},
    {5061, "mnuFile"}, {5062, "mnuNew"}, {5063, "mnuOpen"}, {5064, "mnuSave"}, {5065, "mnuSaveAs"},
    {5066, "mnuMakeTemplate"}, {5067, "mnuExternalPreview"}, {5068, "mnuExit"},
    {5069, "mnuHelp"}, {5070, "mnuHelpTopics"}, {5072, "mnuAbout"},
    {5073, "mnuWhatsThis"}, {5073, "mnuFilesWhatsThis"}, {5074, "mnuDelete"}, {5076, "mnuRename"},
};
// The hints of the alignment and return buttons of the five panels.
constexpr const char* kButtonPanels[] = {"Para", "Link", "Image", "Head", "Email"};
// The suffix index `i` picks hint `kButtonHintFirst + i`, so every panel shares four hints. For
// example, "spdParaLeft" and "spdLinkLeft" both get 5020, and each Return button gets 5023.
constexpr const char* kButtonSuffixes[] = {"Left", "Center", "Right", "Return"};
// Hints 5020 to 5023 fill the gap between 5019 and 5024 in `kWindowTexts`.
constexpr int kButtonHintFirst = 5020;

} // namespace

// Every caption, hint and menu text of the window from the string table, over the texts of the
// window's design, and the window's font.
void TfrmMain::StringEmUp()
{
    const QFont font = ProgramFont();
    setFont(font);
    // The HTML control's default font follows the family of the font just set, so both show the
    // same typeface.
    ui_->ctlHTML->SetDefFontName(font.family());
    if (HasStr(5000))
        setWindowTitle(ToDisplayText(LoadStr(5000)));
    // Read back after the optional replacement, so `appTitle_` holds string 5000 when the table
    // has it and the design's title otherwise.
    appTitle_ = windowTitle();

    auto setText = [this](int id, const QString& component, TextTarget target) {
        // A missing string returns before any lookup, so the object keeps its design text.
        if (!HasStr(id))
            return;
        const QString text = ToDisplayText(LoadStr(id));
        // `findChild` searches all descendants by object name. When none matches, `object` is
        // null, every `qobject_cast` below yields null, and nothing changes.
        QObject* object = findChild<QObject*>(component);
        // A hint goes to the tooltip of any widget, whatever its kind.
        if (target == TextTarget::Hint) {
            if (auto* widget = qobject_cast<QWidget*>(object))
                widget->setToolTip(text);
        } else if (auto* label = qobject_cast<QLabel*>(object)) {
            label->setText(text);
        } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
            button->setText(text);
        } else if (auto* action = qobject_cast<QAction*>(object)) {
            action->setText(text);
        } else if (auto* menu = qobject_cast<QMenu*>(object)) {
            menu->setTitle(text);
        } else if (auto* tab = qobject_cast<QWidget*>(object)) {
            const int index = ui_->pagePreview->indexOf(tab);
            if (index >= 0)
                ui_->pagePreview->setTabText(index, text);
        }
    };
    for (const WindowText& text : kWindowTexts)
        setText(text.id, text.component, text.target);
    for (const char* panel : kButtonPanels)
        for (int i = 0; i < 4; ++i)
            setText(kButtonHintFirst + i, QStringLiteral("spd%1%2").arg(panel, kButtonSuffixes[i]), TextTarget::Hint);
    panels_->FillChoiceLists();
    // Keeps the tooltip as string 5059 left it, or the design's tooltip when the table lacks 5059.
    imgViewHint_ = ui_->imgView->toolTip();
}

} // namespace vantor
