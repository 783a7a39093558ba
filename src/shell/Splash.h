#pragma once
// The splash: the program's picture with its version for about a second while the main window
// is made. When the professional editor runs, the splash stays hidden and only its wait runs.

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace Ui {
class TfrmSplash;
}
class QLabel;
class QTimer;

namespace vantor {

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);
    ~TfrmSplash() override;

    // The splash's wait: unless `editorRunning`, shows the splash (with the partner picture
    // "splash.bmp" of the program folder when there is one), then keeps handling events until
    // the first tick of timWait, which calls `createMainWindow` and hides the splash.
    void Wait(bool editorRunning, const std::string& programFolder, const std::function<void()>& createMainWindow);

    QLabel* lblVersion() const;
    QLabel* imgPartner() const;
    QTimer* timWait() const { return timWait_; }
    // Whether the splash was shown during its wait.
    bool WasShown() const { return wasShown_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmSplash> ui;
    QTimer* timWait_ = nullptr;
    bool wasShown_ = false;
};

} // namespace vantor
