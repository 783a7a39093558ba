#pragma once
// The Edit menu of the main window: Undo and Redo of the page's history, named after their step
// and answering on the Build and View screens, with their keys (also in the window's text boxes);
// and the page shown anew after a step was undone or redone.

#include <QObject>

class QAction;

namespace vantor {

class TfrmMain;

class EditMenu : public QObject {
    Q_OBJECT
public:
    // Puts the menu between File and Help of `window`'s menu bar.
    explicit EditMenu(TfrmMain& window);

    // Undoes or redoes a step, unless a state change or a drag runs or the hand edits of the
    // HTML text are to be kept (message 102).
    void UndoOrRedo(bool undo);

private:
    void Update();
    void ShowStep(int select);

    TfrmMain& window_;
    QAction* mnuUndo_;
    QAction* mnuRedo_;
};

} // namespace vantor
