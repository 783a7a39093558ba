#include "shell/SendHost.h"

#include "shell/Main.h"
#include "shell/WebAddress.h"
#include "shell/joy.h"
#include "core/uRegistry.h"
#include "core/PlayWave.h"
#include "core/TextCodec.h"

#include "ui_frmMain.h"

namespace vantor {

std::string SendHost::HtmlFolder() const
{
    return window_.HtmlFolder();
}

std::string SendHost::HTMLText() const
{
    return window_.HTMLText();
}

void SendHost::SetHTMLText(const std::string& html)
{
    window_.SetHTMLText(html);
}

void SendHost::ShowPublished()
{
    window_.ShowRedPill(WorkState::Published);
}

void SendHost::LockWindow(bool locked)
{
    window_.setUpdatesEnabled(!locked);
}

void SendHost::PlayWave(std::string_view name)
{
    vantor::PlayWave(ToDisplayText(name));
}

UserDialogs& SendHost::Dialogs()
{
    return window_.Dialogs();
}

void SendHost::OpenWebAddress(const std::string& address)
{
    // A browser that cannot be started is told through the launcher's own message.
    static_cast<void>(vantor::OpenWebAddress(window_.ExecFile(), address));
}

void SendHost::ShowUploadSuccessful()
{
    ShowJoyAfterUpload(&window_);
}

void SendHost::AdvanceProPrompt()
{
    if (vantor::AdvanceProPrompt())
        window_.Form().sbGetPro->show();
}

} // namespace vantor
