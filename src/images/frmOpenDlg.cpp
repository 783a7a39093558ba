/*
 * Sets up the Open dialog's form and points its file dialog at the page and template filters in
 * the save folder.
 */
#include "images/frmOpenDlg.h"

#include "images/DialogFilter.h"
#include "ui_frmOpenDlg.h"

#include <QFileDialog>

namespace vantor {

TfrmOpenDlg::TfrmOpenDlg(const QString& saveFolder, QWidget* parent)
    : DialogHost(parent), ui(std::make_unique<Ui::TfrmOpenDlg>())
{
    ui->setupUi(this);
    dlgOpen_->setNameFilters(DialogNameFilters(kOpenDialogFilter));
    dlgOpen_->setDirectory(saveFolder);
    // QFileDialog appends ".wpx" to a typed name that has no suffix.
    dlgOpen_->setDefaultSuffix("wpx");
    dlgOpen_->selectFile(QString());
}

TfrmOpenDlg::~TfrmOpenDlg() = default;

} // namespace vantor
