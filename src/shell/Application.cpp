#include "shell/Application.h"

namespace vantor {

TVantorApplication::TVantorApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TVantorApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        return false;
    }
}

} // namespace vantor
