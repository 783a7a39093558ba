#pragma once
// The program folder and the fixed folders and files below it. The program expects them to
// exist and does not create them.
//
// Folders named "...Folder" end without a separator except ProgramFolder, which ends with "/".

#include <string>
#include <string_view>
#include <vector>

namespace vantor {

// The folder of the running executable, with a trailing "/". Computed once; SetProgramFolder
// replaces it (tests, the command-line companion); an empty text returns to the computed one.
std::string ProgramFolder();
void SetProgramFolder(std::string_view folder);

std::string HtmlFolder();       // "HTMLFiles": the site folder
std::string GraphicsFolder();   // "HTMLFiles/graphics": images that pages use
std::string BackgroundFolder(); // "HTMLFiles/backgrnd": background images of styles
std::string TemplateFolder();   // "template/": templates "*.wpt"
std::string SaveFolder();       // "save/": the user's page documents "*.wpx"
std::string ServersFolder();    // "servers": ISP server profiles "*.inf"
std::string HelpFolder();       // "Help/": the help topics
std::string StylesFile();       // "Styles.data"
std::string SitePreviewFile();  // "HTMLFiles/~tmpprvw.html": the View screen's preview

// ---- The program folder of an installed program ------------------------------------------
//
// Run from the build tree, the folder of the executable is a complete program folder and is
// used as it is. An installed program's folder (".../bin/") is neither complete nor writable:
// its program folder is then a per-user folder, made on the first start from the shipped
// contents in ".../share/vantor-express/" beside "bin/". Later starts add what a newer version
// ships and the user has never had; nothing the user made, changed or deleted is touched.

// The folders and the file that make a program folder complete, relative to it.
const std::vector<std::string>& ProgramFolderLayout();

// Whether `folder` holds every folder of the layout and "Styles.data", and the user may write
// into it, its "save/" and its site folder.
bool IsCompleteProgramFolder(const std::string& folder);

// The shipped contents of a program installed with its executable in `executableFolder`:
// "<executableFolder>/../share/vantor-express/", with a trailing "/".
std::string ShippedContentsFolder(const std::string& executableFolder);

// The per-user program folder, "$XDG_DATA_HOME/Vantor Express/" with a trailing "/". An unset,
// empty or relative XDG_DATA_HOME counts as "$HOME/.local/share".
std::string UserProgramFolder();

// The program's state on this computer, "$XDG_STATE_HOME/Vantor Express" without a trailing "/":
// recovery copies, publish records, copies of git repositories. An unset, empty or relative
// XDG_STATE_HOME counts as "$HOME/.local/state".
std::string ProgramStateFolder();

// The file in a per-user program folder that lists the shipped files already given to the user
// once, so that one the user deleted is not brought back.
inline constexpr const char* kShippedListName = ".shipped";

struct ShippedCopyResult {
    std::vector<std::string> added;    // files copied now, relative to the program folder
    std::vector<std::string> updated;  // help topics brought up to date
    std::vector<std::string> problems; // what could not be made or copied, with the reason
    bool ok() const { return problems.empty(); }
};

// Makes `userFolder` a complete program folder from `shippedFolder`: makes the folders of the
// layout (a new per-user folder and missing parents readable only by the user), copies every shipped file the user has never had, and keeps the help topics (the
// program's own pages) up to date. A file that exists is never overwritten outside "Help/";
// a shipped file the user deleted after it was copied stays deleted. "Styles.data" is copied
// only when missing.
ShippedCopyResult CopyShippedContents(const std::string& shippedFolder, const std::string& userFolder);

struct ProgramFolderChoice {
    std::string folder;                  // the program folder, with a trailing "/"
    bool perUser = false;                // the per-user folder was chosen
    std::vector<std::string> problems;   // what went wrong while making it (the folder is still used)
};

// Chooses the program folder of a program whose executable lies in `executableFolder`: that
// folder when it is a complete, writable program folder, otherwise the per-user folder, made
// or brought up to date from the shipped contents. Does not change ProgramFolder().
ProgramFolderChoice ChooseProgramFolder(const std::string& executableFolder);

// The folder of the running executable, with a trailing "/".
std::string ExecutableFolder();

// At start of the program and of the command-line companion: chooses the program folder as
// above, makes it the ProgramFolder() and returns the choice.
ProgramFolderChoice SetUpProgramFolder();

} // namespace vantor
