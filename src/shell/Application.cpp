#include "shell/Application.h"

namespace vantor {

VantorApplication::VantorApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VantorApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        return false;
    }
}

} // namespace vantor
