// The main window's part of the page's history: the Edit menu with Undo and Redo, their keys,
// the title and the style recorded as steps, and the page shown anew after a step is undone or
// redone.

#include "shell/Main.h"

#include "model/BlockPanels.h"
#include "model/BuildCanvas.h"
#include "model/PageHistory.h"
#include "shell/ViewScreen.h"
#include "core/TextCodec.h"

#include "ui_frmMain.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>

namespace vantor {

namespace {

// Watches a text box of the window: leaving it ends its typing step, and the undo keys reach
// the page's history instead of the box's own.
class TypingWatch : public QObject {
public:
    TypingWatch(QObject* parent, PageHistory& history) : QObject(parent), history_(history) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            history_.EndTyping();
        if (event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
                key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y)) {
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    PageHistory& history_;
};

} // namespace

void TfrmMain::CreateHistory()
{
    history_ = std::make_unique<PageHistory>(page_);
    history_->CurrentStyle = [this]() -> std::string {
        const QListWidgetItem* item = ui_->lstStyles->currentItem();
        return item ? FromDisplayText(item->text()) : std::string();
    };
    history_->ApplyStyle = [this](const std::string& style) { SelectStyleByName(style); };
    history_->DocumentPath = [this] { return documentPath_; };
    history_->ApplyDocumentPath = [this](const std::string& path) {
        documentPath_ = path;
        SetCaption(path);
    };
    history_->ApplyTitle = [this](const std::string& title) {
        titleFromProgram_ = true;
        ui_->txtTitle->setText(ToDisplayText(title));
        titleFromProgram_ = false;
    };
    history_->ShowPage = [this](int select) { ShowPageFromHistory(select); };
    history_->Clear();
    panels_->SetHistory(history_.get());
    canvas_->SetHistory(history_.get());

    // The title and the style are steps of their own.
    connect(ui_->txtTitle, &QLineEdit::textChanged, this, [this] {
        if (!titleFromProgram_ && !page_.LoadingPage)
            history_->TitleEdited();
    });
    ui_->txtTitle->installEventFilter(new TypingWatch(this, *history_));
    connect(ui_->lstStyles, &QListWidget::currentRowChanged, this, [this] {
        if (!page_.LoadingPage)
            history_->StyleChosen();
    });

    // The keyboard moves between the page column and the panels.
    connect(canvas_.get(), &BuildCanvas::enterPanelRequested, panels_.get(), &BlockPanels::FocusSelectedBlock);
    connect(panels_.get(), &BlockPanels::backToPageRequested, canvas_.get(), &BuildCanvas::FocusPageColumn);
    // Reaching the Build screen with the focus nowhere on it, the keys start in the toolbox.
    connect(this, &TfrmMain::workStateChanged, this, [this](WorkState state) {
        QWidget* focused = QApplication::focusWidget();
        if (state == WorkState::Build && (!focused || !ui_->pnlBuild->isAncestorOf(focused)))
            canvas_->ToolKeys()->setFocus(Qt::OtherFocusReason);
    });

    NameControls();

    // Edit, after File: Undo and Redo name their step.
    auto* mnuEdit = new QMenu(QStringLiteral("&Edit"), this);
    mnuEdit->setObjectName("mnuEdit");
    mnuUndo_ = mnuEdit->addAction(QStringLiteral("&Undo"));
    mnuUndo_->setObjectName("mnuUndo");
    mnuUndo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuRedo_ = mnuEdit->addAction(QStringLiteral("&Redo"));
    mnuRedo_->setObjectName("mnuRedo");
    mnuRedo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    menuBar()->insertMenu(ui_->mnuHelp->menuAction(), mnuEdit);
    connect(mnuUndo_, &QAction::triggered, this, [this] { UndoOrRedo(true); });
    connect(mnuRedo_, &QAction::triggered, this, [this] { UndoOrRedo(false); });
    connect(&history_->Stack(), &QUndoStack::indexChanged, this, &TfrmMain::UpdateEditMenu);
    connect(&history_->Stack(), &QUndoStack::cleanChanged, this, &TfrmMain::UpdateEditMenu);
    connect(this, &TfrmMain::workStateChanged, this, &TfrmMain::UpdateEditMenu);
    UpdateEditMenu();
}

// Names for a screen reader of the window's controls that show no text of their own.
void TfrmMain::NameControls()
{
    const std::pair<const char*, const char*> names[] = {
        {"txtTitle", "Page title"},
        {"txtPageLanguage", "Language of the page"},
        {"lstStyles", "Styles"},
        {"memHTML", "HTML text of the page"},
        {"ctlHTML", "Preview of the page"},
        {"pagePreview", "Preview"},
        {"lvTemplates", "Templates and saved pages"},
        {"cmbServers", "Server"},
        {"spdEditWWW", "Edit the server"},
        {"lstFiles", "Files to upload"},
        {"sbGetPro", "Vantor Professional"},
        {"spdImgFile", "Choose a picture"},
    };
    for (auto [objectName, name] : names)
        if (auto* control = findChild<QWidget*>(QString::fromLatin1(objectName)); control && control->accessibleName().isEmpty())
            control->setAccessibleName(QString::fromLatin1(name));
    if (auto* title = findChild<QWidget*>("txtTitle"))
        title->setAccessibleDescription(QStringLiteral("The title a browser shows for the page."));
    // The memo only names the shredder's pictures; nobody types in it.
    if (auto* buzzsaw = findChild<QWidget*>("memBuzzsaw"))
        buzzsaw->setFocusPolicy(Qt::NoFocus);
}

void TfrmMain::UpdateEditMenu()
{
    if (!mnuUndo_)
        return;
    // Steps are undone where the page is worked on: the Build and View screens.
    const bool onPage = workState_ == WorkState::Build || workState_ == WorkState::View;
    const QUndoStack& stack = history_->Stack();
    mnuUndo_->setEnabled(onPage && stack.canUndo());
    mnuRedo_->setEnabled(onPage && stack.canRedo());
    mnuUndo_->setText(stack.canUndo() ? QStringLiteral("&Undo %1").arg(stack.undoText()) : QStringLiteral("&Undo"));
    mnuRedo_->setText(stack.canRedo() ? QStringLiteral("&Redo %1").arg(stack.redoText()) : QStringLiteral("&Redo"));
}

void TfrmMain::UndoOrRedo(bool undo)
{
    if (toolbarBusy_ || !(workState_ == WorkState::Build || workState_ == WorkState::View))
        return;
    // Not in the middle of a drag: the block in the hand belongs to the page as it is.
    const BuildCanvasRules& rules = canvas_->Rules();
    if (rules.ToolDragging() || rules.BlockMoving())
        return;
    // Hand edits of the HTML text belong to the page as it is; a step back lets them go first,
    // with the same question as going back to the Build screen.
    if (workState_ == WorkState::View && htmlEdited_ && !ConfirmDropHtmlEdits(*this, *dialogs_))
        return;
    history_->EndTyping();
    if (undo)
        history_->Stack().undo();
    else
        history_->Stack().redo();
}

void TfrmMain::ShowPageFromHistory(int select)
{
    // The focus stays where the key was pressed.
    const bool noFocus = panels_->NoFocus;
    panels_->NoFocus = true;
    canvas_->Run([select](BuildCanvasRules& rules) { rules.ShowPageAt(select); });
    panels_->NoFocus = noFocus;
    if (workState_ == WorkState::View) {
        SetHTMLText(GeneratePageHTML());
        htmlEdited_ = false;
        view_->ShowRover();
    }
}

} // namespace vantor
