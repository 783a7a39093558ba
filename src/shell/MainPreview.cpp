// The View screen's full-screen toggle: the preview and the Styles bar spread over the whole
// (maximised) window, and back onto the "Web" tab.
#include "shell/Main.h"

#include "shell/ViewScreen.h"
#include "core/Pictures.h"
#include "viewer/Htmlview.h"

#include "ui_frmMain.h"

#include <QTimer>

#include <QLayout>
#include <QMouseEvent>

namespace vantor {

namespace {

constexpr int kMainWidth = 631;
constexpr int kMainHeight = 432;
constexpr QRect kPreviewOnTab(0, 0, 609, 181);
constexpr int kStylesLeftInView = 6;
constexpr int kStylesTopInView = 251;
constexpr int kBackLowerHeight = 45;
constexpr int kPreviewMargin = 2;

} // namespace

bool TfrmMain::PreviewToggleActive() const
{
    return workState_ == WorkState::View && ui_->pagePreview->currentWidget() == ui_->tabWebView;
}

// Left button: the pressed picture while down, a click on release inside the toggle.
// Right button: the "What's This?" menu.
bool TfrmMain::imgViewMouse(QMouseEvent* mouse)
{
    const bool press = mouse->type() == QEvent::MouseButtonPress || mouse->type() == QEvent::MouseButtonDblClick;
    if (!PreviewToggleActive()) {
        imgViewPressed_ = false;
        return true;
    }
    if (mouse->button() == Qt::RightButton) {
        // The menu opened by the press takes the release; a release alone opens it too.
        if (press || !popWhatsThis_->isVisible())
            ShowWhatsThis(ui_->imgView->property("tag").toInt(), mouse->globalPosition().toPoint());
        return true;
    }
    if (mouse->button() != Qt::LeftButton)
        return true;
    if (press) {
        // The second press of a double click is no new click.
        imgViewPressed_ = mouse->type() == QEvent::MouseButtonPress;
        ui_->imgView->setPixmap(ResourceBitmap(previewFullScreen_ ? "Min_Dn" : "Max_Dn"));
        return true;
    }
    ui_->imgView->setPixmap(ResourceBitmap(previewFullScreen_ ? "Min_Up" : "Max_Up"));
    const bool clicked = imgViewPressed_ && ui_->imgView->rect().contains(mouse->position().toPoint());
    imgViewPressed_ = false;
    if (clicked)
        imgViewClick();
    return true;
}

void TfrmMain::imgViewClick()
{
    if (previewFullScreen_)
        ShowPreviewNormalSize();
    else
        ShowPreviewFullScreen();
    ui_->imgView->repaint();
    view_->ShowRover();
}

void TfrmMain::ShowPreviewFullScreen()
{
    previewFullScreen_ = true;
    // Where the window stood, so that Small puts it back there.
    normalPosition_ = pos();
    // The window is of fixed size otherwise; full screen lets it grow.
    ui_->pnlMain->setMinimumSize(kMainWidth, kMainHeight);
    ui_->pnlMain->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    layout()->setSizeConstraint(QLayout::SetMinimumSize);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowState(windowState() | Qt::WindowMaximized);
    ui_->mnuFile->menuAction()->setEnabled(false);

    ui_->ctlHTML->setParent(ui_->pnlMain);
    ui_->panStyles->setParent(ui_->pnlMain);
    LayOutFullScreenPreview();
    ui_->ctlHTML->show();
    ui_->panStyles->show();
    ui_->imgView->setPixmap(ResourceBitmap("Min_Up"));
}

// Runs again whenever the main panel changes size while the preview is full screen (the
// window manager maximises the window after the toggle has returned).
void TfrmMain::LayOutFullScreenPreview()
{
    const QSize main = ui_->pnlMain->size();
    ui_->panBackLower->setGeometry(0, main.height() - kBackLowerHeight, main.width(), kBackLowerHeight);
    const int lowerLeft = (ui_->panBackLower->width() - ui_->pnlLower->width()) / 2;
    ui_->pnlLower->move(lowerLeft, ui_->pnlLower->y());
    ui_->bevLine->move(lowerLeft, ui_->bevLine->y());

    const int previewHeight = main.height() - kBackLowerHeight - ui_->panStyles->height() - kPreviewMargin;
    ui_->ctlHTML->setGeometry(kPreviewMargin, kPreviewMargin, main.width() - 2 * kPreviewMargin, previewHeight);
    ui_->ctlHTML->raise();
    ui_->panStyles->move(lowerLeft, ui_->ctlHTML->geometry().bottom() + 1 + kPreviewMargin);
    ui_->panStyles->raise();
}

void TfrmMain::ShowPreviewNormalSize()
{
    previewFullScreen_ = false;
    setWindowState(windowState() & ~Qt::WindowMaximized);
    ui_->pnlMain->setFixedSize(kMainWidth, kMainHeight);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    ui_->mnuFile->menuAction()->setEnabled(true);

    ui_->ctlHTML->setParent(ui_->tabWebView);
    ui_->ctlHTML->setGeometry(kPreviewOnTab);
    ui_->ctlHTML->show();
    ui_->ctlHTML->raise();
    ui_->panStyles->setParent(ui_->pnlView);
    ui_->panStyles->move(kStylesLeftInView, kStylesTopInView);
    ui_->panStyles->show();

    ui_->panBackLower->setGeometry(0, kMainHeight - kBackLowerHeight, kMainWidth, kBackLowerHeight);
    const int lowerLeft = (ui_->panBackLower->width() - ui_->pnlLower->width()) / 2;
    ui_->pnlLower->move(lowerLeft, ui_->pnlLower->y());
    ui_->bevLine->move(lowerLeft + kPreviewMargin, ui_->bevLine->y());
    ui_->imgView->setPixmap(ResourceBitmap("Max_Up"));

    // Back at its size and where it stood; a window manager that restores the window later
    // gets the place once more when it has.
    adjustSize();
    move(normalPosition_);
    QTimer::singleShot(0, this, [this, at = normalPosition_] {
        if (!previewFullScreen_)
            move(at);
    });
}

} // namespace vantor
