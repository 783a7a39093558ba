#pragma once
// The style wizard window: add, change, delete and order styles, with a live sample of the style
// being edited. The rules live in StyleWizardModel; this window shows them.

#include "styles/StyleWizard.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QPlainTextEdit;
namespace Ui { class TfrmStyleWiz; }

namespace vantor {

class TfrmStyleWiz : public QDialog {
    Q_OBJECT
public:
    // `styles` is copied; Finish with Yes writes the working list to `stylesFile`.
    TfrmStyleWiz(const StyleList& styles, std::string htmlFolder, std::string stylesFile,
                 QWidget* parent = nullptr);
    ~TfrmStyleWiz() override;

    // The platform dialogs, replaceable so that the window can be driven without a person.
    std::function<std::optional<TColor>(TColor initial)> chooseColour;
    std::function<std::optional<std::string>(const std::string& startFolder)> chooseImageFile;
    // Shows a message box; returns the button pressed.
    std::function<int(const QString& text, const QString& caption, int buttons)> messageBox;
    // Called with the help context of the Help button.
    std::function<void(int context)> showHelp;
    // Shows the sample file in the viewer.
    std::function<void(const std::string& file)> showSample;

    const StyleWizardModel& model() const { return model_; }

private:
    void FormCreate();
    void NextButtClick();
    void BackButtClick();
    void FinishButtClick();
    void lstStylesClick();
    void txtStyleNameChange();
    void txtImgFilenameChange();
    void spdImgFileClick();
    void butClearClick();
    void colourPanelClick(ColourSlot slot);
    void spbUpClick();
    void spbDownClick();
    void butDeleteClick();

    void ShowMyDetails();
    void ShowStyles();
    void ShowPage();
    void RefreshHTML();

    std::unique_ptr<Ui::TfrmStyleWiz> ui;
    QPlainTextEdit* memHTML = nullptr;
    StyleWizardModel model_;
    std::string htmlFolder_;
    std::string stylesFile_;
    bool loading_ = false;
};

} // namespace vantor
