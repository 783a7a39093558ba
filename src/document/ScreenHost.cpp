#include "document/ScreenHost.h"

namespace vantor {

namespace {
constexpr int kLoseHtmlEdits = 102;
}

bool ConfirmDropHtmlEdits(ScreenHost& host, UserDialogs& dialogs)
{
    if (!host.HtmlEdited())
        return true;
    if (ShowStringMessage(dialogs, MessageIcon::Warning, kLoseHtmlEdits, Answer::Yes | Answer::No) != Answer::Yes)
        return false;
    host.SetHtmlEdited(false);
    return true;
}

} // namespace vantor
