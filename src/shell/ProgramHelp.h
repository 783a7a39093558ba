#pragma once
// The main window's help, one object for the whole program: F1 at the help context of the
// focused control, the "What's This?" menu of the controls that carry a context, the Help menu's
// topics, and the help window and pop-up (HelpViewer). Screens and forms reach it as a
// HelpService.

#include "core/HelpService.h"
#include "shell/HelpViewer.h"

#include <QObject>

#include <initializer_list>
#include <string>

class QAction;
class QMenu;
class QWidget;

namespace vantor {

class ProgramHelp : public QObject, public HelpService {
    Q_OBJECT
public:
    // `window` is the main window: F1 works anywhere in it, and the help's windows belong to it.
    // `mnuWhatsThis` is the action of the "What's This?" menu; `mnuHelpTopics` opens the contents.
    ProgramHelp(QWidget& window, std::string helpFolder, QAction* mnuWhatsThis, QAction* mnuHelpTopics);

    // ---- HelpService
    void ShowTopic(int topic) override;
    void ShowContents() override;
    void ShowPopup(int topic) override; // near the mouse
    void OfferWhatsThis(int context, QPoint globalPos) override;

    // Gives the window's controls their F1 contexts (by name).
    void AssignHelpContexts();
    // Offers "What's This?" on a right click of every control of `screens` that carries a
    // context in its "tag", except those that offer it themselves.
    void BindWhatsThis(std::initializer_list<QWidget*> screens);

    // The context last offered, which "What's This?" shows.
    int WhatsThisContext() const { return whatsThisContext_; }
    QMenu* WhatsThisMenu() const { return popWhatsThis_; }
    // "What's This?" chosen: the remembered context in the pop-up (the Styles list's in the full
    // help window).
    void WhatsThisChosen();
    // F1: the full help at the context of the focused control (or of the nearest parent that
    // has one); the contents when none has.
    void HelpKeyPressed();

    HelpViewer& Viewer() { return viewer_; }

private:
    QWidget& window_;
    HelpViewer viewer_;
    QMenu* popWhatsThis_;
    int whatsThisContext_ = 1;
};

} // namespace vantor
