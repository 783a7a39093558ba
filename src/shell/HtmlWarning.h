#pragma once
// "HTML Change Alert": asked before the first hand edit of the HTML text, with a box to stop it
// from appearing again (the setting "ShowHTMLWarning").

#include <QDialog>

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

private:
    void Answered(Answer answer);

    std::unique_ptr<Ui::TfrmHTMLWarn> ui;
    Answer answer_ = No;
};

// Shows the alert modally and returns whether the user allowed the edit.
bool AskHtmlChangeAlert(QWidget* parent);

} // namespace vantor
