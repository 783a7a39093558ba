#pragma once
// The about box: the splash picture with the version, and a greeting hidden behind a word
// typed blind (the edit field lies below the visible part of the form and has the focus).

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmAbout;
}
class QLabel;
class QLineEdit;

namespace vantor {

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);
    ~TfrmAbout() override;

    // The word that shows the greeting, and the greeting's caption.
    static constexpr const char* kSecretWord = "ledlwruj";
    static constexpr const char* kGreeting = "You bloody beauty ledlwruj!";

    QLabel* imgAbout() const;
    QLabel* imgQz() const;
    QLabel* lblVersion() const;
    QLineEdit* txtHehe() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void txtHeheChange(const QString& text);

    std::unique_ptr<Ui::TfrmAbout> ui;
};

// Help, About: makes the about form, lets pending events be handled and shows it modally.
void ShowAbout(QWidget* parent);

} // namespace vantor
