#pragma once
// "File Save Information": advice on naming the first page "Index", shown before a new page is
// first saved, with a box to stop it from appearing again (the setting "SaveInfo").

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmSaveInfo;
}
class QCheckBox;
class QLabel;
class QPushButton;

namespace vantor {

class HelpService;

// The help topic of the tutorial on links that the form's link opens.
inline constexpr int kLinkTutorialTopic = 102;

class TfrmSaveInfo : public QDialog {
    Q_OBJECT
public:
    // The form's link opens `help` at kLinkTutorialTopic (none: the link does nothing).
    explicit TfrmSaveInfo(QWidget* parent = nullptr, HelpService* help = nullptr);
    ~TfrmSaveInfo() override;

    QCheckBox* chkShow() const;
    QPushButton* btnJoy() const;
    QLabel* lblLink() const;


protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnJoyClick();

    std::unique_ptr<Ui::TfrmSaveInfo> ui;
    HelpService* help_;
};

} // namespace vantor
