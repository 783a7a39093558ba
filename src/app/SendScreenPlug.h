#pragma once
// Plugs the Send screen and the upload into the main window: the screen works on the window's
// panel pnlSend, is entered through the window's plug-ins (EnterSendScreen, RefreshUploadList)
// and asks its questions through the window's dialogs.

#include <string>

namespace vantor {

class SendScreen;
class TfrmMain;

// Creates the Send screen as a child of the window and connects it; returns it (owned by the
// window).
SendScreen* PlugSendScreen(TfrmMain& window);
// The line after "There has been an error previewing this site with your Web Browser." when the
// page under the magnifying glass could not be shown: its address, to copy, and what to do.
std::string BrowserFailedHint(const std::string& address);

} // namespace vantor
