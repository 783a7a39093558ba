/*
 * Runs the style wizard, a three-page dialog (welcome, details, list) over a model built from the
 * given style list, whose rules decide the page, the buttons, the mode, the selection, moves,
 * deletion and contrast. Each handler passes the user's action to model_ and then redraws from it
 * through ShowStyles, ShowMyDetails and ShowPage. RefreshHTML writes a sample page for the current
 * style to "~tmpprvw.html" and emits sampleWritten. Finish writes the working list to the styles
 * file when the user answers Yes; contrast marks under the text and link colours report how each
 * reads and offer a fix.
 */
#include "styles/BackWiz.h"
#include "core/ProgramLook.h"

#include "core/Pictures.h"
#include "core/StringTable.h"
#include "core/TextCodec.h"
#include "core/Paths.h"
#include "core/Files.h"
#include "core/UserDialogs.h"
#include "core/HelpService.h"
#include "styles/ColourPanel.h"
#include "styles/ContrastMark.h"
#include "images/ImagePicking.h"
#include "ui_BackWiz.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>

#include <map>
#include <utility>

namespace vantor {

namespace {

constexpr int kNeedSelection = 521, kNeedName = 522, kSaveQuestion = 523, kSaveCaption = 524;
constexpr int kStyleWizardHelp = 31;
constexpr int kCannotSave = 6201; // "The file could not be saved. The old file, if there was one, has been kept:"

// A string-table entry as display text, for captions and titles.
QString str(int id) { return ToDisplayText(LoadStr(id)); }

} // namespace

TfrmStyleWiz::TfrmStyleWiz(const StyleList& styles, std::string htmlFolder, std::string stylesFile,
                           UserDialogs& dialogs, QWidget* parent, HelpService* help)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmStyleWiz>()), model_(styles),
      htmlFolder_(std::move(htmlFolder)), stylesFile_(std::move(stylesFile)), dialogs_(dialogs), help_(help)
{
    ui->setupUi(this);
    ui->Image1->setPixmap(ResourceBitmap(QStringLiteral("StyleWizard")));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(417, 295);
    // The hidden memHTML holds the sample HTML that RefreshHTML builds; it is never shown, and its
    // object name lets findChild reach it.
    memHTML = new QPlainTextEdit(this);
    memHTML->setObjectName("memHTML");
    memHTML->hide();

    connect(ui->NextButt, &QPushButton::clicked, this, [this] { NextButtClick(); });
    connect(ui->BackButt, &QPushButton::clicked, this, [this] { BackButtClick(); });
    connect(ui->FinishButt, &QPushButton::clicked, this, [this] { FinishButtClick(); });
    connect(ui->CancelButt, &QPushButton::clicked, this, &QDialog::reject);
    // Without a HelpService the Help button does nothing.
    connect(ui->butHelp, &QPushButton::clicked, this, [this] {
        if (help_)
            help_->ShowTopic(kStyleWizardHelp);
    });
    // A mode change only reaches the model here; the page and buttons are redrawn when ShowPage
    // next runs, on Next or Back.
    connect(ui->radAdd, &QRadioButton::clicked, this, [this] { model_.setMode(WizardMode::Add); });
    connect(ui->radModify, &QRadioButton::clicked, this, [this] { model_.setMode(WizardMode::Modify); });
    connect(ui->radDelete, &QRadioButton::clicked, this, [this] { model_.setMode(WizardMode::Delete); });
    // A choice made with the arrow keys counts as much as a click: Delete and the arrows act on
    // the entry the list shows selected.
    connect(ui->lstStyles, &QListWidget::itemClicked, this, [this] { lstStylesClick(); });
    connect(ui->lstStyles, &QListWidget::itemSelectionChanged, this, [this] { lstStylesClick(); });
    // These signals fire on the program's own setText too; the handlers tell those apart by
    // loading_.
    connect(ui->txtStyleName, &QLineEdit::textChanged, this, [this] { txtStyleNameChange(); });
    connect(ui->txtImgFilename, &QLineEdit::textChanged, this, [this] { txtImgFilenameChange(); });
    connect(ui->spdImgFile, &QToolButton::clicked, this, [this] { spdImgFileClick(); });
    connect(ui->butClear, &QPushButton::clicked, this, [this] { butClearClick(); });
    connect(ui->pnlBack, &ColourPanel::clicked, this, [this] { colourPanelClick(ColourSlot::Back); });
    connect(ui->pnlDoc, &ColourPanel::clicked, this, [this] { colourPanelClick(ColourSlot::DocText); });
    connect(ui->pnlStandard, &ColourPanel::clicked, this, [this] { colourPanelClick(ColourSlot::StandardLink); });
    connect(ui->pnlActive, &ColourPanel::clicked, this, [this] { colourPanelClick(ColourSlot::ActiveLink); });
    connect(ui->pnlVisited, &ColourPanel::clicked, this, [this] { colourPanelClick(ColourSlot::VisitedLink); });
    connect(ui->spbUp, &QToolButton::clicked, this, [this] { spbUpClick(); });
    connect(ui->spbDown, &QToolButton::clicked, this, [this] { spbDownClick(); });
    connect(ui->butDelete, &QPushButton::clicked, this, [this] { butDeleteClick(); });

    // FormCreate already calls ShowMyDetails before the marks exist; ShowContrast runs once more
    // here, now that they do.
    FormCreate();
    CreateContrastMarks();
    ShowContrast();
}

TfrmStyleWiz::~TfrmStyleWiz() = default;

void TfrmStyleWiz::FormCreate()
{
    setWindowTitle(str(500));
    setFont(ProgramFont());
    setPalette(SilverPalette(palette()));
    setAutoFillBackground(true);

    ui->lbl1->setText(str(501));
    ui->lbl2->setText(str(502));
    ui->lbl4->setText(str(503));
    ui->lbl3->setText(str(504));
    ui->radModify->setText(str(505));
    ui->radAdd->setText(str(506));
    ui->radDelete->setText(str(507));
    ui->lblName->setText(str(508));
    ui->grpBack->setTitle(str(509));
    ui->lblColour->setText(str(510));
    ui->lblImg->setText(str(511));
    ui->butClear->setText(str(512));
    ui->lblDoc->setText(str(513));
    ui->lblActive->setText(str(514));
    ui->lblVisited->setText(str(515));
    ui->lblStandard->setText(str(516));
    ui->lblDelete->setText(str(517));
    ui->lblModify->setText(str(518));
    ui->lblMsg1->setText(str(520));
    ui->grpLinks->setTitle(str(525));
    ui->butHelp->setText(str(8));
    ui->BackButt->setText(str(1));
    ui->NextButt->setText(str(0));
    ui->FinishButt->setText(str(3));
    ui->CancelButt->setText(str(7));

    ui->radAdd->setChecked(true);
    ShowStyles();
    ShowMyDetails();
    ShowPage();
}

void TfrmStyleWiz::ShowStyles()
{
    // Filling the list is not a choice of the user.
    const QSignalBlocker filling(ui->lstStyles);
    ui->lstStyles->clear();
    for (const auto& name : model_.listEntries()) ui->lstStyles->addItem(ToDisplayText(name));
    // The row is set with signals blocked, so lstStylesClick does not run and the model's
    // selection is not set again.
    if (model_.selectedIndex() >= 0) ui->lstStyles->setCurrentRow(model_.selectedIndex());
}

void TfrmStyleWiz::ShowMyDetails()
{
    // loading_ keeps the name and image handlers from writing the filled-in values back into the
    // model.
    loading_ = true;
    const TStyleChunk& s = model_.current();
    ui->txtStyleName->setText(ToDisplayText(s.Name));
    ui->txtImgFilename->setText(ToDisplayText(s.BackImage));
    ui->pnlBack->setColour(s.BackColour);
    ui->pnlDoc->setColour(s.DocTextColour);
    ui->pnlStandard->setColour(s.StandardLinkColour);
    ui->pnlActive->setColour(s.ActiveLinkColour);
    ui->pnlVisited->setColour(s.VisitedLinkColour);
    loading_ = false;
    // The colours or the image may have changed, so the contrast marks and the picture note are
    // brought up to date.
    ShowContrast();
}

void TfrmStyleWiz::ShowPage()
{
    // Maps the model's page to the tab index; at throws std::out_of_range for a page not in the
    // map.
    static const std::map<WizardPage, int> index{
        {WizardPage::Welcome, 0}, {WizardPage::Details, 1}, {WizardPage::List, 2}};
    ui->PageControl1->setCurrentIndex(index.at(model_.page()));
    const WizardButtons& b = model_.buttons();
    ui->BackButt->setEnabled(b.backEnabled);
    ui->NextButt->setVisible(b.nextVisible);
    ui->FinishButt->setVisible(b.finishVisible);
    ui->butDelete->setVisible(b.deleteVisible);
    ui->lblModify->setVisible(b.modifyLabelVisible);
    ui->lblDelete->setVisible(b.deleteLabelVisible);
}

void TfrmStyleWiz::NextButtClick()
{
    // With NeedSelection the page stays and nothing is redrawn; the warning is captioned with
    // string 500, the wizard's title.
    if (model_.next() == BackWizRules::NextResult::NeedSelection) {
        dialogs_.Message({MessageIcon::Warning, LoadStr(kNeedSelection), Answer::Ok, LoadStr(500)});
        return;
    }
    ShowMyDetails();
    ShowPage();
    // The sample page is refreshed only on arriving at the details page.
    if (model_.page() == WizardPage::Details) RefreshHTML();
}

void TfrmStyleWiz::BackButtClick()
{
    // Back redraws the page and buttons only; the fields keep what they show.
    model_.back();
    ShowPage();
}

void TfrmStyleWiz::FinishButtClick()
{
    auto result = model_.finish();
    if (result == BackWizRules::FinishResult::NeedName) {
        dialogs_.Message({MessageIcon::Warning, LoadStr(kNeedName), Answer::Ok, LoadStr(500)});
        // After NeedName the focus goes to the name field so the user can type one at once.
        ui->txtStyleName->setFocus();
        return;
    }
    if (result == BackWizRules::FinishResult::AskToSave) {
        const Answer answer = dialogs_.Message({MessageIcon::Question, LoadStr(kSaveQuestion),
                                                Answer::Yes | Answer::No | Answer::Cancel, LoadStr(kSaveCaption)});
        // Cancel keeps the wizard open; No falls through to accept without writing.
        if (answer == Answer::Cancel) return;
        // A list that could not be written is not thrown away: the user is told and stays in
        // the wizard, free to try again or to cancel.
        if (answer == Answer::Yes) {
            if (const FileResult written = WriteStylesToFile(stylesFile_, model_.workingList()); !written) {
                // The message adds the file path and the error text, each on its own line.
                dialogs_.Message({MessageIcon::Warning, LoadStr(kCannotSave) + "\n" + stylesFile_ + "\n" + written.error(),
                                  Answer::Ok, LoadStr(500)});
                return;
            }
        }
    }
    // Any finish result other than NeedName or AskToSave reaches accept directly.
    accept();
}

void TfrmStyleWiz::lstStylesClick()
{
    const QList<QListWidgetItem*> chosen = ui->lstStyles->selectedItems();
    // An empty selection hands -1 to the model.
    model_.selectEntry(chosen.isEmpty() ? -1 : ui->lstStyles->row(chosen.front()));
    ShowMyDetails();
}

void TfrmStyleWiz::txtStyleNameChange()
{
    if (!loading_) model_.setName(FromDisplayText(ui->txtStyleName->text()));
}

void TfrmStyleWiz::txtImgFilenameChange()
{
    if (!loading_) model_.setBackImage(FromDisplayText(ui->txtImgFilename->text()));
    // ShowContrast runs even while loading, after the field has changed.
    ShowContrast();
}

void TfrmStyleWiz::spdImgFileClick()
{
    // The filter is "description|pattern" pairs; the dialog opens in the site's "backgrnd" folder.
    auto chosen = dialogs_.OpenFileName({"JPG Files (*.jpg)|*.jpg|GIF Files (*.gif)|*.gif", "", JoinPath(htmlFolder_, "backgrnd"), ""});
    if (!chosen) return;
    // setText fires txtImgFilenameChange, which stores the placed name in the model before
    // RefreshHTML reads the field.
    ui->txtImgFilename->setText(ToDisplayText(PlaceBackgroundImage(*chosen, htmlFolder_, ReadPictureSettings())));
    RefreshHTML();
}

void TfrmStyleWiz::butClearClick()
{
    // clear also fires txtImgFilenameChange, which empties the model's background image.
    ui->txtImgFilename->clear();
    RefreshHTML();
}

void TfrmStyleWiz::colourPanelClick(ColourSlot slot)
{
    auto chosen = dialogs_.ChooseColour(model_.colour(slot));
    // A cancelled colour dialog leaves the style unchanged.
    if (!chosen) return;
    model_.setColour(slot, *chosen);
    // ShowMyDetails repaints the panel with the new colour and updates the contrast marks.
    ShowMyDetails();
    RefreshHTML();
}

void TfrmStyleWiz::spbUpClick()
{
    // When the model refuses the move the list is not redrawn.
    if (model_.moveUp()) ShowStyles();
}

void TfrmStyleWiz::spbDownClick()
{
    if (model_.moveDown()) ShowStyles();
}

void TfrmStyleWiz::butDeleteClick()
{
    if (!model_.deleteSelected()) return;
    // The list is redrawn first, then the fields show whatever entry the model has current after
    // the deletion.
    ShowStyles();
    ShowMyDetails();
}

void TfrmStyleWiz::RefreshHTML()
{
    // The sample takes the background image name as the field shows it.
    std::string sample = model_.sampleHTML(FromDisplayText(ui->txtImgFilename->text()));
    memHTML->setPlainText(ToDisplayText(sample));
    std::string file = JoinPath(htmlFolder_, "~tmpprvw.html");
    // The sample is only a preview: when it cannot be written the viewer keeps the last one.
    if (WriteFileAtomically(file, sample)) emit sampleWritten(ToDisplayText(file));
}

// ---- Contrast of the text and link colours --------------------------------------------------

// Each colour's contrast sits under its panel's label; the note on a background picture under
// the group.
void TfrmStyleWiz::CreateContrastMarks()
{
    // The rows pair with kTextColourSlots by index: marks_[i] and the slot its fix button carries
    // both come from position i, so this order and kTextColourSlots must agree for each mark to
    // sit under its own colour.
    const std::array<std::pair<ColourPanel*, QLabel*>, kTextColourSlots.size()> places{{
        {ui->pnlDoc, ui->lblDoc},
        {ui->pnlStandard, ui->lblStandard},
        {ui->pnlVisited, ui->lblVisited},
        {ui->pnlActive, ui->lblActive},
    }};
    for (std::size_t i = 0; i < places.size(); ++i) {
        auto [panel, label] = places[i];
        auto* mark = new ContrastMark(label->text(), ui->grpLinks);
        // mid(3) drops the "pnl" prefix: "pnlDoc" gives "contrastDoc".
        mark->setObjectName(QStringLiteral("contrast") + panel->objectName().mid(3));
        // The mark takes the label's x and width and sits 17 pixels below the panel's top, 16
        // high.
        mark->setGeometry(label->x(), panel->y() + 17, label->width(), 16);
        const ColourSlot slot = kTextColourSlots[i];
        connect(mark, &ContrastMark::fixClicked, this, [this, slot] { contrastFixClick(slot); });
        marks_[i] = mark;
    }
    lblCheckByEye_ = new QLabel(QStringLiteral("With a background picture, check by eye that text reads on it."),
                                ui->tab2);
    lblCheckByEye_->setObjectName(QStringLiteral("lblCheckByEye"));
    // The note sits one pixel below the links group, as wide as it.
    lblCheckByEye_->setGeometry(ui->grpLinks->x(), ui->grpLinks->geometry().bottom() + 1, ui->grpLinks->width(), 13);
    QFont small = lblCheckByEye_->font();
    small.setPixelSize(10);
    lblCheckByEye_->setFont(small);
}

ContrastMark* TfrmStyleWiz::Contrast(ColourSlot slot) const
{
    // A linear search over the slots; a slot not in kTextColourSlots gives null.
    for (std::size_t i = 0; i < kTextColourSlots.size(); ++i)
        if (kTextColourSlots[i] == slot) return marks_[i];
    return nullptr;
}

void TfrmStyleWiz::ShowContrast()
{
    // lblCheckByEye_ is made last in CreateContrastMarks, so before that this returns early, which
    // covers the calls made from within FormCreate.
    if (!lblCheckByEye_) return;
    for (std::size_t i = 0; i < kTextColourSlots.size(); ++i)
        marks_[i]->Show(model_.contrast(kTextColourSlots[i]), model_.contrastFix(kTextColourSlots[i]));
    // The note appears only when the current style has a background picture.
    lblCheckByEye_->setVisible(!model_.current().BackImage.empty());
}

void TfrmStyleWiz::contrastFixClick(ColourSlot slot)
{
    // When the model makes no fix nothing is redrawn.
    if (!model_.fixContrast(slot)) return;
    ShowMyDetails();
    RefreshHTML();
}

} // namespace vantor
