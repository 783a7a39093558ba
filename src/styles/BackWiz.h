#pragma once
// The style wizard window: add, change, delete and order styles, with a live sample of the style
// being edited. The rules live in BackWizRules; this window shows them.

#include "styles/BackWizRules.h"

#include <QDialog>
#include <QString>
#include <array>
#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
namespace Ui { class TfrmStyleWiz; }

namespace vantor {

class ContrastMark;
class HelpService;
class UserDialogs;

class TfrmStyleWiz : public QDialog {
    Q_OBJECT
public:
    // `styles` is copied; Finish with Yes writes the working list to `stylesFile`. Questions,
    // messages and the colour and picture dialogs go to `dialogs`; the Help button opens
    // `help` (none: the button does nothing).
    TfrmStyleWiz(const StyleList& styles, std::string htmlFolder, std::string stylesFile, UserDialogs& dialogs,
                 QWidget* parent = nullptr, HelpService* help = nullptr);
    ~TfrmStyleWiz() override;

    const BackWizRules& model() const { return model_; }
    // The contrast shown under the panel of each text and link colour (kTextColourSlots order).
    ContrastMark* Contrast(ColourSlot slot) const;

signals:
    // The sample page of the style was written to `file`: the viewer that the window's owner
    // puts into "ctlHTML" shows it.
    void sampleWritten(const QString& file);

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

    void CreateContrastMarks();
    void ShowContrast();
    void contrastFixClick(ColourSlot slot);

    void ShowMyDetails();
    void ShowStyles();
    void ShowPage();
    void RefreshHTML();

    std::unique_ptr<Ui::TfrmStyleWiz> ui;
    QPlainTextEdit* memHTML = nullptr;
    BackWizRules model_;
    std::string htmlFolder_;
    std::string stylesFile_;
    UserDialogs& dialogs_;
    HelpService* help_;
    bool loading_ = false;
    std::array<ContrastMark*, kTextColourSlots.size()> marks_{};
    QLabel* lblCheckByEye_ = nullptr;
};

} // namespace vantor
