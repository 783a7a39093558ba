/*
 * Finds the program folder and the fixed folders below it. The executable's folder is read once
 * from /proc/self/exe and cached, and ProgramFolder prefers any override that SetProgramFolder
 * stored under the mutex. When the executable's folder lacks the layout or is not writable,
 * ChooseProgramFolder falls back to a per-user folder and fills it through CopyShippedContents.
 * That function records every shipped file already handed out in the ".shipped" list, so later
 * starts copy only files that are new to the user. The folder getters at the end all build on
 * ProgramFolder, so they follow whatever SetUpProgramFolder or SetProgramFolder last set.
 */
#include "core/Folders.h"

#include "core/Files.h"
#include "core/Paths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>
#include <system_error>

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantor {

namespace {

// Guards overrideFolder only; the computed executable folder is a function-local static and needs
// no lock.
std::mutex folderMutex;
// Empty means no override; when set it ends with "/", since SetProgramFolder passes it through
// JoinPath(folder, "").
std::string overrideFolder;

namespace fs = std::filesystem;

std::string executableFolder()
{
    std::error_code ec;
    // If the link cannot be read, the current directory stands in, with an added file name so that
    // parent_path below yields that directory itself; if even that fails, "./" is returned.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        exe = std::filesystem::current_path(ec) / "vantor-express";
        if (ec) return "./";
    }
    // JoinPath with an empty name adds the trailing "/": "/opt/app/vantor-express" gives
    // "/opt/app/".
    return JoinPath(exe.parent_path().string(), "");
}

const std::string& computedExecutableFolder()
{
    // Initialised on the first call only, so later changes of the working directory do not move
    // it.
    static const std::string computed = executableFolder();
    return computed;
}

bool isDirectory(const fs::path& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Requires both write and search permission, since files are created inside the folder.
bool writable(const fs::path& path) { return ::access(path.c_str(), W_OK | X_OK) == 0; }

// HOME wins when set and non-empty, then the password database entry, then "/".
std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
        return user->pw_dir;
    return "/";
}

bool sameContents(const fs::path& a, const fs::path& b)
{
    const std::optional<std::string> left = ReadWholeFile(a.string());
    const std::optional<std::string> right = ReadWholeFile(b.string());
    // A file that cannot be read makes the pair unequal, so an unreadable help page is copied
    // again.
    return left && right && *left == *right;
}

std::set<std::string> readShippedList(const fs::path& file)
{
    std::set<std::string> list;
    if (const std::optional<std::string> text = ReadWholeFile(file.string())) {
        std::istringstream lines(*text);
        // Empty lines are skipped; a missing or unreadable list yields an empty set, as if nothing
        // had been given yet.
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                list.insert(line);
    }
    return list;
}

std::string problemText(const std::string& what, const std::string& path, const std::string& why)
{
    return what + " " + path + ": " + why;
}

// Makes `folder` and its missing parents readable only by the user (the pages are the user's
// own); folders that exist keep their permissions.
std::error_code makePrivateFolders(const fs::path& folder)
{
    std::vector<fs::path> missing;
    std::error_code ec;
    // Collects the folders that do not exist yet, innermost first, stopping at the first existing
    // ancestor or at the root, where a path is its own parent.
    for (fs::path at = folder.lexically_normal(); !at.empty() && !fs::exists(at, ec); at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path())
            break;
    }
    // Creates them outermost first so each mkdir finds its parent; EEXIST is tolerated if the
    // folder appeared meanwhile.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        const fs::path& at = *it;
        if (at.filename().empty())
            continue; // "dir/" names the same folder as "dir"
        if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST)
            return std::error_code(errno, std::generic_category());
    }
    return {};
}

} // namespace

const std::vector<std::string>& ProgramFolderLayout()
{
    static const std::vector<std::string> layout = {"template", "save", "HTMLFiles", "HTMLFiles/graphics",
                                                    "HTMLFiles/backgrnd", "servers", "Help", "Styles.data"};
    return layout;
}

bool IsCompleteProgramFolder(const std::string& folder)
{
    const fs::path root(folder);
    for (const std::string& entry : ProgramFolderLayout()) {
        std::error_code ec;
        // Styles.data must be an ordinary file; every other entry must be a folder.
        const bool present = entry == "Styles.data" ? fs::is_regular_file(root / entry, ec) : isDirectory(root / entry);
        if (!present)
            return false;
    }
    // "servers" and "Help" only have to exist, not be writable.
    return writable(root) && writable(root / "save") && writable(root / "HTMLFiles") &&
           writable(root / "HTMLFiles/graphics") && writable(root / "HTMLFiles/backgrnd") && writable(root / "template");
}

std::string ShippedContentsFolder(const std::string& executableFolder)
{
    const fs::path exe = fs::path(executableFolder).lexically_normal();
    fs::path bin = exe;
    if (!bin.has_filename())
        bin = bin.parent_path(); // "/usr/bin/" is "/usr/bin"
    // With bin "/usr/bin", its parent "/usr" gets "share/vantor-express", and JoinPath adds the
    // trailing "/".
    return JoinPath((bin.parent_path() / "share" / "vantor-express").string(), "");
}

std::string UserProgramFolder()
{
    std::string dataHome;
    // Only an absolute value is used, as the XDG base directory rules ask.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        dataHome = xdg;
    else
        dataHome = JoinPath(homeFolder(), ".local/share");
    return JoinPath(JoinPath(dataHome, "Vantor Express"), "");
}

std::string ProgramStateFolder()
{
    std::string stateHome;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/')
        stateHome = xdg;
    else
        stateHome = JoinPath(homeFolder(), ".local/state");
    return JoinPath(stateHome, "Vantor Express");
}

ShippedCopyResult CopyShippedContents(const std::string& shippedFolder, const std::string& userFolder)
{
    ShippedCopyResult result;
    const fs::path shipped(shippedFolder);
    const fs::path user(userFolder);
    // Problems are collected and the work goes on, so the caller gets as much of the folder as
    // could be made.
    if (const std::error_code made = makePrivateFolders(user))
        result.problems.push_back(problemText("cannot make the folder", userFolder, made.message()));
    for (const std::string& entry : ProgramFolderLayout()) {
        if (entry == "Styles.data")
            continue;
        std::error_code ec;
        // These folders get default permissions; only those makePrivateFolders created are 0700.
        fs::create_directories(user / entry, ec);
        if (ec)
            result.problems.push_back(problemText("cannot make the folder", (user / entry).string(), ec.message()));
    }
    // Checked after the layout is made, so even without shipped contents the user folder has its
    // empty folders.
    if (!isDirectory(shipped)) {
        result.problems.push_back(problemText("no shipped contents in", shippedFolder, "not a folder"));
        return result;
    }

    const fs::path listFile = user / kShippedListName;
    // givenBefore stays as read and decides what to copy; given collects the new list.
    const std::set<std::string> givenBefore = readShippedList(listFile);
    std::set<std::string> given = givenBefore;

    std::vector<std::string> files;
    std::error_code ec;
    // skip_permission_denied passes over unreadable subfolders; any other error stops the walk, is
    // reported below, and the files found so far are still copied.
    for (fs::recursive_directory_iterator it(shipped, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        const std::string name = it->path().filename().string();
        if (name == ".keep" || name == kShippedListName)
            continue;
        // Kept relative with "/" separators, the form the list file holds, e.g. "Help/31.html".
        files.push_back(it->path().lexically_relative(shipped).generic_string());
    }
    if (ec)
        result.problems.push_back(problemText("cannot read", shippedFolder, ec.message()));
    // Sorting fixes the order of copies and of the added and updated lists, whatever order the
    // walk gave.
    std::sort(files.begin(), files.end());

    for (const std::string& rel : files) {
        const fs::path from = shipped / rel;
        const fs::path to = user / rel;
        std::error_code existsError;
        // symlink_status makes a dangling symbolic link count as present, so it is not replaced.
        const bool present = fs::exists(fs::symlink_status(to, existsError));
        const bool helpTopic = rel.rfind("Help/", 0) == 0;
        bool copy = false;
        bool update = false;
        // A help topic is copied when missing and overwritten when its contents differ;
        // Styles.data whenever missing, even if given before; any other file only when missing and
        // never given, so one the user deleted stays deleted.
        if (helpTopic) {
            update = present && !sameContents(from, to);
            copy = !present || update;
        } else if (rel == "Styles.data")
            copy = !present;
        else
            copy = !present && !givenBefore.count(rel);
        if (copy) {
            std::error_code dirError;
            // An error here is not reported on its own; the copy below then fails and is.
            fs::create_directories(to.parent_path(), dirError);
            if (const FileResult copied = CopyFileReplacing(from.string(), to.string()); !copied) {
                result.problems.push_back(problemText("cannot copy", rel, copied.error()));
                // Skipping the insert keeps a failed file off the list, so the next start tries it
                // again.
                continue;
            }
            (update ? result.updated : result.added).push_back(rel);
        }
        // Files the user already had are recorded too, so deleting them later is respected.
        given.insert(rel);
    }

    // Rewritten only when something new was recorded, and atomically, so an interrupted write
    // cannot leave a partial list that would bring deleted files back.
    if (given != givenBefore) {
        std::string text;
        for (const std::string& rel : given)
            text += rel + "\n";
        if (const FileResult written = WriteFileAtomically(listFile.string(), text); !written)
            result.problems.push_back(problemText("cannot write", listFile.string(), written.error()));
    }
    return result;
}

ProgramFolderChoice ChooseProgramFolder(const std::string& executableFolder)
{
    ProgramFolderChoice choice;
    if (IsCompleteProgramFolder(executableFolder)) {
        choice.folder = JoinPath(executableFolder, "");
        return choice;
    }
    choice.perUser = true;
    choice.folder = UserProgramFolder();
    // Problems do not make the choice fail: the per-user folder is used even when parts are
    // missing.
    choice.problems = CopyShippedContents(ShippedContentsFolder(executableFolder), choice.folder).problems;
    return choice;
}

std::string ExecutableFolder() { return computedExecutableFolder(); }

ProgramFolderChoice SetUpProgramFolder()
{
    ProgramFolderChoice choice = ChooseProgramFolder(ExecutableFolder());
    SetProgramFolder(choice.folder);
    return choice;
}

std::string ProgramFolder()
{
    const std::string& computed = computedExecutableFolder();
    std::lock_guard lock(folderMutex);
    // A copy is returned, so a later SetProgramFolder does not change what a caller already holds.
    return overrideFolder.empty() ? computed : overrideFolder;
}

void SetProgramFolder(std::string_view folder)
{
    std::lock_guard lock(folderMutex);
    overrideFolder = folder.empty() ? std::string() : JoinPath(folder, "");
}

// HtmlFolder has no trailing "/", so GraphicsFolder and BackgroundFolder add it and
// SitePreviewFile goes through JoinPath.
std::string HtmlFolder() { return ProgramFolder() + "HTMLFiles"; }
std::string GraphicsFolder() { return HtmlFolder() + "/graphics"; }
std::string BackgroundFolder() { return HtmlFolder() + "/backgrnd"; }
std::string TemplateFolder() { return ProgramFolder() + "template/"; }
std::string SaveFolder() { return ProgramFolder() + "save/"; }
std::string ServersFolder() { return ProgramFolder() + "servers"; }
std::string HelpFolder() { return ProgramFolder() + "Help/"; }
std::string StylesFile() { return ProgramFolder() + "Styles.data"; }
std::string SitePreviewFile() { return JoinPath(HtmlFolder(), "~tmpprvw.html"); }

} // namespace vantor
