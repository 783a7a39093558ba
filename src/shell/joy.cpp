/*
 * Shows the "Upload Successful" dialog after an upload unless the "General" setting "ShowJoy" is
 * "No". Ticking chkJoy before pressing btnJoy writes that "No", so the form stops appearing.
 */
#include "shell/joy.h"
#include "core/ProgramLook.h"

#include "ui_joy.h"

#include "core/Pictures.h"
#include "core/uRegistry.h"
#include "core/StringTable.h"

namespace vantor {
namespace {

// A string-table entry by number, as text for the form's captions.
QString Text(int id) { return QString::fromStdString(LoadStr(id)); }

} // namespace

TfrmJoy::TfrmJoy(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmJoy>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedSize(476, 264);
    setFont(ProgramFont());
    setWindowTitle(Text(1000));
    ui->lbl1->setText(Text(1001));
    ui->lbl2->setText(Text(1002));
    ui->lbl3->setText(Text(1003));
    ui->lbl4->setText(Text(1004));
    ui->chkJoy->setText(Text(30));
    // Only the first label is bold; the others keep the plain program font.
    QFont bold = ProgramFont();
    bold.setBold(true);
    ui->lbl1->setFont(bold);
    ui->imgJoy->setPixmap(ResourceBitmap(QStringLiteral("Joy")));
    connect(ui->btnJoy, &QPushButton::clicked, this, &TfrmJoy::btnJoyClick);
}

TfrmJoy::~TfrmJoy() = default;

QCheckBox* TfrmJoy::chkJoy() const { return ui->chkJoy; }
QPushButton* TfrmJoy::btnJoy() const { return ui->btnJoy; }

bool TfrmJoy::WantedAfterUpload()
{
    // Any value other than "No", an empty one included, shows the form.
    return ReadSetting("General", "ShowJoy") != "No";
}

void TfrmJoy::btnJoyClick()
{
    // This setting is only ever written here, never cleared: an unchecked box writes nothing, and
    // accept closes the form either way.
    if (ui->chkJoy->isChecked()) WriteSetting("General", "ShowJoy", "No");
    accept();
}

void ShowJoyAfterUpload(QWidget* parent)
{
    if (!TfrmJoy::WantedAfterUpload()) return;
    TfrmJoy joy(parent);
    joy.exec();
}

} // namespace vantor
