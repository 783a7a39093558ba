#pragma once
// "HTML Change Alert": asked before the first hand edit of the HTML text, with a box to stop it
// from appearing again (the setting "ShowHTMLWarning").

#include <QDialog>
#include <QElapsedTimer>

#include <memory>

namespace Ui {
class TfrmHTMLWarn;
}
class QCheckBox;
class QPushButton;

namespace vantor {

class TfrmHTMLWarn : public QDialog {
    Q_OBJECT
public:
    enum Answer { No, Yes };

    explicit TfrmHTMLWarn(QWidget* parent = nullptr);
    ~TfrmHTMLWarn() override;

    QCheckBox* chkHTML() const;
    QPushButton* butYes() const;
    QPushButton* butNo() const;

    // No until a button is pressed (closing the form otherwise answers No).
    Answer Result() const { return answer_; }

    // Whether hand edits are to be asked about: unless "ShowHTMLWarning" is "No".
    static bool Wanted();

    // The alert comes up while the user types in the HTML text. For this long after it shows,
    // keys are taken as typing that was meant for the text and do nothing here; afterwards Y,
    // N, Enter and Escape answer it. Space never ticks the box unless the user moved to it.
    static constexpr int kTypingGraceMs = 1000;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Answered(Answer answer);

    std::unique_ptr<Ui::TfrmHTMLWarn> ui;
    Answer answer_ = No;
    QElapsedTimer shown_;
};

// Shows the alert modally and returns whether the user allowed the edit.
bool AskHtmlChangeAlert(QWidget* parent);

} // namespace vantor
