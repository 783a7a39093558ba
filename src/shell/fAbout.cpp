/*
 * Shows the about dialog: a fixed-size form with the splash picture and the version label, closed
 * by a mouse release on the form or on either picture. Typing kSecretWord into the focused edit
 * field hides the splash, draws another picture in its place, stretches the version label across
 * the form with a greeting and plays a sound. ShowAbout builds the form on the stack and runs it
 * modally.
 */
#include "shell/fAbout.h"
#include "core/ProgramLook.h"

#include "ui_fAbout.h"

#include "shell/PaintEmDan.h"
#include "core/Pictures.h"
#include "core/PlayWave.h"
#include "core/StringTable.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace vantor {

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmAbout>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedSize(471, 286);
    const QFont font = ProgramFont();
    setFont(font);
    QFont versionFont = font;
    versionFont.setPixelSize(14);
    versionFont.setBold(true);
    ui->lblVersion->setFont(versionFont);

    setWindowTitle(QString::fromStdString(LoadStr(1200)));
    ui->imgAbout->setPixmap(ResourceBitmap(QStringLiteral("SPLASH_BACK")));
    ui->imgQz->hide();
    ui->imgAbout->installEventFilter(this);
    ui->imgQz->installEventFilter(this);
    connect(ui->txtHehe, &QLineEdit::textChanged, this, &TfrmAbout::txtHeheChange);
    // The edit field has the focus, so typing reaches it without a click.
    ui->txtHehe->setFocus();
}

TfrmAbout::~TfrmAbout() = default;

QLabel* TfrmAbout::imgAbout() const { return ui->imgAbout; }
QLabel* TfrmAbout::imgQz() const { return ui->imgQz; }
QLabel* TfrmAbout::lblVersion() const { return ui->lblVersion; }
QLineEdit* TfrmAbout::txtHehe() const { return ui->txtHehe; }

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event)
{
    // A click on either picture closes the form, as a click on the form itself does.
    if ((watched == ui->imgAbout || watched == ui->imgQz) && event->type() == QEvent::MouseButtonRelease) {
        close();
        // Returning true keeps the release from reaching the label.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAbout::mouseReleaseEvent(QMouseEvent* event)
{
    QDialog::mouseReleaseEvent(event);
    close();
}

void TfrmAbout::txtHeheChange(const QString& text)
{
    if (text != QLatin1String(kSecretWord)) return;
    // The label runs from x 0 to the form's width, keeping its top and height, so the longer
    // greeting fits on one line.
    ui->lblVersion->setGeometry(0, ui->lblVersion->y(), width(), ui->lblVersion->height());
    ui->lblVersion->setText(QString::fromLatin1(kGreeting));
    ui->imgAbout->hide();
    DrawResourceBitmap(ui->imgQz, QStringLiteral("QzSlab"), 0, 0);
    ui->imgQz->show();
    // imgQz is shown after the label, so the label is raised to keep the text drawn over the
    // picture.
    ui->lblVersion->raise();
    PlayWave(QStringLiteral("wavMate"));
}

void ShowAbout(QWidget* parent)
{
    TfrmAbout about(parent);
    QCoreApplication::processEvents();
    about.exec();
}

} // namespace vantor
