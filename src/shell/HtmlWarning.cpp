/*
 * Builds the alert asked before a hand edit of the HTML text, takes its answer from the two
 * buttons or from keys, and stores the ticked box in the settings. The constructor fills the texts
 * from the string table and keeps the keys on the form itself. showEvent starts the timer that
 * keyPressEvent checks before it treats any key as an answer. Every answer goes through Answered,
 * which stores it, writes the setting when the box is ticked and ends the modal loop that
 * AskHtmlChangeAlert runs.
 */
#include "shell/HtmlWarning.h"
#include "core/ProgramLook.h"

#include "ui_HtmlWarning.h"

#include <QKeyEvent>

#include "core/uRegistry.h"
#include "core/StringTable.h"
#include "core/TextCodec.h"

namespace vantor {

TfrmHTMLWarn::TfrmHTMLWarn(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmHTMLWarn>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    // The fixed size together with the fixed-size hint keeps the user from resizing the form.
    setFixedSize(387, 140);
    setFont(ProgramFont());
    setWindowTitle(ToDisplayText(LoadStr(1100)));
    ui->lbl1->setText(ToDisplayText(LoadStr(1101)));
    ui->lbl2->setText(ToDisplayText(LoadStr(1102)));
    ui->chkHTML->setText(ToDisplayText(LoadStr(1103)));
    ui->butYes->setText(ToDisplayText(LoadStr(4)));
    ui->butNo->setText(ToDisplayText(LoadStr(5)));
    connect(ui->butYes, &QPushButton::clicked, this, [this] { Answered(Yes); });
    connect(ui->butNo, &QPushButton::clicked, this, [this] { Answered(No); });
    // The keys go to the form itself until the user moves to a control with Tab.
    setFocusPolicy(Qt::StrongFocus);
    // Tab focus only, so a mouse click on a control does not take the keys there.
    for (QWidget* control : {static_cast<QWidget*>(ui->chkHTML), static_cast<QWidget*>(ui->butYes),
                             static_cast<QWidget*>(ui->butNo)})
        control->setFocusPolicy(Qt::TabFocus);
}

void TfrmHTMLWarn::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    shown_.start();
    setFocus(Qt::OtherFocusReason);
}

void TfrmHTMLWarn::keyPressEvent(QKeyEvent* event)
{
    // An invalid timer means the form has not been shown yet, so keys then count as typing too.
    if (!shown_.isValid() || shown_.elapsed() < kTypingGraceMs) {
        event->accept(); // typing meant for the HTML text
        return;
    }
    switch (event->key()) {
    case Qt::Key_Y:
        Answered(Yes);
        return;
    case Qt::Key_N:
    case Qt::Key_Escape:
        Answered(No);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The button the user moved to, else the default one, Yes.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
            return;
        }
        Answered(Yes);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

TfrmHTMLWarn::~TfrmHTMLWarn() = default;

QCheckBox* TfrmHTMLWarn::chkHTML() const { return ui->chkHTML; }
QPushButton* TfrmHTMLWarn::butYes() const { return ui->butYes; }
QPushButton* TfrmHTMLWarn::butNo() const { return ui->butNo; }

bool TfrmHTMLWarn::Wanted()
{
    return ReadSetting("General", "ShowHTMLWarning") != "No";
}

void TfrmHTMLWarn::Answered(Answer answer)
{
    answer_ = answer;
    if (ui->chkHTML->isChecked())
        WriteSetting("General", "ShowHTMLWarning", "No");
    // Yes maps to Accepted and No to Rejected, but callers read Result rather than the exec code.
    done(answer == Yes ? QDialog::Accepted : QDialog::Rejected);
}

bool AskHtmlChangeAlert(QWidget* parent)
{
    TfrmHTMLWarn alert(parent);
    alert.exec();
    // Any close that does not go through Answered leaves answer_ at its first value, No, so this
    // returns false.
    return alert.Result() == TfrmHTMLWarn::Yes;
}

} // namespace vantor
