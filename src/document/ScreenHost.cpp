/*
 * Two dialog helpers over the document's state: AskForSave asks the save question only when the
 * page has changes, and ConfirmDropHtmlEdits asks before hand-edited HTML is lost.
 */
#include "document/ScreenHost.h"

#include "model/Document.h"

namespace vantor {

namespace {
constexpr int kLoseHtmlEdits = 102;
constexpr int kSaveChangesQuestion = 103;
} // namespace

Answer AskForSave(const Document& document, UserDialogs& dialogs)
{
    if (!document.Changed())
        return Answer::No;
    return ShowStringMessage(dialogs, MessageIcon::Question, kSaveChangesQuestion,
                             Answer::Yes | Answer::No | Answer::Cancel);
}

bool ConfirmDropHtmlEdits(Document& document, UserDialogs& dialogs)
{
    if (!document.HtmlEdited())
        return true;
    // Any answer other than Yes keeps the hand edits and their flag.
    if (ShowStringMessage(dialogs, MessageIcon::Warning, kLoseHtmlEdits, Answer::Yes | Answer::No) != Answer::Yes)
        return false;
    document.SetHtmlEdited(false);
    return true;
}

} // namespace vantor
