/*
 * Helpers that build message boxes from string table texts and put them to the user through a
 * UserDialogs.
 */
#include "core/UserDialogs.h"

#include "core/StringTable.h"

namespace vantor {

namespace {
constexpr int kCannotSave = 6201;
}

Answer ShowStringMessage(UserDialogs& dialogs, MessageIcon icon, int textId, Buttons buttons)
{
    return dialogs.Message({icon, LoadStr(textId), buttons});
}

void ReportWriteFailure(UserDialogs& dialogs, const std::string& path, const std::string& reason)
{
    // Each part goes on its own line, and the reason line is left out when the reason is empty.
    std::string text = LoadStr(kCannotSave) + "\n" + path;
    if (!reason.empty())
        text += "\n" + reason;
    dialogs.Message({MessageIcon::Warning, text, Answer::Ok});
}

} // namespace vantor
