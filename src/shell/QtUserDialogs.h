#pragma once
// The program's questions and dialogs as real windows: message boxes headed "Vantor Express",
// Qt's file and colour dialogs, the program's own open-dialog host forms and its two small
// forms. Every window is modal to `parent`.

#include "core/UserDialogs.h"

class QWidget;

namespace vantor {

class HelpService;

class QtUserDialogs : public UserDialogs {
public:
    // `help` answers the link of "File Save Information"; it may be null.
    explicit QtUserDialogs(QWidget* parent, HelpService* help = nullptr) : parent_(parent), help_(help) {}

    Answer Message(const MessageRequest& request) override;
    std::optional<std::string> SaveFileName(const FileDialogRequest& request) override;
    std::optional<std::string> OpenFileName(const FileDialogRequest& request) override;
    std::optional<OpenChoice> OpenDocument(const std::string& saveFolder) override;
    std::optional<std::string> OpenPicture(const std::string& startFolder) override;
    std::optional<std::uint32_t> ChooseColour(std::uint32_t initial) override;
    bool HtmlChangeAlert() override;
    void SaveInformation() override;
    FindingsChoice ShowFindings(const FindingsRequest& request) override;

private:
    QWidget* parent_;
    HelpService* help_;
};

} // namespace vantor
