#pragma once
// Files and the temporary folder. Every write goes to a temporary file in the same folder, is
// synced and renamed over the target, so a failed write leaves the old file whole. Results of
// file operations carry the system's error text and must be looked at.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

// The outcome of a file operation: success, or the system's text for what went wrong
// ("No space left on device").
class [[nodiscard]] FileResult {
public:
    static FileResult Success() { return FileResult(); }
    static FileResult Failure(std::string error) { return FileResult(std::move(error)); }
    // From errno (or another system error code) at the moment of the failure.
    static FileResult FromErrno(int code);

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

private:
    FileResult() = default;
    explicit FileResult(std::string error) : error_(std::move(error)), failed_(true) {}
    std::string error_;
    bool failed_ = false;
};

std::string TempFolder();       // private per-user folder, trailing "/"
std::string TempPreviewFile();  // TempFolder + "~pgxpreview.html"
// Lines each ended by CR LF; "" if missing. Only an ordinary file of at most kMaxTextFileBytes
// is read.
[[nodiscard]] std::string LoadTextFile(const std::string& fileName);
[[nodiscard]] std::string WithCrLfLineEnds(std::string_view text); // the same for text already read
inline constexpr std::uintmax_t kMaxTextFileBytes = 64ULL << 20;

[[nodiscard]] std::optional<std::string> ReadWholeFile(const std::string& path);
FileResult WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode = 0644);
[[nodiscard]] bool FileExists(const std::string& path);
FileResult CopyFileReplacing(const std::string& from, const std::string& to);
// Removes a file; a file that is not there counts as removed.
FileResult RemoveFile(const std::string& path);

} // namespace vantor
