#pragma once
// Clearing up after a program that was killed while it wrote a file: its unfinished temporary
// files stay behind in the folders it writes to. At start the program removes those of its own
// that are old enough that no other running copy of it can still be writing them.

#include <chrono>
#include <string_view>

namespace vantor {

inline constexpr std::chrono::minutes kStaleUnfinishedWriteAge{10};

// The private work folders of EPS drawing in the system's temporary folder: this prefix and
// six characters.
inline constexpr std::string_view kEpsWorkFolderPrefix = "vantor-eps-";

// The program folder, the site folder and its picture folders, the template and save folders,
// the settings folder and the private temporary folder; and EPS work folders left in the system's
// temporary folder. Returns how many files and folders were removed.
int RemoveStaleUnfinishedWritesAtStart();

} // namespace vantor
