#include "images/ImagePicking.h"

#include "images/FolderPath.h"
#include "images/PMultiImage.h"
#include "core/StringTable.h"
#include "core/Strings.h"
#include "core/Paths.h"
#include "core/Files.h"

#include <filesystem>

namespace vantor {

namespace {

namespace fs = std::filesystem;

constexpr int kPickJpegQuality = 100;
constexpr int kStrCopyFailed = 6101;
constexpr int kStrReplacePicture = 6102;

bool SameFile(const std::string& a, const std::string& b)
{
    if (a == b) return true;
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// Writes `bytes` to `target` unless it already holds them; asks before replacing other bytes.
// Returns false when the user declined or the write failed (`declined` tells which).
bool WriteUnlessSame(const std::string& target, const std::string& bytes, const ImagePickHooks& hooks,
                     bool& declined)
{
    declined = false;
    if (FileExists(target)) {
        auto existing = ReadWholeFile(target);
        if (existing && *existing == bytes) return true;
        if (hooks.confirmReplace && !hooks.confirmReplace(target)) {
            declined = true;
            return false;
        }
    }
    return WriteFileAtomically(target, bytes).ok();
}

} // namespace

std::string GraphicsFolderOf(const std::string& htmlFolder)
{
    const std::string found = FindFileNoCase(htmlFolder, "graphics");
    return FolderExists(found) ? found : JoinPath(htmlFolder, "graphics");
}

std::string ImageCopyTarget(const std::string& graphicsFolder, const std::string& chosenFile)
{
    const std::string name = LowerCase(ReplaceAll(ExtractFileName(ToNativeSeparators(chosenFile)), " ", ""));
    if (name.empty()) return {};
    return JoinPath(graphicsFolder, name);
}

bool BrowsersShowFormat(const std::string& fileName)
{
    const std::string name = ExtractFileName(ToNativeSeparators(fileName));
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = UpperCase(name.substr(dot));
    return ext == ".JPG" || ext == ".GIF";
}

std::string JpegNameFor(const std::string& target)
{
    const std::string path = ToNativeSeparators(target);
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    const bool dotInName = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (dotInName ? path.substr(0, dot) : path) + ".jpg";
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
                                            TPMultiImage& image, const ImagePickHooks& hooks)
{
    image.SetJPegSaveQuality(kPickJpegQuality);
    auto failCopy = [&](const std::string& target) -> std::optional<PickedImage> {
        if (hooks.showError) hooks.showError(CopyFailedText(target));
        return std::nullopt;
    };

    const std::string graphics = GraphicsFolderOf(htmlFolder);
    std::string target = ImageCopyTarget(graphics, chosenFile);
    if (target.empty()) return failCopy(JoinPath(graphics, ExtractFileName(chosenFile)));
    MakeFolderPath(graphics);

    if (!SameFile(chosenFile, target)) {
        // Only an ordinary file is a picture to copy: reading a pipe would wait for ever.
        if (!FileExists(chosenFile)) return failCopy(target);
        auto bytes = ReadWholeFile(chosenFile);
        bool declined = false;
        if (!bytes) return failCopy(target);
        if (!WriteUnlessSame(target, *bytes, hooks, declined)) {
            if (declined) return std::nullopt;
            return failCopy(target);
        }
    }

    const bool loaded = image.SetImageName(target);
    if (!BrowsersShowFormat(target)) {
        const std::string jpeg = JpegNameFor(target);
        // A picture that could not be read has already been reported; there is nothing to save.
        if (loaded) {
            auto bytes = image.JpegBytes();
            if (bytes) {
                bool declined = false;
                if (!WriteUnlessSame(jpeg, *bytes, hooks, declined)) {
                    if (declined) return std::nullopt;
                    return failCopy(jpeg);
                }
            }
        }
        target = jpeg;
        // Measure the JPEG that now stands for the picture. (A target that stayed as it was is
        // loaded already: reading it again would only repeat an error message.)
        image.SetImageName(target);
    }

    return PickedImage{SiteRelativeName(htmlFolder, target), image.Width(), image.Height()};
}

} // namespace vantor
