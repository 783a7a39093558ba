#pragma once
// The host form of the Open command's dialog: page documents (filter 1) and templates
// (filter 2), starting in the "save" folder.

#include "images/DialogHost.h"

#include <memory>

namespace Ui { class TfrmOpenDlg; }

namespace vantor {

class TfrmOpenDlg : public DialogHost {
    Q_OBJECT
public:
    explicit TfrmOpenDlg(const QString& saveFolder, QWidget* parent = nullptr);
    ~TfrmOpenDlg() override;

private:
    std::unique_ptr<Ui::TfrmOpenDlg> ui;
};

} // namespace vantor
