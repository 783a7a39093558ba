#pragma once
// The program's start: the splash, the search for the professional editor, then the main window,
// in the order the program needs them. main() runs the event loop over what this makes.

#include "platform/ProEditorLink.h"

#include <memory>
#include <string>

namespace vantor {

class TfrmMain;
class TfrmSplash;
class UserDialogs;

struct StartupOptions {
    std::string DocumentArgument;   // a page document named on the command line
    int SplashWaitMs = 1000;        // the splash's wait before the main window is made
    int EditorCallTimeoutMs = 5000; // the longest wait for an answer of the professional editor
    // The program's questions and dialogs; real windows when none is given.
    std::shared_ptr<UserDialogs> Dialogs;
};

// What the start made; it lives until the program ends.
struct RunningProgram {
    RunningProgram();
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    std::unique_ptr<TfrmSplash> splash;
    std::unique_ptr<platform::ProEditorLink> editor;
    std::unique_ptr<TfrmMain> main;
    // Another program asked over the session bus to end this one. The request may come while
    // the main window is shown from the splash's wait, before main()'s event loop runs; main()
    // then ends at once instead of starting it.
    bool quitRequested = false;
};

// Makes the splash (shown unless the professional editor runs), waits, then makes the main
// window and shows it. The application object must exist.
std::unique_ptr<RunningProgram> StartProgram(const StartupOptions& options);

} // namespace vantor
