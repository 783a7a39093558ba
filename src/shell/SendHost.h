#pragma once
// What the Send screen asks of the main window, answered by the window: the site folder, the
// HTML text, the Published state, the window's updates, sounds, dialogs, the browser, the
// "Upload Successful" form and the professional editor's prompt.

#include "platform/ExecFile.h"
#include "publish/SendScreen.h"

#include <string>

namespace vantor {

class TfrmMain;

// The line after "There has been an error previewing this site with your Web Browser." when the
// page under the magnifying glass could not be shown: its address, to copy, and what to do.
std::string BrowserFailedHint(const std::string& address);

class SendHost : public SendScreenHost {
public:
    explicit SendHost(TfrmMain& window);

    std::string HtmlFolder() const override;
    std::string HTMLText() const override;
    void SetHTMLText(const std::string& html) override;
    void ShowPublished() override;
    void LockWindow(bool locked) override;
    void PlayWave(std::string_view name) override;
    UserDialogs& Dialogs() override;
    void OpenWebAddress(const std::string& address) override;
    void ShowUploadSuccessful() override;
    void AdvanceProPrompt() override;
    bool CheckBeforeSending() override;

private:
    TfrmMain& window_;
    TExecFile browser_;    // opens the pages under the magnifying glass
    std::string address_; // the address last handed to the browser
};

} // namespace vantor
