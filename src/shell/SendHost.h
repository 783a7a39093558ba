#pragma once
// What the Send screen asks of the main window, answered by the window: the site folder, the
// HTML text, the Published state, the window's updates, sounds, dialogs, the browser, the
// "Upload Successful" form and the professional editor's prompt.

#include "publish/SendScreen.h"

namespace vantor {

class TfrmMain;

class SendHost : public SendScreenHost {
public:
    explicit SendHost(TfrmMain& window) : window_(window) {}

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

private:
    TfrmMain& window_;
};

} // namespace vantor
