// The test that tells the professional editor's main window among the desktop's windows.
#include "platform/ProEditorLink.h"

#include <gtest/gtest.h>

namespace vantor::platform {
namespace {

TEST(ProEditorWindowTest, ClassAndTitleMustBothMatch)
{
    const struct {
        const char* className;
        const char* title;
        bool editor;
    } cases[] = {
        {"TfrmMain", "Vantor Professional 4 - page.html", true},
        {"TfrmMain", "Vantor4", true},
        {"  TfrmMain  ", "  Vantor Professional", true},  // surrounding spaces do not count
        {"XTfrmMainY", "Vantor4 editor", true},           // the class need only contain the name
        {"TfrmMain", "Vantor Express - Untitled", false}, // this program's own window
        {"TfrmMain", "vantor professional 4", false},     // letter case counts
        {"tfrmmain", "Vantor Professional 4", false},
        {"TDialog", "Vantor4 - Find", false},             // a dialog of the editor
        {"TfrmMain", "Vantor Profession", false},         // shorter than the name
        {"TfrmMain", "The Vantor Professional", false},   // must begin with the name
        {"TfrmMai", "Vantor4", false},
        {"", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsProEditorWindow(c.className, c.title), c.editor) << c.className << " / " << c.title;
}

} // namespace
} // namespace vantor::platform
