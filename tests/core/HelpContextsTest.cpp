// The help's numbering and the choice of the page to show.
#include "core/HelpContexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace vantor {
namespace {

// A topic is the file "<context>.html" in the help folder, used only if it is a regular file.
// Otherwise contents.html is chosen and topicMissing is set.
TEST(HelpContextsTest, ChoosesTheTopicPageOrTheContentsWithANote)
{
    QTemporaryDir temp;
    const std::string help = temp.path().toStdString();
    QFile page(temp.filePath("50.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<HTML></HTML>");
    page.close();
    // A directory with the page's name counts as missing, so 51 falls back like 52 and 999.
    QDir().mkpath(temp.filePath("51.html")); // a folder of the page's name is no page

    const HelpPageChoice found = ChooseHelpPage(help, 50);
    EXPECT_EQ(found.file, help + "/50.html");
    EXPECT_FALSE(found.topicMissing);
    for (int missing : {51, 52, 999}) {
        const HelpPageChoice choice = ChooseHelpPage(help, missing);
        EXPECT_EQ(choice.file, help + "/contents.html") << missing;
        EXPECT_TRUE(choice.topicMissing) << missing;
    }
    // A control without a topic (the toolbox's unknown tag gives 0) opens the contents plainly.
    const HelpPageChoice none = ChooseHelpPage(help, 0);
    EXPECT_EQ(none.file, help + "/contents.html");
    EXPECT_FALSE(none.topicMissing);
    // The note names the missing number.
    EXPECT_NE(MissingTopicNote(52).find("52"), std::string::npos);
}

TEST(HelpContextsTest, OnlyTheStylesListOpensTheFullWindow)
{
    // 31 is the styles list's F1 context (see the table test below).
    EXPECT_EQ(WhatsThisDisplay(31), HelpDisplay::FullWindow);
    for (int context : {1, 11, 12, 20, 30, 32, 40, 76, 104})
        EXPECT_EQ(WhatsThisDisplay(context), HelpDisplay::Popup) << context;
}

TEST(HelpContextsTest, TopicNumbersCoverEveryContextOnce)
{
    // Sorted and free of duplicates, checked first, because binary_search needs a sorted list.
    const std::vector<int> topics = HelpTopicNumbers();
    EXPECT_TRUE(std::is_sorted(topics.begin(), topics.end()));
    EXPECT_EQ(std::adjacent_find(topics.begin(), topics.end()), topics.end());
    auto has = [&](int topic) { return std::binary_search(topics.begin(), topics.end(), topic); };
    for (const F1HelpContext& f1 : F1HelpContexts())
        EXPECT_TRUE(has(f1.context)) << f1.component;
    for (int topic : {11, 12, 17, 20, 30, 40, 61, 64, 71, 75, 76, 79, 92, 95, 102, 103, 104})
        EXPECT_TRUE(has(topic)) << topic;
    // 0 is reserved for "no topic" and must never be a page.
    EXPECT_FALSE(has(0));
}

TEST(HelpContextsTest, F1ContextsOfThePanels)
{
    const struct {
        const char* component;
        int context;
    } expected[] = {{"txtParagraph", 50}, {"cmbHeadSize", 44}, {"txtImgHeight", 57}, {"txtImgWidth", 57},
                    {"txtEmail", 62},     {"lstStyles", 31},   {"ctlHTML", 21},     {"memHTML", 32},
                    {"lstFiles", 41},     {"pnlBlank", 12}};
    const auto table = F1HelpContexts();
    for (const auto& want : expected) {
        const auto it = std::find_if(table.begin(), table.end(), [&](const F1HelpContext& f1) {
            // The component is a const char*; string_view compares the text, not the pointers.
            return std::string_view(f1.component) == want.component;
        });
        ASSERT_NE(it, table.end()) << want.component;
        EXPECT_EQ(it->context, want.context) << want.component;
    }
}

} // namespace
} // namespace vantor
