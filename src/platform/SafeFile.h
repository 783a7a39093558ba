#pragma once
// Reading and replacing whole files without surprises.
//
// ReadOrdinaryFile reads only an ordinary file of at most a given size: a pipe, a device, a
// folder or a file that is too large is not read, never waits and never fills the memory.
//
// ReplaceFileAtomically writes a temporary file beside the file it replaces, syncs it and
// renames it over the old one, so a failed write leaves the old file whole. The new file keeps
// the mode (and, where the user may set it, the group) of the file it replaces; a file that was
// not there is made with the mode given, less the user's umask. When the name is a symbolic link
// the link stays and its target is replaced, in the target's own folder.
//
// The temporary files are named ".NAME.unfinished-write.XXXXXX". One left behind by a program
// that was killed while writing is removed by RemoveStaleUnfinishedWrites once it is old enough.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

enum class FileReadError { None, Missing, NotOrdinary, TooLarge, Unreadable };

struct OrdinaryFileRead {
    std::optional<std::string> bytes; // set when the read worked
    FileReadError error = FileReadError::None;
    std::string errorText;            // a sentence for the user, empty when the read worked
};

OrdinaryFileRead ReadOrdinaryFile(const std::string& path, std::uintmax_t maxBytes);

// False when the file could not be written; errno then says why.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, unsigned newFileMode = 0644);

// The file a name finally stands for, every symbolic link in its last component followed (the target
// need not exist). Gives the name itself when it is no link, nothing for a loop of links.
std::optional<std::string> FinalLinkTarget(const std::string& path);

// The marker in the names of temporary files that a write has not finished yet.
inline constexpr std::string_view kUnfinishedWriteMarker = ".unfinished-write.";

// Removes the program's own unfinished-write files in `folder` (not below it) that were last
// changed more than `age` ago. Returns how many were removed.
int RemoveStaleUnfinishedWrites(const std::string& folder, std::chrono::seconds age);

// Removes the user's own work folders in `folder` named `prefix` and six more characters (as
// made from a "prefix" + "XXXXXX" pattern) that were last changed more than `age` ago, with
// everything in them; links inside are removed, never followed. Returns how many went.
int RemoveStaleWorkFolders(const std::string& folder, std::string_view prefix, std::chrono::seconds age);

} // namespace vantor
