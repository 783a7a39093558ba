// Feeds arbitrary HTML to the scan for referenced files. Checks that nothing outside the site
// folder is listed, and, for pages of moderate size, that the one-pass scan gives the same list
// as the plain cut-and-search reading of the page.
#include "publish/Upload.h"
#include "core/Strings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace vantor;

namespace {

// The page sits directly in the site folder; every listed file must resolve under kSite.
constexpr std::string_view kSite = "/site/HTMLFiles";
constexpr std::string_view kPage = "/site/HTMLFiles/page.html";

// The plain version of RemoveTagComments. A "!--...-->" span is removed only if its inner text
// holds both '<' and '>', together with the one character before it (normally '<'). The search
// then resumes at the cut. For example, "x<!--<b>-->y" becomes "xy", while "<!-- note -->" is
// kept.
std::string plainRemoveTagComments(std::string text)
{
    std::size_t search = 0;
    for (;;) {
        std::size_t open = text.find("!--", search);
        if (open == std::string::npos) break;
        std::size_t close = text.find("-->", open + 3);
        if (close == std::string::npos) break;
        std::string inner = text.substr(open + 3, close - open - 3);
        if (inner.find('<') != std::string::npos && inner.find('>') != std::string::npos) {
            std::size_t from = open > 0 ? open - 1 : 0;
            text.erase(from, close + 3 - from);
            search = from;
        } else {
            search = close + 3;
        }
    }
    return text;
}

void plainScan(std::string rest, std::string_view name, UploadList& list)
{
    std::string lower = LowerCase(rest);
    for (;;) {
        std::size_t p = lower.find(name);
        if (p == std::string::npos) break;
        std::string value = ExtractAttribute(rest, name);
        if (!value.empty() && value.find("http://") == std::string::npos) AddReference(value, kPage, kSite, list);
        // For example, with p=4, "src" and "a.gif", the first 13 characters are cut.
        std::size_t cut = p + 1 + name.size() + value.size();
        if (cut >= rest.size()) break;
        rest.erase(0, cut);
        lower.erase(0, cut);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    const std::string text = RemoveTagComments(html);
    UploadList list;
    ScanAttribute(text, "src", kPage, kSite, list);
    ScanAttribute(text, "background", kPage, kSite, list);
    for (const ResourceDetail& entry : list) {
        if (!IsSafeRelativeReference(entry.RelativePath)) __builtin_trap();
        if (entry.LocalPath.rfind(std::string(kSite) + "/", 0) != 0) __builtin_trap();
        if (!IsSafeRelativeReference(UploadRemoteName(entry))) __builtin_trap();
    }
    // The check is limited to 4096 bytes because the plain reading copies what is left of the page
    // on every match.
    if (size <= 4096) {
        const std::string plainText = plainRemoveTagComments(std::string(html));
        if (plainText != text) __builtin_trap();
        UploadList plain;
        plainScan(plainText, "src", plain);
        plainScan(plainText, "background", plain);
        if (plain != list) __builtin_trap();
    }
    return 0;
}
