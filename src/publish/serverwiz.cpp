/*
 * Keeps a fixed-size dialog in step with ServerWizardRules, which holds the page, the boxes'
 * contents and which controls show. Each handler hands a click or edit to rules_ and calls
 * Refresh, which rewrites the widgets from that state; refreshing_ is set meanwhile so the
 * textChanged and toggled handlers ignore the program's own writes. A connection test builds a
 * short-lived FTP or git session with this window as its view and records it in testSession_ or
 * gitTestSession_. That lets Stop and closing cancel it, while Refresh leaves only the test
 * buttons and Cancel usable. Finish writes the list only after a Yes.
 */
#include "publish/serverwiz.h"
#include "core/ProgramLook.h"

#include "ui_serverwiz.h"

#include "core/HelpService.h"
#include "core/Pictures.h"
#include "core/StringTable.h"
#include "core/Strings.h"
#include "core/TextCodec.h"

#include "publish/GitAddress.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <iterator>

namespace vantor {

namespace {

// Loads a text by its number from the string table and converts it for display, as every label and
// button caption of the wizard does.
QString Text(int id) { return ToDisplayText(LoadStr(id)); }

// The entries of cmbConnection, in order.
constexpr ConnectionType kConnectionChoices[] = {ConnectionType::Automatic, ConnectionType::Sftp, ConnectionType::Tls,
                                                 ConnectionType::Plain, ConnectionType::Git};
// Five entries; an index from cmbConnection must stay below this to be used with
// kConnectionChoices.
constexpr int kConnectionCount = int(std::size(kConnectionChoices));

const char* const kGitIntro =
    "Make the repository and an access token on your host's web page (GitHub: Settings > Developer settings; "
    "Codeberg: Settings > Applications).";
const char* const kTokenHint =
    "The token must be allowed to write (GitHub: \"Contents: Read and write\"; Codeberg: \"write:repository\").";

// Maps a connection type to its combo entry by searching kConnectionChoices, so the array's order
// is the combo's order: Git gives 4, Tls gives 2, and a type not in the array falls back to entry
// 0, Automatic.
int ConnectionEntry(ConnectionType type)
{
    for (int i = 0; i < kConnectionCount; ++i)
        if (kConnectionChoices[i] == type) return i;
    return 0;
}

const QString kTestText = QStringLiteral("&Test the connection");
const QString kStopTestText = QStringLiteral("&Stop the test");
const char* const kTestCaption = "Test the connection";

// QLineEdit::setText moves the cursor to the end, so rewriting a box with the same text on every
// Refresh would throw the cursor away while the user types; an equal text is left alone.
void SetTextIfDifferent(QLineEdit* edit, const std::string& text)
{
    const QString shown = ToDisplayText(text);
    if (edit->text() != shown) edit->setText(shown);
}

} // namespace

// rules_ is built on the caller's server list and profiles; the list itself is only written back
// from FinishButtClick.
TfrmServerWizard::TfrmServerWizard(TServerList& serverList, const TISPProfileList& profiles, TVantorReg& reg,
                                   UserDialogs& dialogs, QWidget* parent, HelpService* help)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmServerWizard>()), serverList_(serverList), reg_(reg),
      dialogs_(dialogs), help_(help), rules_(serverList, profiles)
{
    ui_->setupUi(this);
    // FormCreate runs before ConnectHandlers, so filling the combos and the first Refresh reach no
    // handler yet.
    FormCreate();
    ConnectHandlers();
}

TfrmServerWizard::~TfrmServerWizard() = default;

void TfrmServerWizard::FormCreate()
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The layout is fixed at 417 by 287 pixels and the dialog cannot be resized.
    setFixedSize(417, 287);
    setPalette(SilverPalette(palette()));
    setAutoFillBackground(true);
    setFont(ProgramFont());
    setWindowTitle(Text(699));
    ui_->lbl1->setText(Text(600));
    ui_->lbl2->setText(Text(601));
    ui_->lbl3->setText(Text(602));
    ui_->RadioButton1->setText(Text(603));
    ui_->RadioButton2->setText(Text(604));
    ui_->RadioButton3->setText(Text(605));
    ui_->Label1->setText(Text(627));
    ui_->Label2->setText(Text(628));
    ui_->lblISP->setText(Text(610));
    ui_->lblName->setText(Text(607));
    ui_->lblServer->setText(Text(606));
    ui_->butAdvanced->setText(Text(2));
    ui_->grpAdvanced->setTitle(Text(611));
    ui_->lblModDesc->setText(Text(614));
    ui_->lblDelDesc->setText(Text(615));
    ui_->lblModify->setText(Text(617));
    ui_->lblDelete->setText(Text(616));
    ui_->butDelete->setText(Text(9));
    ui_->butHelp->setText(Text(8));
    ui_->BackButt->setText(Text(1));
    ui_->NextButt->setText(Text(0));
    ui_->FinishButt->setText(Text(3));
    ui_->CancelButt->setText(Text(7));
    // The wizard's side picture, the same on every page.
    const QPixmap side = ResourceBitmap(QStringLiteral("ServerWizard"));
    // Every page has its own picture label, and each gets the same pixmap.
    for (QLabel* picture : {ui_->imgtab1, ui_->imgtabISP, ui_->imgtab2, ui_->imgtab3, ui_->imgtab4, ui_->imgtabGit,
                            ui_->imgtabGitMore})
        picture->setPixmap(side);
    ui_->lblGitIntro->setText(QString::fromUtf8(kGitIntro));
    ui_->lblTokenHint->setText(QString::fromUtf8(kTokenHint));

    // The flag also covers the combo fills, although no handler is connected yet at this point.
    refreshing_ = true;
    // The rules make the ISP combo's entries, with text 629 passed in; cmbServerType's index is
    // later taken as the rules' IspEntry in both directions.
    for (const std::string& entry : rules_.IspEntries(LoadStr(629)))
        ui_->cmbServerType->addItem(ToDisplayText(entry));
    for (ConnectionType type : kConnectionChoices)
        ui_->cmbConnection->addItem(QString::fromStdString(ConnectionTypeName(type)));
    refreshing_ = false;
    // Refresh below sets the page again from r.Page, so this start page is overwritten by the
    // rules' own choice.
    ui_->PageControl1->setCurrentWidget(ui_->tab1);

    Refresh();
}

Answer TfrmServerWizard::Ask(int textId, Buttons buttons, int captionId)
{
    // A zero captionId falls back to text 5000, so most questions carry the same caption.
    return dialogs_.Message({MessageIcon::Question, LoadStr(textId), buttons, LoadStr(captionId ? captionId : 5000)});
}

void TfrmServerWizard::ConnectHandlers()
{
    connect(ui_->NextButt, &QPushButton::clicked, this, &TfrmServerWizard::NextButtClick);
    connect(ui_->BackButt, &QPushButton::clicked, this, &TfrmServerWizard::BackButtClick);
    connect(ui_->FinishButt, &QPushButton::clicked, this, &TfrmServerWizard::FinishButtClick);
    connect(ui_->CancelButt, &QPushButton::clicked, this, &TfrmServerWizard::CancelButtClick);
    connect(ui_->butHelp, &QPushButton::clicked, this, &TfrmServerWizard::butHelpClick);
    connect(ui_->butAdvanced, &QPushButton::clicked, this, &TfrmServerWizard::butAdvancedClick);
    // The radio buttons only set the mode and do not refresh; the mode takes effect at the next
    // Next.
    connect(ui_->RadioButton1, &QRadioButton::clicked, this, [this] { rules_.SetMode(ServerWizardMode::Add); });
    connect(ui_->RadioButton2, &QRadioButton::clicked, this, [this] { rules_.SetMode(ServerWizardMode::Modify); });
    connect(ui_->RadioButton3, &QRadioButton::clicked, this, [this] { rules_.SetMode(ServerWizardMode::Delete); });
    // activated fires only on the user's choice, not on setCurrentIndex in Refresh, so a refresh
    // does not loop back into ChooseIsp.
    connect(ui_->cmbServerType, &QComboBox::activated, this, &TfrmServerWizard::cmbServerTypeChange);
    // Name, Login, Directory and URL appear in both tables, so the plain and the git page edit the
    // same fields of rules_.Boxes, and Refresh shows each in both boxes.
    const std::pair<QLineEdit*, WizardBox> boxes[] = {
        {ui_->txtName, WizardBox::Name},           {ui_->txtAddress, WizardBox::Address},
        {ui_->txtLogin, WizardBox::Login},         {ui_->txtPassword, WizardBox::Password},
        {ui_->txtDirectory, WizardBox::Directory}, {ui_->txtURL, WizardBox::URL},
    };
    const std::pair<QLineEdit*, WizardBox> gitBoxes[] = {
        {ui_->txtGitName, WizardBox::Name},          {ui_->txtRepository, WizardBox::Repository},
        {ui_->txtBranch, WizardBox::Branch},         {ui_->txtGitLogin, WizardBox::Login},
        {ui_->txtToken, WizardBox::Token},           {ui_->txtSshKey, WizardBox::SshKey},
        {ui_->txtGitFolder, WizardBox::Directory},   {ui_->txtWebAddress, WizardBox::URL},
        {ui_->txtAuthorName, WizardBox::AuthorName}, {ui_->txtAuthorEmail, WizardBox::AuthorEmail},
    };
    // The pair arrays are local to this function, so each lambda keeps its own copy of box through
    // the init-capture.
    for (const auto& [edit, box] : gitBoxes)
        connect(edit, &QLineEdit::textChanged, this, [this, box = box](const QString& text) {
            if (refreshing_) return;
            rules_.EditBox(box, FromDisplayText(text));
            RefreshGitPages(); // the suggestions follow the repository and the login
        });
    connect(ui_->chkGit, &QCheckBox::toggled, this, [this](bool checked) {
        if (!refreshing_) rules_.UseGit(checked);
    });
    connect(ui_->chkGitFlat, &QCheckBox::toggled, this, [this](bool checked) {
        if (!refreshing_) rules_.EditFlat(checked);
    });
    connect(ui_->butGitAdvanced, &QPushButton::clicked, this, &TfrmServerWizard::butGitAdvancedClick);
    connect(ui_->butGitTest, &QPushButton::clicked, this, &TfrmServerWizard::butTestClick);
    connect(ui_->butGitTestMore, &QPushButton::clicked, this, &TfrmServerWizard::butTestClick);
    connect(ui_->butRemoveGitTrust, &QPushButton::clicked, this, &TfrmServerWizard::butRemoveTrustClick);
    // Unlike the git boxes, these only store the text; the next Refresh shows any change it
    // causes.
    for (const auto& [edit, box] : boxes)
        connect(edit, &QLineEdit::textChanged, this, [this, box = box](const QString& text) {
            if (refreshing_) return;
            rules_.EditBox(box, FromDisplayText(text));
        });
    connect(ui_->chkDir, &QCheckBox::toggled, this, [this](bool checked) {
        if (!refreshing_) rules_.EditFlat(checked);
    });
    connect(ui_->lstServers, &QListWidget::itemClicked, this, [this] { lstServersClick(); });
    connect(ui_->lstServers, &QListWidget::itemDoubleClicked, this, [this] { NextButtClick(); });
    connect(ui_->spbUp, &QToolButton::clicked, this, &TfrmServerWizard::spbUpClick);
    connect(ui_->spbDown, &QToolButton::clicked, this, &TfrmServerWizard::spbDownClick);
    connect(ui_->butDelete, &QPushButton::clicked, this, &TfrmServerWizard::butDeleteClick);
    connect(ui_->butTest, &QPushButton::clicked, this, &TfrmServerWizard::butTestClick);
    connect(ui_->butTestAdvanced, &QPushButton::clicked, this, &TfrmServerWizard::butTestClick);
    connect(ui_->butRemoveTrust, &QPushButton::clicked, this, &TfrmServerWizard::butRemoveTrustClick);
    connect(ui_->cmbConnection, &QComboBox::activated, this, &TfrmServerWizard::cmbConnectionChange);
    // The filter is installed on the ISP page and its label only; eventFilter checks for these two
    // objects.
    ui_->tabISP->installEventFilter(this);
    ui_->lblISP->installEventFilter(this);
}

// Only a right-button release on those two, with help_ given, is consumed to offer the help; every
// other event, the left button included, passes on to QDialog.
bool TfrmServerWizard::eventFilter(QObject* watched, QEvent* event)
{
    // tabISPMouseUp, lblISPMouseUp: the right button shows "What's This?" for the ISP page.
    if ((watched == ui_->tabISP || watched == ui_->lblISP) && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton && help_) {
            help_->OfferWhatsThis(105, mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmServerWizard::Refresh()
{
    // Set for the whole method, so the widgets' own change signals raised by the writes below are
    // not fed back into rules_.
    refreshing_ = true;
    const ServerWizardRules& r = rules_;
    const WizardControls& c = r.Controls;
    QWidget* const pages[] = {ui_->tab1, ui_->tabISP, ui_->tab2, ui_->tab3, ui_->tab4, ui_->tabGit, ui_->tabGitMore};
    // The page is taken by the integer value of r.Page, so this array's order must follow
    // ServerWizardPage's values.
    ui_->PageControl1->setCurrentWidget(pages[static_cast<int>(r.Page)]);
    // Every child of the editing pages is enabled first, undoing what a finished test disabled;
    // the flags below and the test block then disable what they must.
    QWidget* const editing[] = {ui_->tab2, ui_->tab3, ui_->tabGit, ui_->tabGitMore};
    for (QWidget* page : editing)
        for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->setEnabled(true);
    ui_->NextButt->setEnabled(true);
    ui_->FinishButt->setEnabled(true);
    ui_->butHelp->setEnabled(true);
    ui_->BackButt->setEnabled(c.backEnabled);
    ui_->NextButt->setVisible(c.nextVisible);
    ui_->FinishButt->setVisible(c.finishVisible);
    ui_->NextButt->raise(); // Next covers Finish when both are visible
    ui_->butDelete->setVisible(c.deleteVisible);
    ui_->lblModify->setVisible(c.lblModify);
    ui_->lblDelete->setVisible(c.lblDelete);
    ui_->lblModDesc->setVisible(c.lblModDesc);
    ui_->lblDelDesc->setVisible(c.lblDelDesc);
    ui_->txtAddress->setReadOnly(c.addressReadOnly);
    for (QWidget* w : {static_cast<QWidget*>(ui_->lblLogin), static_cast<QWidget*>(ui_->lblPassword),
                       static_cast<QWidget*>(ui_->txtLogin), static_cast<QWidget*>(ui_->txtPassword)})
        w->setEnabled(c.loginEnabled);
    for (QWidget* w : {static_cast<QWidget*>(ui_->grpAdvanced), static_cast<QWidget*>(ui_->lblDir),
                       static_cast<QWidget*>(ui_->lblURL), static_cast<QWidget*>(ui_->txtDirectory),
                       static_cast<QWidget*>(ui_->txtURL)})
        w->setEnabled(c.advancedEnabled);
    // Each of the four labels has two texts, chosen by the geoCitiesLabels flag of the controls.
    ui_->lblLogin->setText(Text(c.geoCitiesLabels ? 623 : 609));
    ui_->lblPassword->setText(Text(c.geoCitiesLabels ? 624 : 608));
    ui_->lblDir->setText(Text(c.geoCitiesLabels ? 625 : 612));
    ui_->lblURL->setText(Text(c.geoCitiesLabels ? 626 : 613));

    SetTextIfDifferent(ui_->txtName, r.Boxes.name);
    SetTextIfDifferent(ui_->txtAddress, r.Boxes.address);
    SetTextIfDifferent(ui_->txtLogin, r.Boxes.login);
    SetTextIfDifferent(ui_->txtPassword, r.Boxes.password);
    SetTextIfDifferent(ui_->txtDirectory, r.Boxes.directory);
    SetTextIfDifferent(ui_->txtURL, r.Boxes.url);
    ui_->chkDir->setChecked(r.Boxes.flat);
    ui_->cmbServerType->setCurrentIndex(r.IspEntry);

    QStringList names;
    for (const std::string& name : r.ListNames()) names << ToDisplayText(name);
    QStringList shown;
    for (int i = 0; i < ui_->lstServers->count(); ++i) shown << ui_->lstServers->item(i)->text();
    // The list is rebuilt only when its names changed, so an ordinary refresh keeps the list's
    // items and scroll position.
    if (shown != names) {
        ui_->lstServers->clear();
        ui_->lstServers->addItems(names);
    }
    ui_->lstServers->setCurrentRow(r.ListSelection);
    ui_->cmbConnection->setCurrentIndex(ConnectionEntry(r.Boxes.connection));
    // Removing the trusted key is refused during a test, as the test may be using or learning that
    // key.
    ui_->butRemoveTrust->setEnabled(r.HasTrust() && !Testing());
    ui_->chkGit->setChecked(r.IsGit());
    RefreshGitPages();
    const QString trust = r.HasTrust() ? QStringLiteral("Trusted key: ") + QString::fromStdString(r.Boxes.fingerprint)
                                       : QStringLiteral("No key trusted yet: the first connection shows it.");
    // The trust line is cut with an ellipsis to the label's width; the tooltip holds the whole
    // text.
    ui_->lblTrust->setText(ui_->lblTrust->fontMetrics().elidedText(trust, Qt::ElideRight, ui_->lblTrust->width()));
    ui_->lblTrust->setToolTip(trust);
    // While a test runs only its button (now "Stop the test") and Cancel answer.
    QPushButton* const tests[] = {ui_->butTest, ui_->butTestAdvanced, ui_->butGitTest, ui_->butGitTestMore};
    for (QPushButton* test : tests) test->setText(Testing() ? kStopTestText : kTestText);
    if (Testing()) {
        for (QWidget* w : {static_cast<QWidget*>(ui_->BackButt), static_cast<QWidget*>(ui_->NextButt),
                           static_cast<QWidget*>(ui_->FinishButt), static_cast<QWidget*>(ui_->butHelp)})
            w->setEnabled(false);
        const QWidget* const keep[] = {ui_->butTest, ui_->butTestAdvanced, ui_->butGitTest, ui_->butGitTestMore,
                                       ui_->bvltab2, ui_->bvltab3, ui_->bvltabGit, ui_->bvltabGitMore};
        for (QWidget* page : editing)
            for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (std::find(std::begin(keep), std::end(keep), w) == std::end(keep)) w->setEnabled(false);
    }
    // focusName is a one-time request: cleared after use so later refreshes do not pull the focus
    // back to the name box.
    if (rules_.Controls.focusName) {
        (r.Page == ServerWizardPage::GitDetails ? ui_->txtGitName : ui_->txtName)->setFocus();
        rules_.Controls.focusName = false;
    }
    refreshing_ = false;
}

void TfrmServerWizard::NextButtClick()
{
    rules_.Next();
    Refresh();
}

void TfrmServerWizard::BackButtClick()
{
    rules_.Back();
    Refresh();
}

void TfrmServerWizard::butAdvancedClick()
{
    // Advanced returns the number of a text describing what stops it, or 0; a problem is shown and
    // the page stays.
    if (const int problem = rules_.Advanced()) {
        Ask(problem, Answer::Ok, 0);
        return;
    }
    Refresh();
}

void TfrmServerWizard::butGitAdvancedClick()
{
    // The git advanced page opens only once CheckFields finds nothing missing, with its complaint
    // shown otherwise.
    if (!FieldsComplete()) return;
    rules_.GitAdvanced();
    Refresh();
}

bool TfrmServerWizard::FieldsComplete()
{
    const int problem = rules_.CheckFields();
    // This complaint has its own ready message, kBadRepositoryMessage; any other nonzero result is
    // a text number shown through Ask.
    if (problem == kBadRepositoryText)
        dialogs_.Message({MessageIcon::Question, kBadRepositoryMessage, Answer::Ok, LoadStr(5000)});
    else if (problem)
        Ask(problem, Answer::Ok, 0);
    return problem == 0;
}

void TfrmServerWizard::RefreshGitPages()
{
    // RefreshGitPages runs both inside Refresh, with refreshing_ already set, and from a git box's
    // handler, where it is clear; restoring the previous value keeps Refresh's flag on until
    // Refresh ends.
    const bool was = refreshing_;
    refreshing_ = true;
    const WizardBoxes& b = rules_.Boxes;
    const std::pair<QLineEdit*, const std::string*> shown[] = {
        {ui_->txtGitName, &b.name},          {ui_->txtRepository, &b.repository}, {ui_->txtBranch, &b.branch},
        {ui_->txtGitLogin, &b.login},        {ui_->txtToken, &b.token},           {ui_->txtSshKey, &b.sshKey},
        {ui_->txtGitFolder, &b.directory},   {ui_->txtWebAddress, &b.url},        {ui_->txtAuthorName, &b.authorName},
        {ui_->txtAuthorEmail, &b.authorEmail},
    };
    for (const auto& [edit, text] : shown) SetTextIfDifferent(edit, *text);
    ui_->chkGitFlat->setChecked(b.flat);
    // An SSH address logs in with a key; its token box holds the key's passphrase, if any.
    const std::optional<GitAddress> address = ParseGitAddress(b.repository);
    const bool ssh = address && address->scheme == GitScheme::Ssh;
    ui_->lblToken->setText(ssh ? QStringLiteral("&Passphrase:") : QStringLiteral("&Token:"));
    ui_->lblTokenHint->setVisible(!ssh);
    for (QWidget* w : {static_cast<QWidget*>(ui_->lblSshKey), static_cast<QWidget*>(ui_->txtSshKey)})
        w->setEnabled(ssh && !Testing());
    // With no suggestion the note ends in a pointer to the account's settings; with one, say a
    // no-reply address, it ends in ", such as" and that address.
    const std::string suggested = rules_.SuggestedEmail();
    ui_->lblEmailNote->setText(QString::fromStdString(
        "Every publish shows this e-mail to anyone. To keep yours private, use the host's no-reply address" +
        (suggested.empty() ? std::string(" (see your account's e-mail settings).") : ", such as " + suggested + ".")));
    const QString trust = rules_.HasTrust()
                              ? QStringLiteral("Trusted host key: ") + QString::fromStdString(b.fingerprint)
                              : QStringLiteral("No host key trusted yet: the first connection shows it.");
    ui_->lblGitTrust->setText(ui_->lblGitTrust->fontMetrics().elidedText(trust, Qt::ElideRight, ui_->lblGitTrust->width()));
    ui_->lblGitTrust->setToolTip(trust);
    ui_->butRemoveGitTrust->setEnabled(rules_.HasTrust() && !Testing());
    refreshing_ = was;
}

void TfrmServerWizard::cmbServerTypeChange(int entry)
{
    rules_.ChooseIsp(entry);
    Refresh();
}

void TfrmServerWizard::lstServersClick()
{
    // currentRow is -1 when no row is selected; the rules are then left as they are.
    const int row = ui_->lstServers->currentRow();
    if (row < 0) return;
    rules_.SelectServer(row);
    Refresh();
}

void TfrmServerWizard::spbUpClick()
{
    // The list's selection can move without a click, by the keyboard, so the rules take the
    // current row before moving or deleting.
    rules_.ListSelection = ui_->lstServers->currentRow();
    rules_.MoveUp();
    Refresh();
}

void TfrmServerWizard::spbDownClick()
{
    rules_.ListSelection = ui_->lstServers->currentRow();
    rules_.MoveDown();
    Refresh();
}

void TfrmServerWizard::butDeleteClick()
{
    rules_.ListSelection = ui_->lstServers->currentRow();
    rules_.Delete();
    Refresh();
}

void TfrmServerWizard::cmbConnectionChange(int entry)
{
    // Keeps the index inside kConnectionChoices before it is used; -1 from an empty choice is
    // ignored.
    if (entry < 0 || entry >= kConnectionCount) return;
    rules_.EditConnection(kConnectionChoices[entry]);
    Refresh();
}

void TfrmServerWizard::butRemoveTrustClick()
{
    rules_.RemoveTrust();
    Refresh();
}

void TfrmServerWizard::butTestClick()
{
    // The same buttons start and stop a test; Testing() tells which one is meant.
    if (Testing()) { // "Stop the test"
        StopTest();
        return;
    }
    if (!FieldsComplete()) return;
    ConnectionTestResult result;
    if (rules_.IsGit()) {
        // The session lives on this stack frame only for the test and uses the window as its view,
        // so the test's questions about keys and plain FTP come to the wizard's Ask methods below.
        GitUploadSession session(*this);
        session.Server = rules_.ServerToTest();
        session.Author = {rules_.Boxes.authorName, rules_.Boxes.authorEmail};
        result = RunTest(session, gitTestSession_);
    } else {
        FtpClient ftp;
        UploadSession session(ftp, *this);
        session.Server = rules_.ServerToTest();
        result = RunTest(session, testSession_);
    }
    // Closing was asked for during the test; the window now closes without showing a report.
    if (closeAfterTest_) {
        QDialog::reject();
        return;
    }
    // A stopped test shows no report.
    if (result.cancelled) return;
    std::string report;
    // The result's lines are joined with CR LF: the lines "a" and "b" give "a\r\nb".
    for (const std::string& line : result.lines) report += (report.empty() ? "" : "\r\n") + line;
    dialogs_.Message({result.works ? MessageIcon::Information : MessageIcon::Warning, report, Answer::Ok, kTestCaption});
}

template <typename Session>
ConnectionTestResult TfrmServerWizard::RunTest(Session& session, Session*& running)
{
    // While running points at the session, Testing() is true, so the Refresh below shows "Stop the
    // test" and disables the rest of the page.
    running = &session;
    Refresh();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const ConnectionTestResult result = session.TestConnection(); // the window's events keep running
    QApplication::restoreOverrideCursor();
    // Cleared before the second Refresh, which then enables the controls again.
    running = nullptr;
    // A key the user trusted during the test goes into the rules, so Finish can store it with the
    // server.
    if (session.TrustChanged) rules_.LearnFromTest(session.Server);
    Refresh();
    return result;
}

void TfrmServerWizard::reject()
{
    // Escape and the close box also come here; during a test the window only marks itself to close
    // and stops the test, and butTestClick closes it once the test has returned.
    if (Testing()) {
        closeAfterTest_ = true;
        StopTest();
        return;
    }
    QDialog::reject();
}

void TfrmServerWizard::StopTest()
{
    // Both pointers are checked because either kind of test may be the one running.
    if (testSession_) testSession_->Cancel();
    if (gitTestSession_) gitTestSession_->Cancel();
}

void TfrmServerWizard::ShowStatus(const std::string& text)
{
    // During a test the trust line shows the session's status, trimmed; the next Refresh puts the
    // trust text back.
    ui_->lblTrust->setText(ToDisplayText(Trim(text)));
}

void TfrmServerWizard::ShowMessage(const std::string& text)
{
    dialogs_.Message({MessageIcon::Warning, text, Answer::Ok, kTestCaption});
}

bool TfrmServerWizard::AskTrustKey(const std::string& question)
{
    return dialogs_.Message({MessageIcon::Warning, question, Answer::Yes | Answer::No, LoadStr(5000)}) == Answer::Yes;
}

bool TfrmServerWizard::AskPlainFtp(const std::string& question)
{
    return dialogs_.Message({MessageIcon::Warning, question, Answer::Yes | Answer::No, LoadStr(5000)}) == Answer::Yes;
}

void TfrmServerWizard::FinishButtClick()
{
    // FinishAdd runs first, so AskForSave judges the list as it stands after it.
    rules_.FinishAdd();
    Answer answer = Answer::None;
    // When no question is asked the answer stays None, and the wizard closes without writing
    // anything.
    if (rules_.AskForSave()) answer = Ask(618, Answer::Yes | Answer::No | Answer::Cancel, 619);
    if (answer == Answer::Yes) rules_.WriteServerInfo(serverList_, reg_, dialogs_);
    // Cancel keeps the wizard open on the same page; No closes it and the copy's changes are
    // dropped.
    if (answer == Answer::Cancel) {
        Refresh();
        return;
    }
    accept();
}

void TfrmServerWizard::CancelButtClick()
{
    reject();
}

void TfrmServerWizard::butHelpClick()
{
    if (help_) help_->ShowTopic(79);
}

void RunServerWizard(QWidget* parent, TServerList& serverList, const TISPProfileList& profiles, TVantorReg& reg,
                     UserDialogs& dialogs, HelpService* help)
{
    TfrmServerWizard wizard(serverList, profiles, reg, dialogs, parent, help);
    // Runs modally; the dialog's result is not used, since Finish has already written any changes.
    wizard.exec();
}

} // namespace vantor
