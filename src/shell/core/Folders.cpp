/*
 * Finds the program folder once from the running executable and lets SetProgramFolder override it
 * under a mutex. Each fixed folder and file path is ProgramFolder with a fixed name appended.
 */
#include "shell/core/Folders.h"

#include "shell/core/Paths.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace vantor {

namespace {

std::mutex folderMutex;
std::string overrideFolder;

std::string executableFolder()
{
    std::error_code ec;
    // On Linux "/proc/self/exe" links to the running executable; when that fails, a made-up file
    // name under the current directory makes parent_path yield the current directory itself.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        exe = std::filesystem::current_path(ec) / "vantor-express";
        // When even the current directory is unknown, the relative "./" is used.
        if (ec) return "./";
    }
    return JoinPath(exe.parent_path().string(), "");
}

} // namespace

std::string ProgramFolder()
{
    // The function-local static is computed on the first call only; the mutex guards the override
    // alone.
    static const std::string computed = executableFolder();
    std::lock_guard lock(folderMutex);
    return overrideFolder.empty() ? computed : overrideFolder;
}

void SetProgramFolder(std::string_view folder)
{
    std::lock_guard lock(folderMutex);
    // JoinPath with an empty name adds the trailing separator, as executableFolder does for the
    // computed folder.
    overrideFolder = folder.empty() ? std::string() : JoinPath(folder, "");
}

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
