#pragma once
// The help's numbering: which topic each control of the main window explains, which topics the
// program can ask for, and where their pages live. The help "file" is the program folder's
// "Help" folder: one HTML page per topic, "<number>.html", and "contents.html".

#include <span>
#include <string>
#include <vector>

namespace vantor {

// Topics the program names in its own code.
inline constexpr int kHelpStylesList = 31;    // the Styles list: always in the full help window
inline constexpr int kHelpChooseList = 20;    // the Choose list and its file menu's "What's This?"
inline constexpr int kHelpServerWizard = 79;  // the server wizard
inline constexpr int kHelpLinkTutorial = 102; // "File Save Information": the tutorial on links
inline constexpr int kHelpUploadPicture = 40; // the Send screen's upload picture
inline constexpr int kHelpFirstRemembered = 1; // the remembered "What's This?" context at start

// F1 on a control opens the full help at the control's context.
struct F1HelpContext {
    const char* component; // the control's object name
    int context;
};
std::span<const F1HelpContext> F1HelpContexts();

// Every topic number that some control, menu or form can ask for, ascending.
std::vector<int> HelpTopicNumbers();

// "What's This?" shows a topic in the small pop-up, except the Styles list's, which opens the
// full help window.
enum class HelpDisplay { Popup, FullWindow };
HelpDisplay WhatsThisDisplay(int context);

// The help folder below a program folder, and the pages in it.
std::string HelpFolderOf(const std::string& programFolder);
std::string HelpTopicPage(const std::string& helpFolder, int topic);
std::string HelpContentsPage(const std::string& helpFolder);

// The page to show for a topic: the topic's own page, or, when there is none, the contents
// page with a note that the topic is missing.
struct HelpPageChoice {
    std::string file;
    bool topicMissing = false;
};
HelpPageChoice ChooseHelpPage(const std::string& helpFolder, int topic);

// The one-line note shown above the contents when a topic has no page.
std::string MissingTopicNote(int topic);
// The note shown when not even the contents page is there.
std::string MissingHelpNote(const std::string& helpFolder);

} // namespace vantor
