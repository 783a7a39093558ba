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
#include "core/uRegistry.h"

#include "ui_frmMain.h"

#include <QTimer>

namespace vantor {

namespace {

class MainSendHost : public SendScreenHost {
public:
    explicit MainSendHost(TfrmMain& window) : w_(window) {}

    std::string DocumentPath() const override { return w_.DocumentPath(); }
    std::string HtmlFolder() const override { return w_.HtmlFolder(); }
    std::string HTMLText() const override { return w_.HTMLText(); }
    void SetHTMLText(const std::string& html) override { w_.SetHTMLText(html); }
    void ShowPublished() override { w_.ShowRedPill(WorkState::Published); }
    void LockWindow(bool locked) override { w_.setUpdatesEnabled(!locked); }
    void PlayWave(std::string_view name) override { vantor::PlayWave(ToDisplayText(name)); }
    UserDialogs& Dialogs() override { return w_.Dialogs(); }
    void OpenWebAddress(const std::string& address) override { (void)vantor::OpenWebAddress(w_.ExecFile(), address); }
    void ShowUploadSuccessful() override { ShowJoyAfterUpload(&w_); }
    void AdvanceProPrompt() override
    {
        if (vantor::AdvanceProPrompt()) w_.Form().sbGetPro->show();
    }

private:
    TfrmMain& w_;
};

// The screen together with the host it talks to, so both live as long as the window.
class PluggedSendScreen : public SendScreen {
public:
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
