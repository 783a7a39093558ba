#pragma once
// Every question and dialog the program puts to the user goes through one interface: message
// boxes, the file dialogs, the picture and colour choosers, the program's two small questions
// and the list of what the page check found. Screens and forms hold a UserDialogs&; the program gives them the one that shows
// real dialogs (QtUserDialogs), and tests give them one that answers from a script.
//
// Texts are UTF-8. This header is plain C++ so that the rules of every layer can ask questions.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantor {

enum class MessageIcon { None, Information, Warning, Error, Question };

// The buttons of a message box, and the answer: the button pressed.
enum class Answer : unsigned { None = 0, Ok = 1, Yes = 2, No = 4, Cancel = 8 };

class Buttons {
public:
    constexpr Buttons(Answer button) : bits_(static_cast<unsigned>(button)) {}
    constexpr Buttons operator|(Answer button) const { return Buttons(bits_ | static_cast<unsigned>(button)); }
    constexpr bool Has(Answer button) const { return (bits_ & static_cast<unsigned>(button)) != 0; }
    constexpr unsigned Bits() const { return bits_; }
    constexpr bool operator==(const Buttons&) const = default;

private:
    constexpr explicit Buttons(unsigned bits) : bits_(bits) {}
    unsigned bits_;
};

constexpr Buttons operator|(Answer a, Answer b) { return Buttons(a) | b; }

inline constexpr const char* kProgramCaption = "Vantor Express";

struct MessageRequest {
    MessageIcon icon = MessageIcon::None;
    std::string text;
    Buttons buttons = Answer::Ok;
    std::string caption = kProgramCaption;
};

// A file dialog's settings: the filter as "Description (*.ext)|*.ext" pairs, the extension added
// to a name typed without one, the folder it starts in and the name shown at first.
struct FileDialogRequest {
    std::string Filter;
    std::string DefaultExtension;
    std::string StartFolder;
    std::string FileName;
};

// What the Open command's dialog chose: the file and the filter it was chosen under (1 page
// documents, 2 templates).
struct OpenChoice {
    std::string Path;
    int FilterIndex = 1;
};

// A list of things found on the page, each with what can be done about it, and a way on.
struct FindingsEntry {
    MessageIcon Icon = MessageIcon::Warning; // Error, Warning or Information (a note)
    std::string Level;                       // the word shown with the icon: "Error", ...
    std::string Text;
    std::string Action; // the label of its button ("Go to block", "Fix"); empty: none
};

struct FindingsRequest {
    std::string Caption = kProgramCaption;
    std::string Intro;
    std::vector<FindingsEntry> Entries;
    std::string GoOn;             // the button that goes on regardless ("Send anyway"); empty: none
    std::string Close = "Close";  // the button that closes the list and does nothing
};

// What the user did with a list of findings: closed it, went on, or pressed the button of the
// entry `Entry`.
struct FindingsChoice {
    enum class Kind { Close, GoOn, Act };
    Kind Choice = Kind::Close;
    int Entry = -1;
};

class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    // A message box; returns the button pressed (Cancel, or No without Cancel, when the box is
    // closed otherwise).
    virtual Answer Message(const MessageRequest& request) = 0;
    // The save dialog, asking before an existing file is replaced; nothing when cancelled.
    virtual std::optional<std::string> SaveFileName(const FileDialogRequest& request) = 0;
    // An open dialog for an existing file; nothing when cancelled.
    virtual std::optional<std::string> OpenFileName(const FileDialogRequest& request) = 0;
    // The Open command's dialog of page documents and templates, starting in `saveFolder`.
    virtual std::optional<OpenChoice> OpenDocument(const std::string& saveFolder) = 0;
    // The picture dialog with its preview, starting in `startFolder`.
    virtual std::optional<std::string> OpenPicture(const std::string& startFolder) = 0;
    // The colour dialog; colours are 0x00BBGGRR.
    virtual std::optional<std::uint32_t> ChooseColour(std::uint32_t initial) = 0;
    // "HTML Change Alert": whether the user allows editing the HTML text by hand. The caller
    // asks only while the alert is switched on (the setting "ShowHTMLWarning").
    virtual bool HtmlChangeAlert() = 0;
    // "File Save Information": advice before a new page is first saved. The caller shows it
    // only while it is switched on (the setting "SaveInfo").
    virtual void SaveInformation() = 0;
    // A list of findings with a button for each that can be acted on; closing the window in any
    // other way is Close.
    virtual FindingsChoice ShowFindings(const FindingsRequest& request) = 0;
};

// The dialogs where nobody sits at a window (a command line, a benchmark): no file, page or
// colour is chosen, no form is shown, no list of findings is acted on. How a message is
// answered is the subclass's own.
class UnattendedDialogs : public UserDialogs {
public:
    std::optional<std::string> SaveFileName(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> OpenFileName(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<OpenChoice> OpenDocument(const std::string&) override { return std::nullopt; }
    std::optional<std::string> OpenPicture(const std::string&) override { return std::nullopt; }
    std::optional<std::uint32_t> ChooseColour(std::uint32_t) override { return std::nullopt; }
    bool HtmlChangeAlert() override { return false; }
    void SaveInformation() override {}
    FindingsChoice ShowFindings(const FindingsRequest&) override { return {}; }
};

// A message box with the string table's text `textId`.
Answer ShowStringMessage(UserDialogs& dialogs, MessageIcon icon, int textId, Buttons buttons);
// The message that a file could not be written: text 6201, the file's path and the system's
// reason.
void ReportWriteFailure(UserDialogs& dialogs, const std::string& path, const std::string& reason);

} // namespace vantor
