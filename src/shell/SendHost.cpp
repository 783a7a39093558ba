/*
 * Answers SendScreenHost for the Send screen by passing almost every call on to the main window,
 * TfrmMain. It keeps its own TExecFile for opening page addresses in the browser. OpenWebAddress
 * stores the address in address_ before starting the browser, so that the OnFail handler wired in
 * the constructor can show that address in its error message.
 */
#include "shell/SendHost.h"

#include "shell/Main.h"
#include "shell/PageChecker.h"
#include "shell/WebAddress.h"
#include "shell/joy.h"
#include "core/uRegistry.h"
#include "core/PlayWave.h"
#include "core/StringTable.h"
#include "core/TextCodec.h"
#include "core/UserDialogs.h"

#include "ui_frmMain.h"

namespace vantor {

namespace {
constexpr int kBrowserFailed = 5079;
}

// The given address is appended unchanged after the colon and a space.
std::string BrowserFailedHint(const std::string& address)
{
    return "Copy this address into a web browser to see the page, or install a web browser and click the page again: " +
           address;
}

SendHost::SendHost(TfrmMain& window) : window_(window)
{
    browser_.Associate = true;
    browser_.Wait = false;
    // No browser started: the page's address to copy, and what to do.
    QObject::connect(&browser_, &TExecFile::OnFail, &browser_, [this] {
        // The message is string-table entry kBrowserFailed, a CR LF, then the hint built with
        // address_, the address last passed to OpenWebAddress.
        window_.Dialogs().Message(
            {MessageIcon::None, LoadStr(kBrowserFailed) + "\r\n" + BrowserFailedHint(address_), Answer::Ok});
    });
}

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
    // LockWindow(true) stops the main window repainting until LockWindow(false) is called.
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
    // Set before the call, so a failure reported through OnFail shows this address and not an
    // older one.
    address_ = address;
    static_cast<void>(vantor::OpenWebAddress(browser_, address)); // a failure is told by OnFail
}

void SendHost::ShowUploadSuccessful()
{
    ShowJoyAfterUpload(&window_);
}

void SendHost::AdvanceProPrompt()
{
    // sbGetPro is only ever shown here, never hidden.
    if (vantor::AdvanceProPrompt())
        window_.Form().sbGetPro->show();
}

bool SendHost::CheckBeforeSending()
{
    return window_.Checker().BeforeSending();
}

} // namespace vantor
