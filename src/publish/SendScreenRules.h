#pragma once
// The rules of the Send screen, without its widgets: which server the combo selects, the file
// list, the logo on the HTML text, the user's page address, and the two timer-driven pictures
// (the upload animation and the rotating web with its magnifying glass).

#include "model/Express.h"
#include "publish/Upload.h"
#include "publish/WWWServer.h"

#include <string>
#include <string_view>
#include <vector>

namespace vantor {

// The names the server combo lists: every non-empty name, in list order.
std::vector<std::string> ServerComboNames(const TServerList& servers);
// The entry to select: the first whose text equals "LastServer" in any letter case, else the
// first; -1 for an empty combo.
int SelectServerIndex(const std::vector<std::string>& names, std::string_view lastServer);
// The record the combo's selected name stands for; null when none.
const tWWWServerType* ServerNamed(const TServerList& servers, std::string_view name);

// The file list: every listed file's relative path, then the page's HTML file name when the
// page has a document.
std::vector<std::string> SendFileListEntries(const UploadList& files, std::string_view documentPath);

// Checked: everything from the first "</BODY>" to the next "</HTML>" becomes the centred logo,
// "</BODY>" and "</HTML>". Unchecked: the first "<CENTER>" + logo through the next "</CENTER>"
// is removed. A text without the marker stays as it is.
std::string ToggleLogo(std::string_view html, bool checked, std::string_view logoFragment);

// The address of the uploaded page: the server's URL joined with the document's file name,
// without its extension, ".html", every space removed.
std::string YourPageAddress(std::string_view serverUrl, std::string_view documentPath);

// Pictures under the magnifying glass.
enum class MagnifierPicture { LookSmart = 0, Tucows = 1, TechTalk = 2, Xoom = 3, YourPage = 4 };

struct WebFrame {
    std::string picture; // resource to draw on the web picture; empty for none
    int x = 0, y = 0;    // in the web picture's coordinates
    bool hidePartners = false;
    bool playSound = false;  // the upload's sound, on its first frame
    bool hidePage = false;   // the page picture is hidden (first upload frame)
    bool finished = false;   // the last frame: stop the timer
};

class SendScreenRules {
public:
    int WebPosition = -1;
    bool UploadDone = false;
    bool RotateLeft = false;
    int RotateStep = 0;
    int UploadStep = 0;

    // Entering the screen.
    void Enter() { WebPosition = -1; }
    // Brings WebPosition into range and returns the picture the glass shows.
    MagnifierPicture DisplayMagnifier();
    // One tick of the rotation (MoveWebLeft when RotateLeft, else MoveWebRight). On the last
    // frame the position moves and the caller shows DisplayMagnifier.
    WebFrame RotateTick();
    // One tick of the upload animation; on the last frame the caller runs the upload.
    WebFrame UploadTick();
    // After a successful upload the glass shows the user's page.
    void UploadSucceeded();
};

} // namespace vantor
