/*
 * Checks where the program keeps its files. ProgramFolder defaults to the running executable's
 * folder, and the other folders and files are derived from it. Installed contents sit in
 * share/vantor-express beside bin, and user folders come from the XDG variables.
 * CopyShippedContents merges a version's shipped files into the per-user folder without undoing
 * the user's work. ChooseProgramFolder takes the executable's folder when it is complete and
 * writable, and otherwise makes and fills the per-user folder. The fixture gives each test its own
 * temporary root, with XDG_DATA_HOME pointing below it.
 */
#include "core/Folders.h"
#include "core/Files.h"

#include <QTemporaryDir>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace vantor;

TEST(Folders, LayoutBelowTheProgramFolder)
{
    // By default the folder of the running program, with its trailing separator.
    const std::string own = std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
    // /proc/self/exe is the Linux link to the running binary; canonical resolves it, so the
    // expected value has no symlinks in it.
    EXPECT_EQ(ProgramFolder(), own);

    // A missing trailing separator is added. Of the derived paths, only template, save and Help
    // keep a trailing separator, so callers must not assume one.
    SetProgramFolder("/opt/Vantor Express");
    EXPECT_EQ(ProgramFolder(), "/opt/Vantor Express/");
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
    // An empty folder restores the executable's folder.
    SetProgramFolder({});
    EXPECT_EQ(ProgramFolder(), own);
}

// ---- The program folder of an installed program --------------------------------------------

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the length of a test and puts the old value back.
class ScopedEnv {
public:
    // Records whether the variable was set, and not just its value, because qgetenv gives an empty
    // array for both unset and set-to-empty.
    ScopedEnv(const char* name, const char* value) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    // Puts back the exact earlier state: the old value, or no variable at all.
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Holds only the pointer, so the name must outlive the object; every use here passes a string
    // literal.
    const char* name_;
    bool had_;
    QByteArray old_;
};

void Write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    // The stream is a temporary, so the file is closed and flushed by the end of the statement.
    std::ofstream(file, std::ios::binary) << text;
}

std::string Read(const fs::path& file)
{
    const std::optional<std::string> text = ReadWholeFile(file.string());
    // A readable placeholder lets a failed EXPECT_EQ print a value instead of dereferencing an
    // empty optional.
    return text ? *text : "<missing>";
}

// The shipped contents of one version of the program, as installed in share/vantor-express.
void Ship(const fs::path& shipped, const std::string& version)
{
    Write(shipped / "template/Hobby Page.wpt", "hobby " + version);
    Write(shipped / "template/Hobby Page.wpt.bmp", "hobby picture");
    Write(shipped / "template/Family Page.wpt", "family " + version);
    Write(shipped / "servers/lakeside.inf", "lakeside " + version);
    Write(shipped / "Styles.data", "styles " + version);
    Write(shipped / "HTMLFiles/graphics/button.gif", "logo");
    Write(shipped / "HTMLFiles/backgrnd/stars.jpg", "stars");
    Write(shipped / "Help/contents.html", "help " + version);
    Write(shipped / "save/.keep", "");
}

class ProgramFolderSetup : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so temp must come before root and the paths
    // built from it. They are destroyed in reverse, so the environment is restored before the
    // folder is deleted.
    QTemporaryDir temp;
    fs::path root{temp.path().toStdString()};
    fs::path prefix = root / "usr";
    fs::path shipped = prefix / "share/vantor-express";
    fs::path dataHome = root / "data";
    fs::path user = dataHome / "Vantor Express";
    ScopedEnv xdg{"XDG_DATA_HOME", (root / "data").c_str()};

    // Only bin is made; each test decides whether and what to ship.
    void SetUp() override { fs::create_directories(prefix / "bin"); }
};

} // namespace

TEST(ProgramFolderPlaces, SharedContentsBesideBinAndPerUserFolder)
{
    // The bin folder's parent plus share/vantor-express, with a trailing separator whether or not
    // the input had one.
    EXPECT_EQ(ShippedContentsFolder("/usr/bin/"), "/usr/share/vantor-express/");
    EXPECT_EQ(ShippedContentsFolder("/opt/vx/bin"), "/opt/vx/share/vantor-express/");
    EXPECT_EQ(ShippedContentsFolder("/tmp/unpacked/usr/bin/"), "/tmp/unpacked/usr/share/vantor-express/");

    struct Case {
        const char* xdg;
        const char* expected;
    };
    // A fixed HOME makes the fallback paths predictable.
    ScopedEnv home("HOME", "/home/ann");
    // An absolute XDG_DATA_HOME is used with or without a trailing slash. An unset, empty or
    // relative one falls back to HOME/.local/share.
    for (const Case& c : {Case{"/srv/data", "/srv/data/Vantor Express/"}, Case{"/srv/data/", "/srv/data/Vantor Express/"},
                          Case{nullptr, "/home/ann/.local/share/Vantor Express/"},
                          Case{"", "/home/ann/.local/share/Vantor Express/"},
                          Case{"relative/data", "/home/ann/.local/share/Vantor Express/"}}) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(UserProgramFolder(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    // The state (recovery copies, publish records) follows the same rule below its own folder.
    for (const Case& c : {Case{"/srv/state", "/srv/state/Vantor Express"}, Case{nullptr, "/home/ann/.local/state/Vantor Express"},
                          Case{"relative/state", "/home/ann/.local/state/Vantor Express"}}) {
        ScopedEnv xdg("XDG_STATE_HOME", c.xdg);
        EXPECT_EQ(ProgramStateFolder(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST_F(ProgramFolderSetup, CompleteMeansEveryFolderAndTheStylesFile)
{
    EXPECT_FALSE(IsCompleteProgramFolder((prefix / "bin").string()));
    // Even with no shipped folder, the copy makes every layout folder and reports exactly one
    // problem; only Styles.data is then lacking.
    ASSERT_TRUE(CopyShippedContents(shipped.string(), user.string()).problems.size() == 1); // nothing shipped yet
    EXPECT_FALSE(IsCompleteProgramFolder(user.string())) << "no Styles.data";
    Write(user / "Styles.data", "");
    EXPECT_TRUE(IsCompleteProgramFolder(user.string()));
    // Moves each layout entry aside in turn and puts it back, so each check starts from a complete
    // folder. The layout includes Styles.data.
    for (const std::string& entry : ProgramFolderLayout()) {
        const fs::path path = user / entry;
        const fs::path aside = root / "aside";
        fs::rename(path, aside);
        EXPECT_FALSE(IsCompleteProgramFolder(user.string())) << "without " << entry;
        fs::rename(aside, path);
    }
    if (::geteuid() != 0) { // permissions do not bind the superuser
        fs::permissions(user / "save", fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_FALSE(IsCompleteProgramFolder(user.string())) << "read-only save/";
        fs::permissions(user / "save", fs::perms::owner_write, fs::perm_options::add);
    }
}

TEST_F(ProgramFolderSetup, FirstStartMakesThePerUserFolderFromTheShippedContents)
{
    Ship(shipped, "1");
    // The bin folder is not complete, so the per-user folder is made and filled.
    const ProgramFolderChoice choice = ChooseProgramFolder((prefix / "bin").string() + "/");
    EXPECT_TRUE(choice.perUser);
    EXPECT_EQ(choice.folder, user.string() + "/");
    EXPECT_TRUE(choice.problems.empty()) << choice.problems.front();
    EXPECT_TRUE(IsCompleteProgramFolder(choice.folder));
    EXPECT_EQ(Read(user / "template/Hobby Page.wpt"), "hobby 1");
    EXPECT_EQ(Read(user / "template/Hobby Page.wpt.bmp"), "hobby picture");
    EXPECT_EQ(Read(user / "servers/lakeside.inf"), "lakeside 1");
    EXPECT_EQ(Read(user / "Styles.data"), "styles 1");
    EXPECT_EQ(Read(user / "HTMLFiles/graphics/button.gif"), "logo");
    EXPECT_EQ(Read(user / "Help/contents.html"), "help 1");
    // The placeholder is not copied, but its folder is made.
    EXPECT_FALSE(fs::exists(user / "save/.keep"));
    EXPECT_TRUE(fs::is_directory(user / "save"));
    // The user's pages are theirs alone, and so is a data folder made for them.
    for (const fs::path& made : {user, dataHome})
        EXPECT_EQ(fs::status(made).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
            << made;

    // The per-user folder, once complete, is not the executable's: the choice stays per-user.
    EXPECT_TRUE(ChooseProgramFolder((prefix / "bin").string()).perUser);
}

TEST_F(ProgramFolderSetup, ALaterVersionAddsWhatIsNewAndKeepsWhatTheUserMadeChangedOrDeleted)
{
    Ship(shipped, "1");
    ASSERT_TRUE(CopyShippedContents(shipped.string(), user.string()).ok());

    // The user's work.
    Write(user / "template/Hobby Page.wpt", "my hobby template");
    // A shipped file the user deleted must stay deleted on the next copy.
    fs::remove(user / "template/Family Page.wpt");
    Write(user / "Styles.data", "my styles");
    Write(user / "save/mine.wpx", "my page");
    Write(user / "HTMLFiles/mine.html", "my html");
    Write(user / "HTMLFiles/graphics/cat.gif", "my cat");

    // The next version ships changed files, a new template and a new profile.
    Ship(shipped, "2");
    Write(shipped / "template/Club or Team.wpt", "club 2");
    Write(shipped / "servers/community.inf", "community 2");

    // Only Help is overwritten with the new version. Existing templates, profiles and styles are
    // kept even if unchanged (lakeside stays "lakeside 1"), and only files new to the shipped set
    // are added.
    const ShippedCopyResult result = CopyShippedContents(shipped.string(), user.string());
    EXPECT_TRUE(result.ok());
    // Added paths are relative and sorted, so servers/ comes before template/.
    EXPECT_EQ(result.added, (std::vector<std::string>{"servers/community.inf", "template/Club or Team.wpt"}));
    EXPECT_EQ(result.updated, (std::vector<std::string>{"Help/contents.html"}));

    EXPECT_EQ(Read(user / "template/Hobby Page.wpt"), "my hobby template");
    EXPECT_FALSE(fs::exists(user / "template/Family Page.wpt")) << "a deleted template came back";
    EXPECT_EQ(Read(user / "Styles.data"), "my styles");
    EXPECT_EQ(Read(user / "save/mine.wpx"), "my page");
    EXPECT_EQ(Read(user / "HTMLFiles/mine.html"), "my html");
    EXPECT_EQ(Read(user / "HTMLFiles/graphics/cat.gif"), "my cat");
    EXPECT_EQ(Read(user / "servers/lakeside.inf"), "lakeside 1");
    EXPECT_EQ(Read(user / "template/Club or Team.wpt"), "club 2");
    EXPECT_EQ(Read(user / "Help/contents.html"), "help 2");

    // Without the style file the folder would not be complete: a lost one comes back.
    fs::remove(user / "Styles.data");
    // Styles.data is the exception to "deleted stays deleted": completeness needs it, so it is
    // restored and reported as added.
    EXPECT_EQ(CopyShippedContents(shipped.string(), user.string()).added, std::vector<std::string>{"Styles.data"});
    // A third start changes nothing.
    const ShippedCopyResult again = CopyShippedContents(shipped.string(), user.string());
    EXPECT_TRUE(again.added.empty());
    EXPECT_TRUE(again.updated.empty());
}

TEST_F(ProgramFolderSetup, ACompleteWritableExecutableFolderIsUsedAsItIs)
{
    // The build tree's assembled program folder.
    const fs::path built = root / "build/VantorExpress";
    Ship(built, "1");
    for (const std::string& entry : ProgramFolderLayout())
        if (entry != "Styles.data")
            fs::create_directories(built / entry);
    const ProgramFolderChoice choice = ChooseProgramFolder(built.string());
    EXPECT_FALSE(choice.perUser);
    // The folder is returned with its trailing separator added.
    EXPECT_EQ(choice.folder, built.string() + "/");
    EXPECT_FALSE(fs::exists(user)) << "the per-user folder was made for a build tree";
}

TEST_F(ProgramFolderSetup, AnUnwritablePerUserFolderIsReported)
{
    Ship(shipped, "1");
    // A plain file at the data folder's path blocks making the per-user folder. The choice is
    // still per-user, but it carries problems.
    Write(dataHome, "a file where the folder should be");
    const ProgramFolderChoice choice = ChooseProgramFolder((prefix / "bin").string());
    EXPECT_TRUE(choice.perUser);
    EXPECT_FALSE(choice.problems.empty());
}
