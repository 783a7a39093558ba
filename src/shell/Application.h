#pragma once
// The program's application object. An error escaping from any event handler is discarded
// silently: nothing the user does can end the program through an unexpected error.

#include <QApplication>

namespace vantor {

class VantorApplication : public QApplication {
public:
    VantorApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace vantor
