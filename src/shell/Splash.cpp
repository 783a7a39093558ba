/*
 * Shows the splash window and runs a local event loop until the timer's first tick, which creates
 * the main window and hides the splash. The constructor sets up the fixed look and the timer. Wait
 * loads the optional partner picture, then centres and shows the window unless the editor is
 * running, and then blocks in the loop. paintEvent draws the background bitmap beneath the child
 * labels.
 */
#include "shell/Splash.h"
#include "core/ProgramLook.h"

#include "ui_Splash.h"

#include "core/Paths.h"
#include "core/Pictures.h"
#include "core/StringTable.h"
#include "core/TextCodec.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace vantor {

namespace {

constexpr int kFontName = 32;
constexpr int kWaitMs = 1000;

} // namespace

TfrmSplash::TfrmSplash(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TfrmSplash>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(471, 286);
    setPalette(SilverPalette(palette()));
    // Uses the font named by string-table entry kFontName when that entry exists, otherwise Arial.
    QFont versionFont(HasStr(kFontName) ? ToDisplayText(LoadStr(kFontName)) : QStringLiteral("Arial"));
    versionFont.setPixelSize(14);
    versionFont.setBold(true);
    ui->lblVersion->setFont(versionFont);
    setWindowIcon(QIcon(ResourceBitmap(QStringLiteral("Icon_App"))));

    timWait_ = new QTimer(this);
    timWait_->setObjectName("timWait");
    // This interval is only a default; a caller may change it before Wait starts the timer.
    timWait_->setInterval(kWaitMs);
}

TfrmSplash::~TfrmSplash() = default;

QLabel* TfrmSplash::lblVersion() const { return ui->lblVersion; }
QLabel* TfrmSplash::imgPartner() const { return ui->imgPartner; }

void TfrmSplash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, ResourceBitmap(QStringLiteral("SPLASH_BACK")));
}

void TfrmSplash::Wait(bool editorRunning, const std::string& programFolder, const std::function<void()>& createMainWindow)
{
    if (!editorRunning) {
        const QString partner = ToDisplayText(JoinPath(programFolder, "splash.bmp"));
        // A missing or unreadable picture leaves imgPartner as the form set it up.
        if (QFileInfo::exists(partner)) {
            const QPixmap picture(partner);
            if (!picture.isNull()) {
                ui->imgPartner->setPixmap(picture);
                ui->imgPartner->show();
            }
        }
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        show();
        wasShown_ = true;
    }
    QEventLoop wait;
    // ticked makes the handler run at most once, and lets Wait skip the loop if the tick has
    // already happened.
    bool ticked = false;
    const QMetaObject::Connection tick = connect(timWait_, &QTimer::timeout, this, [&] {
        if (ticked)
            return;
        ticked = true;
        timWait_->stop();
        // The wait ends however the main window's creation ends, so that a failure there
        // cannot leave the splash waiting for ever.
        struct EndWait {
            TfrmSplash* splash;
            QEventLoop* loop;
            ~EndWait()
            {
                splash->hide();
                loop->quit();
            }
        } endWait{this, &wait};
        createMainWindow();
    });
    timWait_->start();
    if (!ticked)
        wait.exec();
    // Disconnecting stops a later timeout from calling the handler, whose captured locals end with
    // this call.
    disconnect(tick);
}

} // namespace vantor
