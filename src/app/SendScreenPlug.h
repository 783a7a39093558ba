#pragma once
// Plugs the Send screen and the upload into the main window: the screen works on the window's
// panel pnlSend and is entered through the window's Send hooks.

namespace vantor {

class SendScreen;
class TfrmMain;
class TVantorReg;

// Creates the Send screen as a child of the window and connects it; returns it (owned by the
// window).
SendScreen* PlugSendScreen(TfrmMain& window, TVantorReg& reg);

} // namespace vantor
