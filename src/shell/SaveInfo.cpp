/*
 * Builds the fixed-size "File Save Information" form from the string table and handles its two
 * active parts. The label is styled as a blue link; its left-button release is caught by the event
 * filter and opens help at kLinkTutorialTopic. btnJoy records the opt-out setting when the box is
 * ticked and closes the form as accepted.
 */
#include "shell/SaveInfo.h"
#include "core/ProgramLook.h"

#include "ui_SaveInfo.h"

#include "core/HelpService.h"
#include "core/uRegistry.h"
#include "core/StringTable.h"
#include "core/TextCodec.h"

#include <QMouseEvent>

namespace vantor {

TfrmSaveInfo::TfrmSaveInfo(QWidget* parent, HelpService* help)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmSaveInfo>()), help_(help)
{
    ui->setupUi(this);
    // CustomizeWindowHint with only WindowTitleHint keeps the title bar but none of its buttons;
    // together with the fixed size, the form cannot be resized.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setFixedSize(349, 144);
    setFont(ProgramFont());
    setWindowTitle(ToDisplayText(LoadStr(700)));
    ui->lblMsg->setText(ToDisplayText(LoadStr(701)));
    ui->lblLink->setText(ToDisplayText(LoadStr(702)));
    ui->chkShow->setText(ToDisplayText(LoadStr(30)));
    QPalette blue = ui->lblLink->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    ui->lblLink->setPalette(blue);
    ui->lblLink->setCursor(Qt::PointingHandCursor);
    // Without this filter the label, which is not a button, would never report the click.
    ui->lblLink->installEventFilter(this);
    connect(ui->btnJoy, &QPushButton::clicked, this, &TfrmSaveInfo::btnJoyClick);
}

TfrmSaveInfo::~TfrmSaveInfo() = default;

QCheckBox* TfrmSaveInfo::chkShow() const { return ui->chkShow; }
QPushButton* TfrmSaveInfo::btnJoy() const { return ui->btnJoy; }
QLabel* TfrmSaveInfo::lblLink() const { return ui->lblLink; }

bool TfrmSaveInfo::eventFilter(QObject* watched, QEvent* event)
{
    // Acts on the release of the left button only; presses and other buttons go to the normal
    // handling.
    if (watched == ui->lblLink && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (help_)
            help_->ShowTopic(kLinkTutorialTopic);
        // The click is consumed even when help_ is null, so the label does nothing else with it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSaveInfo::btnJoyClick()
{
    // Only a ticked box writes "No"; an unticked one writes nothing, so any earlier value stays.
    if (ui->chkShow->isChecked())
        WriteSetting("General", "SaveInfo", "No");
    accept();
}

} // namespace vantor
