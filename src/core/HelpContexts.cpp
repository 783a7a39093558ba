#include "core/HelpContexts.h"

#include "core/Paths.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace vantor {

namespace {

constexpr F1HelpContext kF1Contexts[] = {
    {"cmbHeadSize", 44},    {"txtHeading", 45},   {"txtImgFileName", 56}, {"txtImgHeight", 57},
    {"txtImgWidth", 57},    {"txtImgDesc", 59},   {"txtLinkURL", 53},     {"txtLinkPre", 52},
    {"txtLinkLink", 54},    {"txtLinkPost", 55},  {"txtParagraph", 50},   {"txtLineWidth", 47},
    {"cmbLineThick", 48},   {"txtEmail", 62},     {"txtEmailPre", 61},    {"txtEmailLink", 63},
    {"txtEmailPost", 64},   {"lstStyles", 31},    {"ctlHTML", 21},        {"memHTML", 32},
    {"lstFiles", 41},       {"pnlBlank", 12},
};

// The contexts of the "What's This?" table (the controls carry them in their tag).
constexpr int kWhatsThisContexts[] = {11, 12, 13, 14, 15, 16, 17, 20, 30, 31, 40, 41, 44, 45, 47, 48,
                                      50, 52, 53, 54, 55, 56, 57, 59, 61, 62, 63, 64, 71, 75, 76,
                                      92, 93, 94, 95, 103, 104};
// Topics reached from elsewhere: the server list's box and the server wizard on the Send screen,
// and the link tutorial of "File Save Information".
constexpr int kOtherTopics[] = {38, kHelpServerWizard, kHelpLinkTutorial};

} // namespace

std::span<const F1HelpContext> F1HelpContexts()
{
    return kF1Contexts;
}

std::vector<int> HelpTopicNumbers()
{
    std::set<int> topics(std::begin(kWhatsThisContexts), std::end(kWhatsThisContexts));
    for (const F1HelpContext& f1 : kF1Contexts)
        topics.insert(f1.context);
    topics.insert(std::begin(kOtherTopics), std::end(kOtherTopics));
    return {topics.begin(), topics.end()};
}

HelpDisplay WhatsThisDisplay(int context)
{
    return context == kHelpStylesList ? HelpDisplay::FullWindow : HelpDisplay::Popup;
}

std::string HelpFolderOf(const std::string& programFolder)
{
    return JoinPath(programFolder, "Help");
}

std::string HelpTopicPage(const std::string& helpFolder, int topic)
{
    return JoinPath(helpFolder, std::to_string(topic) + ".html");
}

std::string HelpContentsPage(const std::string& helpFolder)
{
    return JoinPath(helpFolder, "contents.html");
}

HelpPageChoice ChooseHelpPage(const std::string& helpFolder, int topic)
{
    // A control without a topic of its own (context 0) opens the contents, without a note.
    if (topic <= 0)
        return {HelpContentsPage(helpFolder), false};
    std::string page = HelpTopicPage(helpFolder, topic);
    std::error_code error;
    if (std::filesystem::is_regular_file(page, error))
        return {std::move(page), false};
    return {HelpContentsPage(helpFolder), true};
}

std::string MissingTopicNote(int topic)
{
    return "There is no help page for topic " + std::to_string(topic) + " yet; here are the contents.";
}

std::string MissingHelpNote(const std::string& helpFolder)
{
    return "The help pages are missing: there is no " + HelpContentsPage(helpFolder) + ".";
}

} // namespace vantor
