#pragma once
// joy: the "Upload Successful" form: the congratulations shown after an upload, with a box to stop it from
// appearing again (the setting "ShowJoy").

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmJoy;
}
class QCheckBox;
class QPushButton;

namespace vantor {

class TfrmJoy : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJoy(QWidget* parent = nullptr);
    ~TfrmJoy() override;

    QCheckBox* chkJoy() const;
    QPushButton* btnJoy() const;

    // Whether the form is to be shown after an upload: unless "ShowJoy" is "No".
    static bool WantedAfterUpload();

private:
    void btnJoyClick();

    std::unique_ptr<Ui::TfrmJoy> ui;
};

// After a successful upload: shows the form modally unless the user switched it off.
void ShowJoyAfterUpload(QWidget* parent);

} // namespace vantor
