/*
 * Holds the Send screen's rules apart from its widgets: picking server names for the combo,
 * building the file list and the uploaded page's address, adding or removing the logo in the HTML
 * text, and stepping the two timer-driven animations. The free functions are pure and take
 * everything as arguments. SendScreenRules keeps the animation state between timer ticks. On its
 * last frame RotateTick moves WebPosition, possibly out of 0..4, and DisplayMagnifier then brings
 * it back. UploadSucceeded sets UploadDone so that DisplayMagnifier keeps position 4, the user's
 * page.
 */
#include "publish/SendScreenRules.h"

#include "publish/UploadSession.h"

#include "core/Files.h"
#include "core/Paths.h"
#include "core/Strings.h"

namespace vantor {

namespace {

// The web picture lies at (192, 70) on the panel; frames are placed in panel coordinates.
constexpr int kWebLeft = 192;
// Subtracted from each upload frame's panel position so that WebFrame holds web-picture
// coordinates; e.g. Web_Upload1 at (489, 102) is drawn at (297, 32).
constexpr int kWebTop = 70;

struct PanelFrame {
    const char* picture;
    int x, y;
};

// Nine frames in play order; UploadTick indexes this table with UploadStep 0..8, so its length and
// the check UploadStep < 9 must agree.
constexpr PanelFrame kUploadFrames[] = {
    {"Web_Upload1", 489, 102}, {"Web_Upload2", 504, 151}, {"Web_Upload3", 501, 151},
    {"Web_Upload4", 500, 150}, {"Web_Upload5", 482, 150}, {"Web_Upload6", 466, 149},
    {"Web_Upload7", 463, 149}, {"Web_Upload8", 442, 150}, {"Web_Upload9", 401, 142},
};

} // namespace

std::vector<std::string> ServerComboNames(const TServerList& servers)
{
    std::vector<std::string> names;
    for (const tWWWServerType& server : servers)
        if (!server.Name.empty()) names.push_back(server.Name);
    return names;
}

int SelectServerIndex(const std::vector<std::string>& names, std::string_view lastServer)
{
    // E.g. names {"Home", "Work"} with lastServer "work" give 1; lastServer "Other" or an empty
    // one gives 0.
    if (names.empty()) return -1;
    if (!lastServer.empty()) {
        const std::string wanted = LowerCase(lastServer);
        for (size_t i = 0; i < names.size(); ++i)
            if (LowerCase(names[i]) == wanted) return static_cast<int>(i);
    }
    return 0;
}

const tWWWServerType* ServerNamed(const TServerList& servers, std::string_view name)
{
    // An empty name never matches. Otherwise the match is exact in letter case, unlike
    // SelectServerIndex.
    if (name.empty()) return nullptr;
    for (const tWWWServerType& server : servers)
        if (server.Name == name) return &server;
    return nullptr;
}

std::vector<std::string> SendFileListEntries(const UploadList& files, std::string_view documentPath)
{
    std::vector<std::string> entries;
    for (const ResourceDetail& entry : files) entries.push_back(entry.RelativePath);
    // The page itself is listed last under its HTML name; e.g. a document "site/about.doc" adds
    // "about.html".
    if (!documentPath.empty()) entries.push_back(StripExtension(ExtractFileName(documentPath)) + ".html");
    return entries;
}

std::string ToggleLogo(std::string_view html, bool checked, std::string_view logoFragment)
{
    if (checked) {
        // Without a closing body tag there is nowhere to put the logo, so the text comes back
        // unchanged.
        if (html.find("</BODY>") == std::string_view::npos) return std::string(html);
        // The insert writes the closing tags itself, so whatever stood between them is replaced
        // and the text ends in CRLF-separated tags.
        std::string insert = "<CENTER>";
        insert.append(logoFragment);
        insert.append("</CENTER>\r\n</BODY>\r\n</HTML>\r\n");
        return ReplaceBetween(html, "</BODY>", "</HTML>", insert);
    }
    std::string start = "<CENTER>";
    start.append(logoFragment);
    // Unchecking looks for the exact text that checking inserted; if the logo fragment differs
    // from the one used then, nothing is found and the text stays as it is.
    if (html.find(start) == std::string_view::npos) return std::string(html);
    return ReplaceBetween(html, start, "</CENTER>", "");
}

std::string YourPageAddress(std::string_view serverUrl, std::string_view documentPath)
{
    const std::string page = StripExtension(ExtractFileName(documentPath)) + ".html";
    // RemotePageName gives the name the page has on the server; when that is index.html, the
    // address points at the home page rather than at the local file name.
    if (UploadSession::RemotePageName(page) == "index.html") // sent under the home page's name
        return ReplaceAll(JoinUrl(serverUrl, "index.html"), " ", "");
    return ReplaceAll(StripExtension(JoinUrl(serverUrl, ExtractFileName(documentPath))) + ".html", " ", "");
}

MagnifierPicture SendScreenRules::DisplayMagnifier()
{
    // The first showing (-1) starts on the user's page. Position 4 is kept only once an upload has
    // succeeded; otherwise it wraps to the first partner. A rotation left from 0 gives -1, which
    // maps to 4, and 5 wraps to 0.
    if (WebPosition < 0) WebPosition = 4;
    else if (WebPosition == 4 && !UploadDone) WebPosition = 0;
    else if (WebPosition > 4) WebPosition = 0;
    return static_cast<MagnifierPicture>(WebPosition);
}

WebFrame SendScreenRules::RotateTick()
{
    static const char* const rightFrames[] = {"Web_Rotate1", "Web_Rotate2", "Web_Rotate3", "Web_Rotate4"};
    static const char* const leftFrames[] = {"Web_Rotate4", "Web_Rotate3", "Web_Rotate2", "Web_Rotate1"};
    WebFrame frame;
    // Four ticks draw the rotation frames, each at x 72, y 0, and only the first frame hides the
    // partners. A fifth tick restores the still web and moves the position.
    if (RotateStep < 4) {
        frame.picture = (RotateLeft ? leftFrames : rightFrames)[RotateStep];
        frame.x = 72;
        frame.hidePartners = RotateStep == 0;
        ++RotateStep;
        return frame;
    }
    frame.picture = "Web_Back";
    RotateStep = 0;
    // The position may leave 0..4 here (e.g. 4 + 1 = 5); the DisplayMagnifier call after this
    // frame brings it back.
    WebPosition += RotateLeft ? -1 : 1;
    frame.finished = true;
    return frame;
}

WebFrame SendScreenRules::UploadTick()
{
    WebFrame frame;
    if (UploadStep < 9) {
        const PanelFrame& f = kUploadFrames[UploadStep];
        frame.picture = f.picture;
        frame.x = f.x - kWebLeft;
        frame.y = f.y - kWebTop;
        // Only the first frame hides the page picture and plays the sound.
        frame.hidePage = frame.playSound = UploadStep == 0;
        ++UploadStep;
        return frame;
    }
    // The tenth tick resets the step, so the next upload starts again from the first frame.
    UploadStep = 0;
    frame.finished = true;
    return frame;
}

void SendScreenRules::UploadSucceeded()
{
    // Both values are set so that the next DisplayMagnifier keeps position 4 instead of wrapping
    // it to 0.
    UploadDone = true;
    WebPosition = 4;
}

} // namespace vantor
