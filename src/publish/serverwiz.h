#pragma once
// The server wizard: adds, changes, deletes and orders the user's WWW servers. It works on a copy
// of the server list and stores it only when the user says Yes at Finish. Its rules are in
// ServerWizardRules; this window shows them and feeds them the user's clicks and edits.

#include "publish/GitUploadSession.h"
#include "publish/ServerWizardRules.h"
#include "publish/UploadSession.h"
#include "core/UserDialogs.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmServerWizard;
}

namespace vantor {

class HelpService;
class TVantorReg;
class UserDialogs;

class TfrmServerWizard : public QDialog, private UploadSessionView {
    Q_OBJECT
public:
    // The wizard's messages and the save question go to `dialogs`; its Help button (context 79)
    // and the right button on the ISP page ("What's This?", context 105) to `help`, when given.
    TfrmServerWizard(TServerList& serverList, const TISPProfileList& profiles, TVantorReg& reg, UserDialogs& dialogs,
                     QWidget* parent = nullptr, HelpService* help = nullptr);
    ~TfrmServerWizard() override;

    ServerWizardRules& Rules() { return rules_; }

    // Handlers.
    void NextButtClick();
    void BackButtClick();
    void FinishButtClick();
    void CancelButtClick();
    void butHelpClick();
    void butAdvancedClick();
    void cmbServerTypeChange(int entry);
    void lstServersClick();
    void spbUpClick();
    void spbDownClick();
    void butDeleteClick();
    // "Test the connection" (details and advanced pages); while a test runs: "Stop the test".
    void butTestClick();
    void cmbConnectionChange(int entry);
    void butRemoveTrustClick();
    bool Testing() const { return testSession_ != nullptr || gitTestSession_ != nullptr; }
    void StopTest();
    // Advanced on the git details page.
    void butGitAdvancedClick();
    // Closing while a test runs stops the test first; the wizard closes when it has returned.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void Refresh(); // shows the rules' state in the widgets
    void ConnectHandlers();
    // A question with the text `textId` and the caption `captionId` (0 for the program's title).
    Answer Ask(int textId, Buttons buttons, int captionId);
    // CheckFields' complaint, if any, in a message box; whether the fields are complete.
    bool FieldsComplete();
    void RefreshGitPages();
    // Tests the connection with `session` (an FTP or a git one), known as `running` meanwhile
    // so that Stop and closing the window reach it; keeps what the user trusted during it.
    template <typename Session>
    ConnectionTestResult RunTest(Session& session, Session*& running);

    // UploadSessionView, for the questions of a test of the connection.
    void ShowStatus(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void ShowProgress(int, int) override {}
    bool AskTrustKey(const std::string& question) override;
    bool AskPlainFtp(const std::string& question) override;

    std::unique_ptr<Ui::TfrmServerWizard> ui_;
    TServerList& serverList_;
    TVantorReg& reg_;
    UserDialogs& dialogs_;
    HelpService* help_;
    ServerWizardRules rules_;
    bool refreshing_ = false; // WizardLoading: the program fills the widgets
    UploadSession* testSession_ = nullptr; // the test of the connection that runs
    GitUploadSession* gitTestSession_ = nullptr; // the same for a git server
    bool closeAfterTest_ = false;
};

// Opens the wizard modally on the server list, with the program's help.
void RunServerWizard(QWidget* parent, TServerList& serverList, const TISPProfileList& profiles, TVantorReg& reg,
                     UserDialogs& dialogs, HelpService* help);

} // namespace vantor
