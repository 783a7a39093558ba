#pragma once
// The host form of the image file dialog: the picture formats that the program reads, starting
// in the site folder's graphics folder.

#include "images/DialogHost.h"

#include <memory>

namespace Ui { class TfrmImagedlg; }

namespace vantor {

class TfrmImagedlg : public DialogHost {
    Q_OBJECT
public:
    explicit TfrmImagedlg(const QString& graphicsFolder, QWidget* parent = nullptr);
    ~TfrmImagedlg() override;

private:
    std::unique_ptr<Ui::TfrmImagedlg> ui;
};

} // namespace vantor
