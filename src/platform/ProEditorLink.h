#pragma once
// The professional editor ("Vantor Professional 4"): the test that tells its main window among
// the desktop's windows, and its automation link on the D-Bus session bus (service and
// interface "Vantor4.Plugin", object "/", method GetAppPath returning the editor's program
// folder).

#include <optional>
#include <string>
#include <string_view>

namespace vantor::platform {

// The window test: the class, without surrounding spaces, contains "TfrmMain", and the title,
// without surrounding spaces, begins with "Vantor Professional" or "Vantor4". Exact and
// case-sensitive.
bool IsProEditorWindow(std::string_view className, std::string_view title);

// Whether one of the desktop's top-level windows passes the test.
bool ProEditorWindowOpen();

class ProEditorLink {
public:
    static constexpr const char* kServiceName = "Vantor4.Plugin";
    static constexpr const char* kObjectPath = "/";
    static constexpr const char* kInterface = "Vantor4.Plugin";

    // How long one call may wait for the editor's answer.
    explicit ProEditorLink(int timeoutMs = 5000) : timeoutMs_(timeoutMs) {}

    // The editor's program folder, or nothing when the editor cannot be reached or answers
    // with anything but a folder name.
    std::optional<std::string> GetAppPath() const;

private:
    int timeoutMs_;
};

} // namespace vantor::platform
