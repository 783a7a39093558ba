/*
 * Sets the program's font and palette on the application, and passes every event through a notify
 * that swallows any exception an event's handling throws.
 */
#include "shell/Application.h"

#include "core/ProgramLook.h"

namespace vantor {

void ApplyProgramLook(QApplication& app)
{
    app.setFont(ProgramFont());
    app.setPalette(SilverPalette(app.palette()));
}

VantorApplication::VantorApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VantorApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Returning false reports the event as not handled.
        return false;
    }
}

} // namespace vantor
