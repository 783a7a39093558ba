/*
 * Runs a hidden host form's open-file dialog in place of the form and records the chosen file, the
 * 1-based filter index and a 0 or 1 flag as the form's result.
 */
#include "images/DialogHost.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

namespace vantor {

void FitFileDialog(QFileDialog& dialog)
{
    // Grows the dialog to at least 760 by 460 and never shrinks it.
    dialog.resize(dialog.size().expandedTo(QSize(760, 460)));
    // Only Qt's own dialog has this child; a native dialog has none.
    auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!files)
        return; // the desktop's own dialog lays itself out
    QHeaderView* columns = files->header();
    columns->setStretchLastSection(false);
    columns->setSectionResizeMode(QHeaderView::ResizeToContents);
    columns->setSectionResizeMode(0, QHeaderView::Stretch);
}

DialogHost::DialogHost(QWidget* parent) : QDialog(parent)
{
    dlgOpen_ = new QFileDialog(this);
    dlgOpen_->setObjectName("dlgOpen");
    dlgOpen_->setAcceptMode(QFileDialog::AcceptOpen);
    dlgOpen_->setFileMode(QFileDialog::ExistingFile);
    FitFileDialog(*dlgOpen_);
}

int DialogHost::exec()
{
    // Reset first, so that a cancelled run never reports an earlier choice.
    flag_ = 0;
    fileName_.clear();
    filterIndex_ = 0;
    const bool chosen = dlgOpen_->exec() == QDialog::Accepted && !dlgOpen_->selectedFiles().isEmpty();
    QCoreApplication::processEvents();
    if (chosen) {
        fileName_ = dlgOpen_->selectedFiles().constFirst();
        // indexOf gives -1 for an unknown filter, which becomes 0. A found filter becomes 1-based.
        filterIndex_ = static_cast<int>(dlgOpen_->nameFilters().indexOf(dlgOpen_->selectedNameFilter())) + 1;
        flag_ = 1;
    }
    setResult(flag_ ? QDialog::Accepted : QDialog::Rejected);
    return result();
}

} // namespace vantor
