/*
 * Connects the main window to the Send screen. MainSendHost passes the host calls on to TfrmMain
 * and opens web addresses through one TExecFile, whose failure handler reports the address.
 * PluggedSendScreen owns its host, so the host lives as long as the screen. PlugSendScreen builds
 * the screen and hooks up the window's server wizard and its EnterSendScreen and RefreshUploadList
 * plug-ins.
 */
#include "app/SendScreenPlug.h"

#include "platform/ExecFile.h"
#include "publish/SendScreen.h"
#include "publish/serverwiz.h"
#include "shell/Main.h"
#include "shell/WebAddress.h"
#include "shell/joy.h"
#include "core/Folders.h"
#include "core/PlayWave.h"
#include "core/TextCodec.h"
#include "core/StringTable.h"
#include "core/UserDialogs.h"
#include "core/uRegistry.h"

#include "ui_frmMain.h"

#include <QTimer>

namespace vantor {

// The hint ends with the address itself, so the user can copy the address from the message.
std::string BrowserFailedHint(const std::string& address)
{
    return "Copy this address into a web browser to see the page, or install a web browser and click the page again: " +
           address;
}

namespace {

class MainSendHost : public SendScreenHost {
public:
    explicit MainSendHost(TfrmMain& window) : w_(window)
    {
        browser_.Associate = true;
        browser_.Wait = false;
        // No browser started: the page's address to copy, and what to do.
        browser_.OnFail = [this](TExecFile&) {
            w_.Dialogs().Message({MessageIcon::None, LoadStr(kBrowserFailed) + "\r\n" + BrowserFailedHint(address_),
                                  Answer::Ok});
        };
    }

    std::string DocumentPath() const override { return w_.DocumentPath(); }
    std::string HtmlFolder() const override { return w_.HtmlFolder(); }
    std::string HTMLText() const override { return w_.HTMLText(); }
    void SetHTMLText(const std::string& html) override { w_.SetHTMLText(html); }
    void ShowPublished() override { w_.ShowRedPill(WorkState::Published); }
    // While the window is locked, its updates are switched off; unlocking switches them back on.
    void LockWindow(bool locked) override { w_.setUpdatesEnabled(!locked); }
    void PlayWave(std::string_view name) override { vantor::PlayWave(ToDisplayText(name)); }
    UserDialogs& Dialogs() override { return w_.Dialogs(); }
    void OpenWebAddress(const std::string& address) override
    {
        // The address is stored before the browser is started, because OnFail may run during the
        // call and reads address_.
        address_ = address;
        static_cast<void>(vantor::OpenWebAddress(browser_, address)); // a failure is told by OnFail
    }
    void ShowUploadSuccessful() override { ShowJoyAfterUpload(&w_); }
    void AdvanceProPrompt() override
    {
        // The Get Pro button is only shown here, and only when the prompt counter says it is due.
        if (vantor::AdvanceProPrompt()) w_.Form().sbGetPro->show();
    }

private:
    static constexpr int kBrowserFailed = 5079;
    TfrmMain& w_;
    TExecFile browser_;
    std::string address_; // the address last handed to the browser
};

// The screen together with the host it talks to, so both live as long as the window.
class PluggedSendScreen : public SendScreen {
public:
    // The base class SendScreen is built before any member, so the host is created in this
    // constructor's argument first. The base receives a reference to it, and only after that is
    // the host moved into host_.
    explicit PluggedSendScreen(TfrmMain& window) : PluggedSendScreen(window, std::make_unique<MainSendHost>(window)) {}

private:
    PluggedSendScreen(TfrmMain& window, std::unique_ptr<MainSendHost> host)
        : SendScreen(window.Form().pnlSend, window.findChild<QTimer*>(QStringLiteral("timFlashPage")), *host,
                     window.Registry(), ServersFolder(), &window),
          host_(std::move(host))
    {
    }
    std::unique_ptr<MainSendHost> host_;
};

} // namespace

SendScreen* PlugSendScreen(TfrmMain& window)
{
    // The screen is given the window as its parent, which makes the window its owner. Each lambda
    // captures the raw pointer, which stays valid as long as the window does.
    auto* screen = new PluggedSendScreen(window);
    screen->EditServerList = [screen, &window] {
        RunServerWizard(
            &window, screen->ServerList, screen->ISPProfileList, window.Registry(), window.Dialogs(),
            [&window](int context) { window.ShowHelpTopic(context); },
            [&window](int context, QPoint at) { window.ShowWhatsThis(context, at); });
    };
    window.PlugIns.EnterSendScreen = [screen] { screen->Enter(); };
    window.PlugIns.RefreshUploadList = [screen] { screen->RefreshUploadList(); };
    return screen;
}

} // namespace vantor
