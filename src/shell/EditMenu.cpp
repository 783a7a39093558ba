#include "shell/EditMenu.h"

#include "document/ScreenHost.h"
#include "model/BlockPanels.h"
#include "model/BuildCanvas.h"
#include "model/Document.h"
#include "model/PageHistory.h"
#include "shell/Main.h"
#include "shell/ViewScreen.h"

#include "ui_frmMain.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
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

bool OnPage(WorkState state)
{
    // Steps are undone where the page is worked on: the Build and View screens.
    return state == WorkState::Build || state == WorkState::View;
}

} // namespace

EditMenu::EditMenu(TfrmMain& window) : window_(window)
{
    Document& document = window_.TheDocument();
    PageHistory& history = document.History();
    window_.Form().txtTitle->installEventFilter(new TypingWatch(this, history));

    auto* mnuEdit = new QMenu(QStringLiteral("&Edit"), &window_);
    mnuEdit->setObjectName("mnuEdit");
    mnuUndo_ = mnuEdit->addAction(QStringLiteral("&Undo"));
    mnuUndo_->setObjectName("mnuUndo");
    mnuUndo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuRedo_ = mnuEdit->addAction(QStringLiteral("&Redo"));
    mnuRedo_->setObjectName("mnuRedo");
    mnuRedo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    window_.menuBar()->insertMenu(window_.Form().mnuHelp->menuAction(), mnuEdit);
    connect(mnuUndo_, &QAction::triggered, this, [this] { UndoOrRedo(true); });
    connect(mnuRedo_, &QAction::triggered, this, [this] { UndoOrRedo(false); });

    connect(&history.Stack(), &QUndoStack::indexChanged, this, &EditMenu::Update);
    connect(&history.Stack(), &QUndoStack::cleanChanged, this, &EditMenu::Update);
    connect(&window_, &TfrmMain::workStateChanged, this, &EditMenu::Update);
    connect(&document, &Document::stepShown, this, &EditMenu::ShowStep);
    Update();
}

void EditMenu::Update()
{
    const bool onPage = OnPage(window_.State());
    const QUndoStack& stack = window_.TheDocument().History().Stack();
    mnuUndo_->setEnabled(onPage && stack.canUndo());
    mnuRedo_->setEnabled(onPage && stack.canRedo());
    mnuUndo_->setText(stack.canUndo() ? QStringLiteral("&Undo %1").arg(stack.undoText()) : QStringLiteral("&Undo"));
    mnuRedo_->setText(stack.canRedo() ? QStringLiteral("&Redo %1").arg(stack.redoText()) : QStringLiteral("&Redo"));
}

void EditMenu::UndoOrRedo(bool undo)
{
    if (window_.ToolbarBusy() || !OnPage(window_.State()))
        return;
    // Not in the middle of a drag: the block in the hand belongs to the page as it is.
    const BuildCanvasRules& rules = window_.Canvas().Rules();
    if (rules.ToolDragging() || rules.BlockMoving())
        return;
    Document& document = window_.TheDocument();
    // Hand edits of the HTML text belong to the page as it is; a step back lets them go first,
    // with the same question as going back to the Build screen.
    if (window_.State() == WorkState::View && document.HtmlEdited() &&
        !ConfirmDropHtmlEdits(document, window_.Dialogs()))
        return;
    PageHistory& history = document.History();
    history.EndTyping();
    if (undo)
        history.Stack().undo();
    else
        history.Stack().redo();
}

void EditMenu::ShowStep(int select)
{
    // The focus stays where the key was pressed.
    BlockPanels& panels = window_.Panels();
    const bool noFocus = panels.NoFocus;
    panels.NoFocus = true;
    window_.Canvas().Run([select](BuildCanvasRules& rules) { rules.ShowPageAt(select); });
    panels.NoFocus = noFocus;
    if (window_.State() == WorkState::View)
        window_.ViewScreenOf().ShowPageAnew();
}

} // namespace vantor
