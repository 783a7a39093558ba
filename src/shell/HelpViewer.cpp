/*
 * Shows the program's help in two forms: a HelpWindow with Contents, Back, Forward and its own
 * page history, and a HelpPopup that shows one topic near the mouse. Both pick the page with
 * ChooseHelpPage and use a yellow note label for a missing topic or a missing help page.
 * HelpViewer creates each of them on first use with owner_ as parent and reuses it afterwards;
 * without an owner it deletes them itself. In the window, links to other help pages are followed
 * and recorded, anchors are left to the viewer, and outside addresses are swallowed.
 */
#include "shell/HelpViewer.h"

#include "core/HelpContexts.h"
#include "core/StringTable.h"
#include "core/TextCodec.h"
#include "viewer/Htmlview.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantor {

namespace {

// A string id, checked with HasStr before it is loaded.
constexpr int kFontName = 32; // the program's font

THTMLViewer* MakeHelpViewer(QWidget* parent, const char* name)
{
    auto* viewer = new THTMLViewer(parent);
    viewer->setObjectName(name);
    viewer->SetDefBackground(Qt::white);
    viewer->SetBorderStyle(THTMLViewer::bsNone);
    viewer->SetScrollBars(THTMLViewer::ssVertical);
    viewer->SetViewImages(true);
    // Without that string the viewer keeps its own default font.
    if (HasStr(kFontName))
        viewer->SetDefFontName(ToDisplayText(LoadStr(kFontName)));
    return viewer;
}

QLabel* MakeNote(QWidget* parent)
{
    auto* note = new QLabel(parent);
    note->setObjectName("lblHelpNote");
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("QLabel { background: #ffffe1; color: navy; padding: 3px; }"));
    note->hide();
    return note;
}

void SetNote(QLabel* note, const HelpPageChoice& choice, int topic)
{
    // A missing topic shows a note with the topic's number; otherwise the note is cleared and
    // hidden.
    if (choice.topicMissing) {
        note->setText(QString::fromStdString(MissingTopicNote(topic)));
        note->show();
    } else {
        note->clear();
        note->hide();
    }
}

// Over the note above: when the page to show is not there at all (no help folder), says so.
void NoteMissingHelp(QLabel* note, const std::string& helpFolder, const std::string& page)
{
    // An existing page leaves the note as SetNote set it.
    if (QFileInfo::exists(QString::fromStdString(page)))
        return;
    note->setText(QString::fromStdString(MissingHelpNote(helpFolder)));
    note->show();
}

bool IsOutsideAddress(const QString& url)
{
    // Any scheme with :// counts, as does mailto: in any case, for example MAILTO:x.
    return url.contains(QStringLiteral("://")) || url.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive);
}

} // namespace

// ---- The help window -----------------------------------------------------------------------

HelpWindow::HelpWindow(std::string helpFolder, QWidget* parent)
    : QDialog(parent), helpFolder_(std::move(helpFolder))
{
    setObjectName("frmHelp");
    setWindowTitle(QGuiApplication::applicationDisplayName() + QStringLiteral(" Help"));
    // Modeless, so the main window stays usable while help is open.
    setModal(false);
    resize(540, 440);

    auto* buttons = new QHBoxLayout;
    auto makeButton = [this, buttons](const char* name, const QString& caption) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        buttons->addWidget(button);
        return button;
    };
    btnContents_ = makeButton("btnHelpContents", tr("&Contents"));
    btnBack_ = makeButton("btnHelpBack", tr("&Back"));
    btnForward_ = makeButton("btnHelpForward", tr("&Forward"));
    buttons->addStretch(1);

    lblNote_ = MakeNote(this);
    ctlHelp_ = MakeHelpViewer(this, "ctlHelp");
    // Setting handled to true keeps the viewer from following the link itself.
    connect(ctlHelp_, &THTMLViewer::OnHotSpotClick, this,
            [this](const QString& url, bool& handled) { handled = LinkClicked(url); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addWidget(lblNote_);
    layout->addWidget(ctlHelp_, 1);

    connect(btnContents_, &QToolButton::clicked, this, &HelpWindow::ShowContents);
    connect(btnBack_, &QToolButton::clicked, this, &HelpWindow::GoBack);
    connect(btnForward_, &QToolButton::clicked, this, &HelpWindow::GoForward);
    UpdateButtons();
}

void HelpWindow::ShowTopic(int topic)
{
    const HelpPageChoice choice = ChooseHelpPage(helpFolder_, topic);
    SetNote(lblNote_, choice, topic);
    // Runs after SetNote, so a missing help page replaces the missing-topic note.
    NoteMissingHelp(lblNote_, helpFolder_, choice.file);
    Navigate(QString::fromStdString(choice.file), QString(), true);
}

void HelpWindow::ShowContents()
{
    // An empty choice hides any earlier note.
    SetNote(lblNote_, HelpPageChoice{}, 0);
    NoteMissingHelp(lblNote_, helpFolder_, HelpContentsPage(helpFolder_));
    Navigate(QString::fromStdString(HelpContentsPage(helpFolder_)), QString(), true);
}

QString HelpWindow::CurrentPage() const
{
    return ctlHelp_->CurrentFile();
}

QString HelpWindow::Note() const
{
    return lblNote_->isHidden() ? QString() : lblNote_->text();
}

void HelpWindow::Navigate(const QString& file, const QString& anchor, bool record)
{
    // An absolute path makes the history comparison match the same page reached through different
    // relative links.
    const QString path = QFileInfo(file).absoluteFilePath();
    // A missing page leaves the one on show; the history only holds pages that were shown.
    if (!ctlHelp_->OpenDocument(anchor.isEmpty() ? path : path + u'#' + anchor).isEmpty() &&
        ctlHelp_->CurrentFile() != path)
        return;
    // Example: history a, b, c with position 0, and a link to d. The history is cut to a, d is
    // added, and position becomes 1, so the forward entries are dropped. The page already current
    // is not recorded twice.
    if (record && (position_ < 0 || history_[static_cast<std::size_t>(position_)] != path)) {
        history_.resize(static_cast<std::size_t>(position_ + 1));
        history_.push_back(path);
        position_ = static_cast<int>(history_.size()) - 1;
    }
    // Runs for unrecorded moves too, such as Back and Forward.
    UpdateButtons();
}

bool HelpWindow::LinkClicked(const QString& url)
{
    // Surrounding spaces in the link are ignored.
    const QString target = url.trimmed();
    if (target.startsWith(u'#'))
        return false; // an anchor on the same page: the viewer jumps there
    if (IsOutsideAddress(target))
        return true; // the help stays in its own pages
    QString file = target;
    QString anchor;
    // page.html#part gives the file page.html and the anchor part.
    if (const qsizetype hash = file.indexOf(u'#'); hash >= 0) {
        anchor = file.mid(hash + 1);
        file = file.left(hash);
    }
    // Relative links resolve against the folder of the page on show.
    const QDir folder = QFileInfo(ctlHelp_->CurrentFile()).absoluteDir();
    SetNote(lblNote_, HelpPageChoice{}, 0);
    Navigate(folder.absoluteFilePath(file), anchor, true);
    return true;
}

void HelpWindow::GoBack()
{
    if (!CanGoBack())
        return;
    // The position moves first, and Navigate with record false leaves the history as it is.
    --position_;
    SetNote(lblNote_, HelpPageChoice{}, 0);
    Navigate(history_[static_cast<std::size_t>(position_)], QString(), false);
}

void HelpWindow::GoForward()
{
    if (!CanGoForward())
        return;
    ++position_;
    SetNote(lblNote_, HelpPageChoice{}, 0);
    Navigate(history_[static_cast<std::size_t>(position_)], QString(), false);
}

void HelpWindow::UpdateButtons()
{
    btnBack_->setEnabled(CanGoBack());
    btnForward_->setEnabled(CanGoForward());
}

// ---- The pop-up ----------------------------------------------------------------------------

HelpPopup::HelpPopup(std::string helpFolder, QWidget* parent)
    : QFrame(parent, Qt::Popup), helpFolder_(std::move(helpFolder))
{
    setObjectName("frmHelpPopup");
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    lblNote_ = MakeNote(this);
    ctlHelp_ = MakeHelpViewer(this, "ctlHelpPopup");
    // Links in a pop-up lead nowhere: the pop-up is for reading one topic.
    connect(ctlHelp_, &THTMLViewer::OnHotSpotClick, this, [](const QString&, bool& handled) { handled = true; });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(lblNote_);
    layout->addWidget(ctlHelp_, 1);
    resize(340, 220);
}

void HelpPopup::ShowTopic(int topic, QPoint globalPos)
{
    const HelpPageChoice choice = ChooseHelpPage(helpFolder_, topic);
    SetNote(lblNote_, choice, topic);
    NoteMissingHelp(lblNote_, helpFolder_, choice.file);
    // The pop-up keeps no history and opens the page directly.
    ctlHelp_->OpenDocument(QFileInfo(QString::fromStdString(choice.file)).absoluteFilePath());
    // Near the mouse, kept on the screen.
    QPoint at = globalPos + QPoint(8, 8);
    // When no screen lies under that point, the position is used unbounded.
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - width())));
        at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - height())));
    }
    move(at);
    // As a Qt::Popup it closes when the user clicks outside it.
    show();
    raise();
}

QString HelpPopup::CurrentPage() const
{
    return ctlHelp_->CurrentFile();
}

QString HelpPopup::Note() const
{
    return lblNote_->isHidden() ? QString() : lblNote_->text();
}

// ---- The help of the program ---------------------------------------------------------------

HelpViewer::HelpViewer(std::string helpFolder, QWidget* owner) : helpFolder_(std::move(helpFolder)), owner_(owner) {}

// With an owner, Qt's parent deletes both windows.
HelpViewer::~HelpViewer()
{
    // Without an owner the viewer's windows are its own.
    if (!owner_) {
        delete window_;
        delete popup_;
    }
}

HelpWindow& HelpViewer::EnsureWindow()
{
    if (!window_) {
        // Created once and reused for every later topic.
        window_ = new HelpWindow(helpFolder_, owner_);
        // A window of its own beside the main window, not a sheet over it.
        window_->setWindowFlag(Qt::Window, true);
        // Closing the help does not end the program.
        window_->setAttribute(Qt::WA_QuitOnClose, false);
    }
    return *window_;
}

void HelpViewer::ShowTopic(int topic)
{
    HelpWindow& window = EnsureWindow();
    window.ShowTopic(topic);
    window.show();
    window.raise();
    // An already open window is brought to the front too.
    window.activateWindow();
}

void HelpViewer::ShowContents()
{
    HelpWindow& window = EnsureWindow();
    window.ShowContents();
    window.show();
    window.raise();
    window.activateWindow();
}

void HelpViewer::ShowPopup(int topic, QPoint globalPos)
{
    if (!popup_)
        popup_ = new HelpPopup(helpFolder_, owner_);
    popup_->ShowTopic(topic, globalPos);
}

} // namespace vantor
