/*
 * Prepares pictures that already lie in the site folder, in their place. PrepareSitePicture first
 * resolves the relative name to a real path inside the folder, then runs ImageLibrary::Prepare in
 * KeepFormat mode, and replaces the file atomically only when the library did not keep the
 * original bytes. ScaledSizeFields and NamesSitePicture let callers bring the Image blocks that
 * name the file in line with its new size.
 */
#include "images/SitePictures.h"

#include "images/ImageLibrary.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/Strings.h"

#include <algorithm>
#include <filesystem>

namespace vantor {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTextOutsideSite = "The picture is not in the site folder";

// The file's real place when it lies inside the site folder, links followed; empty otherwise.
std::string InsideSiteFolder(const std::string& htmlFolder, const std::string& relativeName)
{
    const std::string name = ToNativeSeparators(relativeName);
    // Empty names, names starting with "/" and names with a drive letter ("C:...") are refused
    // before any path is built.
    if (name.empty() || name[0] == '/' || (name.size() > 1 && name[1] == ':')) return {};
    std::error_code ec;
    const fs::path site = fs::weakly_canonical(htmlFolder, ec);
    if (ec) return {};
    // weakly_canonical follows links in the part of the path that exists, so a link inside the
    // folder that points outside resolves to its real place and fails the test below.
    const fs::path file = fs::weakly_canonical(FindFileNoCase(htmlFolder, name), ec);
    if (ec) return {};
    const auto rel = file.lexically_relative(site);
    // An empty or absolute relative path means the two share no root. A first element ".." means
    // the file lies above the folder: site /s and file /s/../etc/x give ../etc/x.
    if (rel.empty() || rel.is_absolute() || *rel.begin() == "..") return {};
    return file.string();
}

std::string NormalName(const std::string& name)
{
    // Leading "./" pairs are removed one by one, so "././a.gif" becomes "a.gif".
    std::string text = LowerCase(ToNativeSeparators(Trim(name)));
    while (text.rfind("./", 0) == 0) text.erase(0, 2);
    return text;
}

bool States(const std::string& field, int value)
{
    // The whole trimmed field must be the decimal number: " 640 " states 640, while "640px" and
    // "0640" do not.
    return Trim(field) == std::to_string(value);
}

} // namespace

bool NeedsPreparing(const WebPictureFacts& facts, int maxPictureSize)
{
    // Example: 2000 x 1000 with a limit of 1600 needs preparing; 1600 x 1200 without a location
    // does not.
    return std::max(facts.width, facts.height) > maxPictureSize || facts.hasLocation;
}

SitePictureOutcome PrepareSitePicture(const std::string& htmlFolder, const std::string& relativeName,
                                      int maxPictureSize)
{
    SitePictureOutcome outcome;
    const std::string file = InsideSiteFolder(htmlFolder, relativeName);
    if (file.empty()) {
        outcome.errorText = std::string(kTextOutsideSite) + " (" + relativeName + ")";
        return outcome;
    }
    ImageLibrary library;
    PreparingOptions options;
    options.mode = PreparingMode::KeepFormat;
    options.maxPictureSize = maxPictureSize;
    outcome.picture = library.Prepare(file, options);
    if (!outcome.picture) {
        outcome.errorText = library.LastErrorText();
        return outcome;
    }
    // When the library kept the original file's bytes, nothing is written and `written` stays
    // false.
    if (outcome.picture->keptOriginal) return outcome;
    if (const FileResult written = WriteFileAtomically(file, outcome.picture->bytes); !written) {
        outcome.errorText = written.error() + " (" + relativeName + ")";
        // A failed write drops the prepared picture, so the caller sees a refusal carrying the
        // write's error and the name.
        outcome.picture.reset();
        return outcome;
    }
    outcome.written = true;
    return outcome;
}

ImageSizeFields ScaledSizeFields(const ImageSizeFields& fields, int oldWidth, int oldHeight, int newWidth,
                                 int newHeight)
{
    const bool noWidth = Trim(fields.width).empty();
    const bool noHeight = Trim(fields.height).empty();
    const bool stated = (States(fields.width, oldWidth) && States(fields.height, oldHeight)) ||
                        (States(fields.width, oldHeight) && States(fields.height, oldWidth));
    ImageSizeFields scaled = fields;
    // Example: the fields "480" and "640" for an old 640 x 480 state that size on its side, so
    // they become the new width and height, "320" and "240" for 320 x 240.
    if (stated) return {std::to_string(newWidth), std::to_string(newHeight)};
    // A lone field follows only where the other is empty. Width "640" with height "100" for an old
    // 640 x 480 is the user's choice and stays.
    if (noHeight && States(fields.width, oldWidth)) scaled.width = std::to_string(newWidth);
    if (noWidth && States(fields.height, oldHeight)) scaled.height = std::to_string(newHeight);
    return scaled;
}

bool NamesSitePicture(const std::string& blockFileName, const std::string& relativeName)
{
    return NormalName(blockFileName) == NormalName(relativeName);
}

} // namespace vantor
