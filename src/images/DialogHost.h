#pragma once
// The common working of the program's open-dialog host forms: the caller creates a form and runs
// it with exec(); afterwards Flag() is 1 when the user chose a file and 0 when the dialog was
// cancelled, and FileName() and FilterIndex() tell what was chosen. The form itself never
// appears: exec() runs its open-file dialog `dlgOpen` at once.

#include <QDialog>
#include <QString>

class QFileDialog;

namespace vantor {

// Gives a file dialog of our own (not the desktop's) room for its columns: the type and the date
// of each file show whole, and the name takes the rest.
void FitFileDialog(QFileDialog& dialog);

class DialogHost : public QDialog {
    Q_OBJECT
public:
    int exec() override;

    int Flag() const { return flag_; }
    const QString& FileName() const { return fileName_; }
    int FilterIndex() const { return filterIndex_; } // 1-based; 0 before a file was chosen
    QFileDialog* Dialog() const { return dlgOpen_; }

protected:
    explicit DialogHost(QWidget* parent);
    QFileDialog* dlgOpen_ = nullptr;

private:
    int flag_ = 0;
    QString fileName_;
    int filterIndex_ = 0;
};

} // namespace vantor
