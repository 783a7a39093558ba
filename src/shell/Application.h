#pragma once
// The program's application object. An error escaping from any event handler is discarded
// silently: nothing the user does can end the program through an unexpected error.

#include <QApplication>

namespace vantor {

// One look for every window of the program, its dialogs and message boxes included: the font of
// text 32 ("Arial") at 11 pixels and the silver window colour.
void ApplyProgramLook(QApplication& app);

class VantorApplication : public QApplication {
public:
    VantorApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace vantor
