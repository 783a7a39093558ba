#pragma once
// The program's help as screens and forms reach it: a topic or the contents in the help window,
// a topic in the small pop-up near the mouse, and the "What's This?" menu offered where the user
// clicked a control with the right button. The main window's ProgramHelp is the one
// implementation; a form made without one has no help to show.

#include <QPoint>

namespace vantor {

class HelpService {
public:
    virtual ~HelpService() = default;

    // The help window at a topic (a help context), or at its contents.
    virtual void ShowTopic(int topic) = 0;
    virtual void ShowContents() = 0;
    // A topic in the small pop-up near the mouse.
    virtual void ShowPopup(int topic) = 0;
    // The "What's This?" menu at a screen position; choosing it shows `context`.
    virtual void OfferWhatsThis(int context, QPoint globalPos) = 0;
};

} // namespace vantor
