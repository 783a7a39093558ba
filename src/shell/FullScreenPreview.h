#pragma once
// The View screen's full-screen toggle `imgView`: the preview and the Styles bar spread over the
// whole (maximised) window, and back onto the "Web" tab. Its right button offers "What's This?".

#include <QObject>
#include <QPoint>

class QMouseEvent;

namespace vantor {

class TfrmMain;

class FullScreenPreview : public QObject {
    Q_OBJECT
public:
    explicit FullScreenPreview(TfrmMain& window);

    bool FullScreen() const { return fullScreen_; }
    // Back onto the "Web" tab, where the window stood before (leaving the View screen does it).
    void ShowNormalSize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ToggleActive() const;
    bool imgViewMouse(QMouseEvent* mouse);
    void imgViewClick();
    void ShowFullScreen();
    // Runs again whenever the main panel changes size while the preview is full screen (the
    // window manager maximises the window after the toggle has returned).
    void LayOutFullScreen();

    TfrmMain& window_;
    bool fullScreen_ = false;
    bool pressed_ = false;
    QPoint normalPosition_; // where the window stood before the preview went full screen
};

} // namespace vantor
