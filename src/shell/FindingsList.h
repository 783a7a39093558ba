#pragma once
// The window that lists what the page check found: one row a finding, with its level, its text
// and, where something can be done about it, a button ("Go to block", "Fix"); below them the
// button that goes on regardless ("Send anyway"), when there is one, and the one that closes.
// Every button works with the mouse and the keyboard; Escape closes.

#include "core/UserDialogs.h"

#include <QDialog>

namespace vantor {

class FindingsList : public QDialog {
    Q_OBJECT
public:
    explicit FindingsList(const FindingsRequest& request, QWidget* parent = nullptr);

    // What the user did; Close until a button was pressed.
    FindingsChoice Choice() const { return choice_; }

private:
    QWidget* MakeRow(const FindingsEntry& entry, int index);
    void Choose(FindingsChoice::Kind kind, int entry = -1);

    FindingsChoice choice_;
};

} // namespace vantor
