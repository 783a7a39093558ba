/*
 * Places a picked picture into the site folder. PlaceChosenImage finds the graphics folder and the
 * copy's name, has the library prepare the picture, renames the target for the prepared format and
 * creates the folder. It then hands the bytes to WritePicture, which skips identical files and
 * asks before replacing others, and every stop shows its reason through the dialogs.
 * PlaceBackgroundImage takes the same preparing path into the backgrnd folder but never asks or
 * reports, falling back to a plain copy.
 */
#include "images/ImagePicking.h"

#include "images/FolderPath.h"
#include "images/ImageLibrary.h"
#include "images/PictureNote.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/Strings.h"
#include "core/UserDialogs.h"

#include <filesystem>

namespace vantor {

namespace {

namespace fs = std::filesystem;

// Ids of the two texts looked up with LoadStr.
constexpr int kStrCopyFailed = 6101;
constexpr int kStrReplacePicture = 6102;

// Equal strings are the same file at once; otherwise the filesystem decides. The error_code form
// turns a missing file into false instead of an exception.
bool SameFile(const std::string& a, const std::string& b)
{
    if (a == b) return true;
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// A missing or unreadable file never holds the bytes.
bool HoldsBytes(const std::string& path, const std::string& bytes)
{
    if (!FileExists(path)) return false;
    const auto existing = ReadWholeFile(path);
    return existing && *existing == bytes;
}

void ShowError(UserDialogs& dialogs, const std::string& text)
{
    dialogs.Message({MessageIcon::Error, text, Answer::Ok});
}

// Writes the prepared picture to `target` unless it holds those bytes already. A different file
// of that name is replaced only after a yes, unless it is the chosen file itself (a picture of
// the site folder made ready in its place). False when the user declined or the write failed
// (which is reported).
bool WritePicture(const std::string& chosenFile, const std::string& target, const std::string& bytes,
                  UserDialogs& dialogs)
{
    // Identical bytes need neither a question nor a write.
    if (HoldsBytes(target, bytes)) return true;
    if (FileExists(target) && !SameFile(chosenFile, target)) {
        const Answer answer =
            dialogs.Message({MessageIcon::Question, ReplacePictureQuestion(target), Answer::Yes | Answer::No});
        if (answer != Answer::Yes) return false;
    }
    if (WriteFileAtomically(target, bytes).ok()) return true;
    ShowError(dialogs, CopyFailedText(target));
    return false;
}

} // namespace

std::string GraphicsFolderOf(const std::string& htmlFolder)
{
    // A found entry that is not a folder, or none at all, falls back to the lower-case name. That
    // folder may not exist yet; PlaceChosenImage creates it before writing.
    const std::string found = FindFileNoCase(htmlFolder, "graphics");
    return FolderExists(found) ? found : JoinPath(htmlFolder, "graphics");
}

std::string ImageCopyTarget(const std::string& graphicsFolder, const std::string& chosenFile)
{
    // Spaces are removed before lower-casing, so "/photos/Sea View.JPG" gives "seaview.jpg". A
    // name made only of spaces leaves nothing.
    const std::string name = LowerCase(ReplaceAll(ExtractFileName(ToNativeSeparators(chosenFile)), " ", ""));
    if (name.empty()) return {};
    return JoinPath(graphicsFolder, name);
}

std::string NameForFormat(const std::string& target, WebFormat format, bool jpegAlias)
{
    const std::string path = ToNativeSeparators(target);
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    // A dot counts only after the last slash, so "site.old/photo" has no extension and gets the
    // format's extension appended. The comparison is in lower case, so "Photo.PNG" is kept as it
    // stands for PNG.
    const bool dotInName = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string extension = dotInName ? LowerCase(path.substr(dot)) : std::string();
    if (extension == WebExtension(format)) return target;
    if (jpegAlias && format == WebFormat::Jpeg && extension == ".jpeg") return target;
    return (dotInName ? path.substr(0, dot) : path) + WebExtension(format);
}

std::string SiteRelativeName(const std::string& htmlFolder, const std::string& target)
{
    return LowerCase(MakeRelativePath(JoinPath(htmlFolder, "shouser"), ToNativeSeparators(target)));
}

std::string ReplacePictureQuestion(const std::string& fileName)
{
    return LoadStr(kStrReplacePicture) + "\n" + ExtractFileName(fileName);
}

std::string CopyFailedText(const std::string& target)
{
    return LoadStr(kStrCopyFailed) + "\n" + target;
}

std::optional<PickedImage> PlaceChosenImage(const std::string& chosenFile, const std::string& htmlFolder,
                                            UserDialogs& dialogs, const PictureSettings& settings)
{
    const std::string graphics = GraphicsFolderOf(htmlFolder);
    const std::string copyName = ImageCopyTarget(graphics, chosenFile);
    if (copyName.empty()) {
        ShowError(dialogs, CopyFailedText(JoinPath(graphics, ExtractFileName(chosenFile))));
        return std::nullopt;
    }
    // Only an ordinary file is a picture: reading a pipe would wait for ever.
    if (!FileExists(chosenFile)) {
        ShowError(dialogs, CopyFailedText(copyName));
        return std::nullopt;
    }

    ImageLibrary library;
    // The same options feed Prepare and, through options.mode, the note and the summary below.
    const PreparingOptions options = settings.ForPlacing();
    const std::optional<PreparedPicture> prepared = library.Prepare(chosenFile, options);
    if (!prepared) {
        ShowError(dialogs, library.LastErrorText());
        return std::nullopt;
    }
    const std::string target = NameForFormat(copyName, prepared->format);
    // The folder is made only after preparing succeeded, just before the write.
    MakeFolderPath(graphics);
    if (!WritePicture(chosenFile, target, prepared->bytes, dialogs)) return std::nullopt;
    return PickedImage{SiteRelativeName(htmlFolder, target),
                       prepared->width,
                       prepared->height,
                       PictureNote(chosenFile, *prepared, options.mode),
                       prepared->before.bytes,
                       prepared->bytes.size(),
                       WhatWasDone(*prepared, options.mode)};
}

std::string PlaceBackgroundImage(const std::string& chosenFile, const std::string& htmlFolder,
                                 const PictureSettings& settings)
{
    const std::string folder = JoinPath(htmlFolder, "backgrnd");
    std::string target = JoinPath(folder, ExtractFileName(chosenFile));
    MakeFolderPath(folder);
    ImageLibrary library;
    if (const auto prepared = library.Prepare(chosenFile, settings.ForPlacing())) {
        // jpegAlias keeps a .jpeg name for JPEG. Unlike PlaceChosenImage, the name keeps its case
        // and spaces, and an existing file is replaced without a question.
        target = NameForFormat(target, prepared->format, true);
        // A picture that cannot be written shows as missing in the sample; the wizard goes on.
        if (!HoldsBytes(target, prepared->bytes)) static_cast<void>(WriteFileAtomically(target, prepared->bytes));
    } else if (!SameFile(chosenFile, target)) {
        // A picture that cannot be prepared is copied as it is, unless the chosen file already is
        // the target.
        static_cast<void>(CopyFileReplacing(chosenFile, target));
    }
    return MakeRelativePath(JoinPath(htmlFolder, "shouser"), target);
}

} // namespace vantor
