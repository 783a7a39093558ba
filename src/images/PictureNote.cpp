/*
 * Builds the texts shown to the user about a prepared picture from the flags in PreparedPicture.
 * SizeText formats byte counts, PictureNote makes the note after the chosen file's name, and
 * WhatWasDone lists the changes. Phrases come from the string table by id, and Joined puts them
 * together in the order they were pushed.
 */
#include "images/PictureNote.h"

#include "core/Paths.h"
#include "core/StringTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace vantor {

namespace {

// Ids in the program's string table, turned into text by LoadStr.
constexpr int kStrTurnedUpright = 6103;
constexpr int kStrLocationRemoved = 6104;
constexpr int kStrKeptAsItWas = 6105;
constexpr int kStrVisitorsDownload = 6106;
constexpr int kStrLocationIncluded = 6107;
constexpr int kStrMadeSmaller = 6108;
constexpr int kStrColoursMadeSrgb = 6109;
constexpr int kStrCompressed = 6110;
constexpr int kStrKeptExactly = 6111;
constexpr int kStrConvertedToPng = 6112;

std::string Joined(const std::vector<int>& ids)
{
    std::string text;
    // The separator goes before each phrase but the first; an empty list gives an empty string.
    for (int id : ids) text += (text.empty() ? "" : ", ") + LoadStr(id);
    return text;
}

} // namespace

std::string SizeText(std::uintmax_t bytes)
{
    constexpr double kKilo = 1024.0;
    char text[32];
    // Worked numbers: 900 gives "900 bytes"; 317440 / 1024 = 310 gives "310 KB"; 3879731 bytes are
    // 3.70 MB, so "3.7 MB". From 9.95 MB upwards "%.1f" would print "10.0", so whole megabytes are
    // shown instead, as in "10 MB".
    if (bytes < 1024) {
        std::snprintf(text, sizeof text, "%ju bytes", bytes);
    } else if (bytes < 1024 * 1024) {
        std::snprintf(text, sizeof text, "%.0f KB", std::max(1.0, std::round(bytes / kKilo)));
    } else {
        const double megabytes = bytes / (kKilo * kKilo);
        std::snprintf(text, sizeof text, megabytes < 9.95 ? "%.1f MB" : "%.0f MB", megabytes);
    }
    return text;
}

std::string PictureNote(const std::string& chosenFile, const PreparedPicture& picture, PreparingMode mode)
{
    const std::string name = ExtractFileName(ToNativeSeparators(chosenFile)) + ": ";
    // Under KeepExactly only the download size is given, and the location is mentioned only when
    // the original bytes went out unchanged.
    if (mode == PreparingMode::KeepExactly) {
        std::string note = name + LoadStr(kStrVisitorsDownload) + " " + SizeText(picture.bytes.size());
        if (picture.keptOriginal && picture.before.hasLocation) note += ", " + LoadStr(kStrLocationIncluded);
        return note;
    }
    // A kept original has just one size to show.
    if (picture.keptOriginal) return name + SizeText(picture.bytes.size()) + ", " + LoadStr(kStrKeptAsItWas);

    // before.bytes is the chosen file's size; the second size is that of the prepared bytes.
    std::string note = name + SizeText(picture.before.bytes) + " -> " + SizeText(picture.bytes.size());
    std::vector<int> done;
    if (picture.turned) done.push_back(kStrTurnedUpright);
    if (picture.locationRemoved) done.push_back(kStrLocationRemoved);
    if (!done.empty()) note += ", " + Joined(done);
    return note;
}

std::string WhatWasDone(const PreparedPicture& picture, PreparingMode mode)
{
    // Under KeepExactly a picture that is not a kept original was converted, so that phrase comes
    // first. When no flag is set, compression is what is left to report.
    if (picture.keptOriginal) return LoadStr(mode == PreparingMode::KeepExactly ? kStrKeptExactly : kStrKeptAsItWas);
    std::vector<int> done;
    if (mode == PreparingMode::KeepExactly) done.push_back(kStrConvertedToPng);
    if (picture.shrunk) done.push_back(kStrMadeSmaller);
    if (picture.turned) done.push_back(kStrTurnedUpright);
    if (picture.coloursConverted) done.push_back(kStrColoursMadeSrgb);
    if (picture.locationRemoved) done.push_back(kStrLocationRemoved);
    if (done.empty()) done.push_back(kStrCompressed);
    return Joined(done);
}

} // namespace vantor
