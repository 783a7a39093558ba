#include "images/DialogHost.h"

#include <QCoreApplication>
#include <QFileDialog>

namespace vantor {

DialogHost::DialogHost(QWidget* parent) : QDialog(parent)
{
    dlgOpen_ = new QFileDialog(this);
    dlgOpen_->setObjectName("dlgOpen");
    dlgOpen_->setAcceptMode(QFileDialog::AcceptOpen);
    dlgOpen_->setFileMode(QFileDialog::ExistingFile);
}

int DialogHost::exec()
{
    flag_ = 0;
    fileName_.clear();
    filterIndex_ = 0;
    const bool chosen = dlgOpen_->exec() == QDialog::Accepted && !dlgOpen_->selectedFiles().isEmpty();
    QCoreApplication::processEvents();
    if (chosen) {
        fileName_ = dlgOpen_->selectedFiles().constFirst();
        filterIndex_ = static_cast<int>(dlgOpen_->nameFilters().indexOf(dlgOpen_->selectedNameFilter())) + 1;
        flag_ = 1;
    }
    setResult(flag_ ? QDialog::Accepted : QDialog::Rejected);
    return result();
}

} // namespace vantor
