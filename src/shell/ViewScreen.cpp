#include "shell/ViewScreen.h"
#include "core/ProgramLook.h"

#include "model/Document.h"
#include "model/Express.h"
#include "model/PageHistory.h"
#include "model/Page.h"
#include "platform/ExecFile.h"
#include "shell/HtmlWarning.h"
#include "core/StringTable.h"
#include "core/TextCodec.h"
#include "core/Strings.h"
#include "core/Paths.h"
#include "core/Files.h"
#include "styles/BackWiz.h"
#include "viewer/Htmlview.h"
#include "core/PageSettings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vantor {

namespace {

constexpr int kPreviewWidth = 609;
constexpr int kPreviewHeight = 181;
constexpr int kFontName = 32;

QStringList PreviewLines(const std::string& html)
{
    return ToDisplayText(ReplaceAll(PreviewRewrite(html), "\r\n", "\n")).split(u'\n');
}

// The wizard's sample viewer sits in the placeholder the form keeps for it.
void GiveWizardAViewer(TfrmStyleWiz& wizard)
{
    QWidget* holder = wizard.findChild<QWidget*>(QStringLiteral("ctlHTML"));
    if (!holder)
        return;
    auto* viewer = new THTMLViewer(holder);
    viewer->setObjectName(QStringLiteral("ctlHTMLSample"));
    // The sample viewer: silver, "Arial" at 11, "Courier New" for preformatted text, no
    // history, no selection, no scroll bars, pictures shown, single border.
    viewer->SetDefBackground(ProgramSilver());
    viewer->SetDefFontName(ToDisplayText(LoadStr(kFontName)));
    viewer->SetDefFontSize(11);
    viewer->SetDefPreFontName(QStringLiteral("Courier New"));
    viewer->SetHistoryMaxCount(0);
    viewer->SetNoSelect(true);
    viewer->SetScrollBars(THTMLViewer::ssNone);
    viewer->SetViewImages(true);
    viewer->SetBorderStyle(THTMLViewer::bsSingle);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(viewer);
    QObject::connect(&wizard, &TfrmStyleWiz::sampleWritten, viewer, [viewer](const QString& file) { viewer->OpenDocument(file); });
}

} // namespace

THTMLViewer* CreatePreviewViewer(QWidget* tabWebView, const ImageDecoder& decoder)
{
    auto* viewer = new THTMLViewer(tabWebView);
    viewer->setObjectName(QStringLiteral("ctlHTML"));
    viewer->setGeometry(0, 0, kPreviewWidth, kPreviewHeight);
    viewer->SetDefBackground(Qt::white);
    viewer->SetBorderStyle(THTMLViewer::bsSingle);
    viewer->SetScrollBars(THTMLViewer::ssBoth);
    viewer->SetHistoryMaxCount(0);
    viewer->SetViewImages(true);
    viewer->SetImageDecoder(decoder);
    viewer->show();
    return viewer;
}

std::string ReplaceTitle(const std::string& html, const std::string& title)
{
    return ReplaceBetween(html, "<TITLE>", "</TITLE>", "<TITLE>" + title + "</TITLE>");
}

ViewScreen::ViewScreen(Document& document, ScreenHost& host, UserDialogs& dialogs, ViewWidgets widgets,
                       StyleList& styles, std::string htmlFolder, std::string stylesFile, HelpService* help,
                       QObject* parent)
    : QObject(parent), document_(document), host_(host), dialogs_(dialogs), help_(help), w_(widgets), styles_(styles),
      htmlFolder_(std::move(htmlFolder)), stylesFile_(std::move(stylesFile))
{
    connect(&document_, &Document::styleChanged, this, &ViewScreen::FollowDocumentStyle);
    if (w_.memHTML)
        connect(w_.memHTML, &QPlainTextEdit::textChanged, this, &ViewScreen::memHTMLChange);
    if (w_.pagePreview)
        connect(w_.pagePreview, &QTabWidget::currentChanged, this, &ViewScreen::pagePreviewChange);
    if (w_.lstStyles) {
        connect(w_.lstStyles, &QListWidget::itemClicked, this, [this] { lstStylesClick(); });
        connect(w_.lstStyles, &QListWidget::currentRowChanged, this, &ViewScreen::lstStylesRowChanged);
        w_.lstStyles->installEventFilter(this);
    }
    if (w_.btnEditStyle)
        connect(w_.btnEditStyle, &QPushButton::clicked, this, &ViewScreen::btnEditStyleClick);
    if (w_.chkPhoneFriendly)
        connect(w_.chkPhoneFriendly, &QCheckBox::clicked, this, &ViewScreen::chkPhoneFriendlyClick);
    if (w_.txtPageLanguage) {
        // Only what a language tag may hold can be typed.
        w_.txtPageLanguage->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[A-Za-z]{1,8}(-[A-Za-z0-9]{0,8})*")), w_.txtPageLanguage));
        connect(w_.txtPageLanguage, &QLineEdit::editingFinished, this, &ViewScreen::txtPageLanguageChange);
    }
    ShowPageSettings();
}

// ---- The page's output ---------------------------------------------------------------------

void ViewScreen::ShowPageSettings()
{
    if (w_.chkPhoneFriendly)
        w_.chkPhoneFriendly->setChecked(PhoneFriendlySetting());
    if (w_.txtPageLanguage) {
        w_.txtPageLanguage->setText(QString::fromStdString(PageLanguageSetting()));
        w_.txtPageLanguage->setEnabled(!w_.chkPhoneFriendly || w_.chkPhoneFriendly->isChecked());
    }
}

void ViewScreen::chkPhoneFriendlyClick(bool checked)
{
    SetPhoneFriendlySetting(checked);
    ShowPageSettings();
    RemakePage();
}

void ViewScreen::txtPageLanguageChange()
{
    const std::string language = w_.txtPageLanguage->text().toStdString();
    if (language == PageLanguageSetting())
        return;
    if (!SetPageLanguageSetting(language)) {
        ShowPageSettings(); // an unfinished tag: the stored language comes back
        return;
    }
    RemakePage();
}

// A page edited by hand keeps the user's text; any other is made anew from its blocks.
void ViewScreen::RemakePage()
{
    if (document_.HtmlEdited() || host_.State() != WorkState::View)
        return;
    ShowPageAnew();
}

// ---- The HTML text -------------------------------------------------------------------------

std::string ViewScreen::HTMLText() const
{
    return ReplaceAll(FromDisplayText(w_.memHTML->toPlainText()), "\n", "\r\n");
}

void ViewScreen::SetHTMLText(const std::string& html)
{
    htmlFromProgram_ = true;
    w_.memHTML->setPlainText(ToDisplayText(ReplaceAll(html, "\r\n", "\n")));
    htmlFromProgram_ = false;
}

// A text put in with setPlainText, by this screen or by the main window, leaves the memo with
// no undo step; every edit typed, pasted or dropped by the user leaves one.
bool ViewScreen::ChangeFromProgram() const
{
    return htmlFromProgram_ || !w_.memHTML->document()->isUndoAvailable();
}

void ViewScreen::memHTMLChange()
{
    if (ChangeFromProgram() || undoingEdit_ || document_.HtmlEdited())
        return;
    if (!TfrmHTMLWarn::Wanted())
        return;
    if (dialogs_.HtmlChangeAlert()) {
        document_.SetHtmlEdited(true);
        return;
    }
    undoingEdit_ = true;
    w_.memHTML->undo();
    undoingEdit_ = false;
}

// ---- Preview -------------------------------------------------------------------------------

std::string ViewScreen::SitePreviewFile() const
{
    return JoinPath(htmlFolder_, "~tmpprvw.html");
}

void ViewScreen::ShowRover()
{
    if (w_.lstStyles->currentRow() < 0)
        SelectFirstStyle();
    inShowRover_ = true;
    AddBodyDef();
    inShowRover_ = false;
    const std::string html = HTMLText();
    // The preview file is the viewer's copy: when it cannot be written the preview stays as it was.
    if (WriteFileAtomically(SitePreviewFile(), html) && w_.ctlHTML)
        w_.ctlHTML->OpenDocument(ToDisplayText(SitePreviewFile()));
    ShowLines();
    document_.SetHtmlEdited(false);
}

void ViewScreen::ShowPageAnew()
{
    SetHTMLText(host_.GeneratePageHTML());
    ShowRover();
}

void ViewScreen::ShowLines()
{
    if (w_.ctlHTML)
        w_.ctlHTML->ShowLines(PreviewLines(HTMLText()));
}

void ViewScreen::pagePreviewChange(int index)
{
    if (w_.pagePreview && w_.pagePreview->widget(index) == w_.tabWebView)
        ShowLines();
}

// ---- Styles --------------------------------------------------------------------------------

void ViewScreen::ShowStyles()
{
    w_.lstStyles->clear();
    w_.lstStyles->addItem(ToDisplayText(Document::NoStyleName()));
    for (const TStyleChunk& style : styles_)
        w_.lstStyles->addItem(ToDisplayText(style.Name));
    w_.lstStyles->setCurrentRow(-1);
}

const TStyleChunk* ViewScreen::SelectedStyle() const
{
    const int entry = w_.lstStyles->currentRow();
    return entry > 0 && entry <= static_cast<int>(styles_.size()) ? &styles_[static_cast<std::size_t>(entry - 1)] : nullptr;
}

std::string ViewScreen::WithSelectedStyle(const std::string& html) const
{
    return ApplyBodyTag(html, SelectedStyle());
}

void ViewScreen::AddBodyDef()
{
    if (w_.lstStyles->currentRow() < 0)
        return;
    SetHTMLText(ApplyBodyTag(HTMLText(), SelectedStyle()));
    if (!inShowRover_)
        ShowRover();
}

std::string ViewScreen::ListedStyleText() const
{
    const QListWidgetItem* item = w_.lstStyles->currentItem();
    return item ? FromDisplayText(item->text()) : std::string();
}

// A choice in the list, by the user or the program, is the document's style; one the user makes
// is a step of the page's history.
void ViewScreen::lstStylesRowChanged()
{
    if (refillingStyles_)
        return;
    document_.SetStyleName(ListedStyleText());
    if (!document_.ThePage().LoadingPage)
        document_.History().StyleChosen();
}

void ViewScreen::FollowDocumentStyle(const std::string& name)
{
    if (name == ListedStyleText())
        return;
    if (name == Document::NoStyleName())
        SelectFirstStyle();
    else
        SelectStyleByName(name);
    // A name the list does not hold leaves the selection as it was, and the document names
    // what the list shows.
    document_.SetStyleName(ListedStyleText());
}

void ViewScreen::SelectStyleByName(const std::string& name)
{
    const int entry = FindStyleEntry(styles_, name);
    if (entry >= 0 && entry < w_.lstStyles->count())
        w_.lstStyles->setCurrentRow(entry);
}

void ViewScreen::SelectFirstStyle()
{
    if (w_.lstStyles->count() == 0)
        ShowStyles();
    w_.lstStyles->setCurrentRow(0);
}

std::string ViewScreen::SelectedStyleText()
{
    if (w_.lstStyles->currentRow() < 0)
        SelectFirstStyle();
    const QListWidgetItem* item = w_.lstStyles->currentItem();
    return item ? FromDisplayText(item->text()) : Document::NoStyleName();
}

// Picking a style with the arrow keys counts as a click, once the list has moved its selection.
bool ViewScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == w_.lstStyles && event->type() == QEvent::KeyPress) {
        const int before = w_.lstStyles->currentRow();
        QTimer::singleShot(0, this, [this, before] {
            if (w_.lstStyles->currentRow() != before && w_.lstStyles->currentRow() >= 0)
                lstStylesClick();
        });
    }
    return QObject::eventFilter(watched, event);
}

void ViewScreen::lstStylesClick()
{
    if (document_.ThePage().LoadingPage)
        return;
    w_.lstStyles->setEnabled(false);
    AddBodyDef();
    document_.ThePage().PageChanged = true;
    document_.ShowChanged();
    w_.lstStyles->setEnabled(true);
    w_.lstStyles->setFocus();
}

void ViewScreen::RunStyleWizard()
{
    TfrmStyleWiz wizard(styles_, htmlFolder_, stylesFile_, dialogs_, w_.memHTML ? w_.memHTML->window() : nullptr, help_);
    GiveWizardAViewer(wizard);
    wizard.exec();
}

void ViewScreen::btnEditStyleClick()
{
    if (w_.lstStyles->currentRow() < 0)
        SelectFirstStyle();
    const std::string remembered = SelectedStyleText();
    RunStyleWizard();
    styles_ = LoadStyles(stylesFile_).styles;
    // The list is filled anew with the page's style chosen again: that is no choice of the
    // user's, and a wizard left without a change leaves the page unchanged. Only a style that
    // is gone from the list gives the page another one.
    refillingStyles_ = true;
    ShowStyles();
    const int entry = FindStyleEntry(styles_, remembered);
    w_.lstStyles->setCurrentRow(entry >= 0 ? entry : 0);
    refillingStyles_ = false;
    if (ListedStyleText() != document_.StyleName())
        lstStylesRowChanged();
    AddBodyDef();
}

bool ViewScreen::ChangeSelectedStyle(const TStyleChunk& style)
{
    const int entry = w_.lstStyles->currentRow();
    if (entry <= 0 || entry > static_cast<int>(styles_.size()))
        return false;
    StyleList changed = styles_;
    changed[static_cast<std::size_t>(entry - 1)] = style;
    if (const FileResult written = WriteStylesToFile(stylesFile_, changed); !written) {
        ReportWriteFailure(dialogs_, stylesFile_, written.error());
        return false;
    }
    styles_ = std::move(changed);
    if (!HTMLText().empty()) {
        const bool handEdited = document_.HtmlEdited();
        AddBodyDef();
        document_.SetHtmlEdited(handEdited);
    }
    return true;
}

// ---- Title and External Preview ------------------------------------------------------------

void ViewScreen::TitleChanged(const std::string& title)
{
    Page& page = document_.ThePage();
    if (page.LoadingPage)
        return;
    page.PageTitle = title;
    SetHTMLText(ReplaceTitle(HTMLText(), title));
    page.PageChanged = true;
    document_.ShowChanged();
}

bool ViewScreen::ExternalPreview(TExecFile& exec)
{
    std::string target = SitePreviewFile();
    if (host_.State() == WorkState::Build)
        SetHTMLText(host_.GeneratePageHTML());
    else if (!document_.Path().empty())
        target = JoinPath(htmlFolder_, StripExtension(ExtractFileName(document_.Path())) + ".html");
    if (const FileResult written = WriteFileAtomically(target, HTMLText()); !written) {
        ReportWriteFailure(dialogs_, target, written.error());
        return false;
    }
    exec.CommandLine = target;
    return exec.Execute();
}

} // namespace vantor
