#pragma once
// The program's questions and dialogs answered from a script, for tests: every message is
// recorded, and each kind of dialog answers with the next scripted answer (or a default).

#include "core/StringTable.h"
#include "core/UserDialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace vantor {

class ScriptedDialogs : public UserDialogs {
public:
    // ---- What was asked
    std::vector<MessageRequest> messages;
    std::vector<FileDialogRequest> saveRequests;
    std::vector<FileDialogRequest> openRequests;
    std::vector<std::string> pictureFolders;
    int htmlAlerts = 0;
    int saveInformations = 0;
    std::vector<FindingsRequest> findingLists;

    // ---- The answers, taken from the front; when a queue is empty the default answers.
    std::deque<Answer> answers;
    // Without a scripted answer a message box answers `usualAnswer` when it has that button,
    // else Cancel when it has the button, else No, else Ok: the answer that changes least.
    Answer usualAnswer = Answer::None;
    std::deque<std::optional<std::string>> saveNames;
    std::deque<std::optional<std::string>> openNames;
    std::deque<std::optional<OpenChoice>> documents;
    std::deque<std::optional<std::string>> pictures;
    std::optional<std::uint32_t> colour;
    bool allowHtmlEdits = true;
    // Without a scripted choice a list of findings is closed.
    std::deque<FindingsChoice> findingChoices;

    Answer Message(const MessageRequest& request) override
    {
        messages.push_back(request);
        if (!answers.empty()) {
            const Answer answer = answers.front();
            answers.pop_front();
            return answer;
        }
        if (usualAnswer != Answer::None && request.buttons.Has(usualAnswer)) return usualAnswer;
        if (request.buttons.Has(Answer::Cancel)) return Answer::Cancel;
        if (request.buttons.Has(Answer::No)) return Answer::No;
        return Answer::Ok;
    }
    std::optional<std::string> SaveFileName(const FileDialogRequest& request) override
    {
        saveRequests.push_back(request);
        return Next(saveNames);
    }
    std::optional<std::string> OpenFileName(const FileDialogRequest& request) override
    {
        openRequests.push_back(request);
        return Next(openNames);
    }
    std::optional<OpenChoice> OpenDocument(const std::string&) override { return Next(documents); }
    std::optional<std::string> OpenPicture(const std::string& startFolder) override
    {
        pictureFolders.push_back(startFolder);
        return Next(pictures);
    }
    std::optional<std::uint32_t> ChooseColour(std::uint32_t) override { return colour; }
    bool HtmlChangeAlert() override
    {
        ++htmlAlerts;
        return allowHtmlEdits;
    }
    void SaveInformation() override { ++saveInformations; }
    FindingsChoice ShowFindings(const FindingsRequest& request) override
    {
        findingLists.push_back(request);
        if (findingChoices.empty()) return {};
        const FindingsChoice choice = findingChoices.front();
        findingChoices.pop_front();
        return choice;
    }

    // ---- Reading what was asked
    // The texts of the messages shown, in order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const MessageRequest& message : messages) texts.push_back(message.text);
        return texts;
    }
    // Whether the string table's text `id` was shown (as the whole text or its first line).
    bool Showed(int id) const
    {
        for (const MessageRequest& message : messages)
            if (message.text == LoadStr(id) || message.text.rfind(LoadStr(id) + "\n", 0) == 0) return true;
        return false;
    }

private:
    template <class T> static std::optional<T> Next(std::deque<std::optional<T>>& queue)
    {
        if (queue.empty()) return std::nullopt;
        std::optional<T> next = queue.front();
        queue.pop_front();
        return next;
    }
};

} // namespace vantor
