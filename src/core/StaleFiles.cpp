/*
 * Gathers every folder the program writes to and removes old unfinished writes from each, then
 * clears old EPS work folders from the system's temporary folder, adding up both counts.
 */
#include "core/StaleFiles.h"

#include "platform/RegistryStore.h"
#include "platform/SafeFile.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/Paths.h"

#include <filesystem>
#include <string>

namespace vantor {

int RemoveStaleUnfinishedWritesAtStart()
{
    const std::string folders[] = {
        ProgramFolder(), HtmlFolder(), GraphicsFolder(), BackgroundFolder(), TemplateFolder(), SaveFolder(),
        ExtractFileDir(platform::RegistryStore::DefaultFilePath()), TempFolder(),
    };
    int removed = 0;
    for (const std::string& folder : folders) removed += RemoveStaleUnfinishedWrites(folder, kStaleUnfinishedWriteAge);
    // The error_code form of temp_directory_path reports failure instead of throwing; when there
    // is no temporary folder, only the EPS sweep is skipped.
    std::error_code ec;
    const std::filesystem::path systemTemp = std::filesystem::temp_directory_path(ec);
    if (!ec) removed += RemoveStaleWorkFolders(systemTemp.string(), kEpsWorkFolderPrefix, kStaleUnfinishedWriteAge);
    return removed;
}

} // namespace vantor
