#include "app/SendScreenPlug.h"

#include "shell/FileCommands.h"
#include "publish/SendScreen.h"
#include "publish/serverwiz.h"
#include "shell/Main.h"
#include "shell/WebAddress.h"
#include "shell/joy.h"
#include "shell/uRegistry.h"
#include "shell/Utils.h"

#include "ui_frmMain.h"

#include <QTimer>

namespace vantor {

namespace {

class MainSendHost : public SendScreenHost {
public:
    MainSendHost(TfrmMain& window, TVantorReg& reg) : w_(window), reg_(reg) {}

    std::string DocumentPath() const override { return w_.DocumentPath; }
    std::string HtmlFolder() const override { return w_.HtmlFolder; }
    std::string HTMLText() const override { return w_.HTMLText(); }
    void SetHTMLText(const std::string& html) override { w_.SetHTMLText(html); }
    void ShowPublished() override { w_.ShowRedPill(Published); }
    void LockWindow(bool locked) override { w_.LockWindow(locked ? &w_ : nullptr); }
    void PlayWave(std::string_view name) override
    {
        if (w_.PlaySound) w_.PlaySound(name);
    }
    void ShowMessage(int textId) override
    {
        if (w_.MessageBox) w_.MessageBox(QMessageBox::Information, textId, QMessageBox::Ok);
    }
    void ReportWriteFailure(const std::string& path) override
    {
        if (w_.FileCommandsOf().reportWriteFailure) w_.FileCommandsOf().reportWriteFailure(path);
    }
    void OpenWebAddress(const std::string& address) override
    {
        if (w_.ExecFile) (void)vantor::OpenWebAddress(*w_.ExecFile, address);
    }
    void ShowUploadSuccessful() override { ShowJoyAfterUpload(&w_); }
    void AdvanceProPrompt() override
    {
        if (vantor::AdvanceProPrompt(reg_)) w_.Form().sbGetPro->show();
    }

private:
    TfrmMain& w_;
    TVantorReg& reg_;
};

// The screen together with the host it talks to, so both live as long as the window.
class PluggedSendScreen : public SendScreen {
public:
    PluggedSendScreen(TfrmMain& window, TVantorReg& reg)
        : PluggedSendScreen(window, reg, std::make_unique<MainSendHost>(window, reg))
    {
    }

private:
    PluggedSendScreen(TfrmMain& window, TVantorReg& reg, std::unique_ptr<MainSendHost> host)
        : SendScreen(window.Form().pnlSend, window.findChild<QTimer*>(QStringLiteral("timFlashPage")), *host, reg,
                     JoinPath(window.ProgramFolder, "servers"), &window),
          host_(std::move(host))
    {
    }
    std::unique_ptr<MainSendHost> host_;
};

} // namespace

SendScreen* PlugSendScreen(TfrmMain& window, TVantorReg& reg)
{
    auto* screen = new PluggedSendScreen(window, reg);
    screen->EditServerList = [screen, &window, &reg] {
        RunServerWizard(&window, screen->ServerList, screen->ISPProfileList, reg, [&window](int context) {
                            if (window.Hooks.ShowHelpTopic) window.Hooks.ShowHelpTopic(context);
                        },
                        [&window](int context, QPoint at) { window.ShowWhatsThis(context, at); });
    };
    screen->WhatsThis = [&window](int context, QPoint at) { window.ShowWhatsThis(context, at); };
    window.Hooks.EnterSendScreen = [screen] { screen->Enter(); };
    window.Hooks.RefreshUploadList = [screen] { screen->RefreshUploadList(); };
    return screen;
}

} // namespace vantor
