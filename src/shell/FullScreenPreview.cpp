/*
 * Makes the View screen's imgView label act as a toggle button for a full-screen preview. An event
 * filter takes the label's mouse events and watches the main panel for size changes. A left press
 * shows the down picture, and a release inside the label after a real press counts as a click. The
 * click switches between ShowFullScreen and ShowNormalSize. Full screen moves ctlHTML and
 * panStyles onto pnlMain, lifts the fixed size and maximises the window, and LayOutFullScreen
 * places them again at every resize of pnlMain. Normal size puts them back at fixed places and
 * moves the window to normalPosition_.
 */
#include "shell/FullScreenPreview.h"

#include "shell/Main.h"
#include "shell/ProgramHelp.h"
#include "shell/ViewScreen.h"
#include "core/Pictures.h"
#include "viewer/Htmlview.h"

#include "ui_frmMain.h"

#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

namespace vantor {

namespace {

// The fixed size of pnlMain outside full screen.
constexpr int kMainWidth = 631;
constexpr int kMainHeight = 432;
// ctlHTML's place on the Web tab.
constexpr QRect kPreviewOnTab(0, 0, 609, 181);
constexpr int kStylesLeftInView = 6;
constexpr int kStylesTopInView = 251;
constexpr int kBackLowerHeight = 45;
constexpr int kPreviewMargin = 2;

} // namespace

FullScreenPreview::FullScreenPreview(TfrmMain& window) : window_(window)
{
    window_.Form().imgView->installEventFilter(this);
    window_.Form().pnlMain->installEventFilter(this);
}

bool FullScreenPreview::eventFilter(QObject* watched, QEvent* event)
{
    Ui::frmMain& ui = window_.Form();
    // Only press, double-click and release reach imgViewMouse, and they are always consumed. Other
    // events pass on.
    if (watched == ui.imgView) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            return imgViewMouse(static_cast<QMouseEvent*>(event));
        default:
            break;
        }
    }
    if (watched == ui.pnlMain && event->type() == QEvent::Resize && fullScreen_)
        LayOutFullScreen();
    return QObject::eventFilter(watched, event);
}

bool FullScreenPreview::ToggleActive() const
{
    Ui::frmMain& ui = window_.Form();
    // The toggle works only on the View screen with the Web tab current.
    return window_.State() == WorkState::View && ui.pagePreview->currentWidget() == ui.tabWebView;
}

// Left button: the pressed picture while down, a click on release inside the toggle.
// Right button: the "What's This?" menu.
bool FullScreenPreview::imgViewMouse(QMouseEvent* mouse)
{
    Ui::frmMain& ui = window_.Form();
    const bool press = mouse->type() == QEvent::MouseButtonPress || mouse->type() == QEvent::MouseButtonDblClick;
    // Otherwise the mouse is swallowed and any pending press is forgotten.
    if (!ToggleActive()) {
        pressed_ = false;
        return true;
    }
    if (mouse->button() == Qt::RightButton) {
        // The menu opened by the press takes the release; a release alone opens it too.
        ProgramHelp& help = window_.Help();
        if (press || !help.WhatsThisMenu()->isVisible())
            help.OfferWhatsThis(ui.imgView->property("tag").toInt(), mouse->globalPosition().toPoint());
        return true;
    }
    // Other buttons are swallowed without effect.
    if (mouse->button() != Qt::LeftButton)
        return true;
    if (press) {
        // The second press of a double click is no new click.
        pressed_ = mouse->type() == QEvent::MouseButtonPress;
        ui.imgView->setPixmap(ResourceBitmap(fullScreen_ ? "Min_Dn" : "Max_Dn"));
        return true;
    }
    // Dragging out of the label before release cancels the click, as does a release with no press
    // seen.
    ui.imgView->setPixmap(ResourceBitmap(fullScreen_ ? "Min_Up" : "Max_Up"));
    const bool clicked = pressed_ && ui.imgView->rect().contains(mouse->position().toPoint());
    pressed_ = false;
    if (clicked)
        imgViewClick();
    return true;
}

void FullScreenPreview::imgViewClick()
{
    if (fullScreen_)
        ShowNormalSize();
    else
        ShowFullScreen();
    window_.Form().imgView->repaint();
    window_.ViewScreenOf().ShowRover();
}

void FullScreenPreview::ShowFullScreen()
{
    Ui::frmMain& ui = window_.Form();
    fullScreen_ = true;
    // Where the window stood, so that Small puts it back there.
    normalPosition_ = window_.pos();
    // The window is of fixed size otherwise; full screen lets it grow.
    ui.pnlMain->setMinimumSize(kMainWidth, kMainHeight);
    ui.pnlMain->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // With only a minimum size kept, the window can grow with the maximised state.
    window_.layout()->setSizeConstraint(QLayout::SetMinimumSize);
    window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window_.setWindowState(window_.windowState() | Qt::WindowMaximized);
    // The File menu is disabled while full screen; ShowNormalSize enables it again.
    ui.mnuFile->menuAction()->setEnabled(false);

    // Moved onto pnlMain so that they can cover the whole panel.
    ui.ctlHTML->setParent(ui.pnlMain);
    ui.panStyles->setParent(ui.pnlMain);
    LayOutFullScreen();
    ui.ctlHTML->show();
    ui.panStyles->show();
    ui.imgView->setPixmap(ResourceBitmap("Min_Up"));
}

void FullScreenPreview::LayOutFullScreen()
{
    Ui::frmMain& ui = window_.Form();
    const QSize main = ui.pnlMain->size();
    // Worked example: pnlMain 1280 by 900, pnlLower 600 wide, panStyles 30 high. The lower band
    // sits at y 855, lowerLeft is 340, ctlHTML is 1276 by 823 at 2,2 with bottom 824, and
    // panStyles goes to y 827.
    ui.panBackLower->setGeometry(0, main.height() - kBackLowerHeight, main.width(), kBackLowerHeight);
    const int lowerLeft = (ui.panBackLower->width() - ui.pnlLower->width()) / 2;
    ui.pnlLower->move(lowerLeft, ui.pnlLower->y());
    ui.bevLine->move(lowerLeft, ui.bevLine->y());

    const int previewHeight = main.height() - kBackLowerHeight - ui.panStyles->height() - kPreviewMargin;
    ui.ctlHTML->setGeometry(kPreviewMargin, kPreviewMargin, main.width() - 2 * kPreviewMargin, previewHeight);
    // Raised above the panel's other children, which it overlaps.
    ui.ctlHTML->raise();
    ui.panStyles->move(lowerLeft, ui.ctlHTML->geometry().bottom() + 1 + kPreviewMargin);
    ui.panStyles->raise();
}

void FullScreenPreview::ShowNormalSize()
{
    Ui::frmMain& ui = window_.Form();
    fullScreen_ = false;
    // Unmaximised first, then fixed back to the normal size.
    window_.setWindowState(window_.windowState() & ~Qt::WindowMaximized);
    ui.pnlMain->setFixedSize(kMainWidth, kMainHeight);
    window_.layout()->setSizeConstraint(QLayout::SetFixedSize);
    ui.mnuFile->menuAction()->setEnabled(true);

    // Returned to the Web tab at its fixed place.
    ui.ctlHTML->setParent(ui.tabWebView);
    ui.ctlHTML->setGeometry(kPreviewOnTab);
    ui.ctlHTML->show();
    ui.ctlHTML->raise();
    ui.panStyles->setParent(ui.pnlView);
    ui.panStyles->move(kStylesLeftInView, kStylesTopInView);
    ui.panStyles->show();

    ui.panBackLower->setGeometry(0, kMainHeight - kBackLowerHeight, kMainWidth, kBackLowerHeight);
    const int lowerLeft = (ui.panBackLower->width() - ui.pnlLower->width()) / 2;
    ui.pnlLower->move(lowerLeft, ui.pnlLower->y());
    ui.bevLine->move(lowerLeft + kPreviewMargin, ui.bevLine->y());
    ui.imgView->setPixmap(ResourceBitmap("Max_Up"));

    // Back at its size and where it stood; a window manager that restores the window later
    // gets the place once more when it has.
    window_.adjustSize();
    window_.move(normalPosition_);
    // Posted to the event loop, and skipped if full screen has been turned on again before it
    // runs.
    QTimer::singleShot(0, this, [this, at = normalPosition_] {
        if (!fullScreen_)
            window_.move(at);
    });
}

} // namespace vantor
