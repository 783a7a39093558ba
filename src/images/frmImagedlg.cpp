/*
 * Sets up the image dialog's form and points its file dialog at the picture filters and the
 * graphics folder.
 */
#include "images/frmImagedlg.h"

#include "images/DialogFilter.h"
#include "ui_frmImagedlg.h"

#include <QFileDialog>

namespace vantor {

TfrmImagedlg::TfrmImagedlg(const QString& graphicsFolder, QWidget* parent)
    : DialogHost(parent), ui(std::make_unique<Ui::TfrmImagedlg>())
{
    ui->setupUi(this);
    dlgOpen_->setNameFilters(DialogNameFilters(kImageDialogFilter));
    dlgOpen_->setDirectory(graphicsFolder);
    // An empty name clears any file preselected in the dialog.
    dlgOpen_->selectFile(QString());
}

TfrmImagedlg::~TfrmImagedlg() = default;

} // namespace vantor
