/*
 * Checks that the program folder defaults to the running executable's folder with a trailing
 * slash. SetProgramFolder overrides it and adds the slash when it is missing. The derived folders
 * and files all sit below it, and an empty value restores the default.
 */
#include "shell/core/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vantor;

TEST(Folders, LayoutBelowTheProgramFolder)
{
    // By default the folder of the running program, with its trailing separator.
    const std::string own = std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
    EXPECT_EQ(ProgramFolder(), own);

    SetProgramFolder("/opt/Vantor Express");
    EXPECT_EQ(ProgramFolder(), "/opt/Vantor Express/");
    // Trailing separators differ: the HTML, graphics, background and servers folders end without
    // one, and the template, save and help folders end with one, so callers must join names to
    // match.
    EXPECT_EQ(HtmlFolder(), "/opt/Vantor Express/HTMLFiles");
    EXPECT_EQ(GraphicsFolder(), "/opt/Vantor Express/HTMLFiles/graphics");
    EXPECT_EQ(BackgroundFolder(), "/opt/Vantor Express/HTMLFiles/backgrnd");
    EXPECT_EQ(TemplateFolder(), "/opt/Vantor Express/template/");
    EXPECT_EQ(SaveFolder(), "/opt/Vantor Express/save/");
    EXPECT_EQ(ServersFolder(), "/opt/Vantor Express/servers");
    EXPECT_EQ(HelpFolder(), "/opt/Vantor Express/Help/");
    EXPECT_EQ(StylesFile(), "/opt/Vantor Express/Styles.data");
    EXPECT_EQ(SitePreviewFile(), "/opt/Vantor Express/HTMLFiles/~tmpprvw.html");

    SetProgramFolder("/srv/vx/");
    EXPECT_EQ(ProgramFolder(), "/srv/vx/");
    SetProgramFolder({});
    EXPECT_EQ(ProgramFolder(), own);
}
