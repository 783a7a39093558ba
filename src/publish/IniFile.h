#pragma once
// A reader of INI text: "[Section]" lines, then "key=value" lines.
//
// Section and key names compare without regard to letter case; the first section of a name and
// the first key of a name within it count. Blanks around names and values are dropped, and a
// value quoted at both ends (" or ') loses its quotes. Lines end in LF, CR LF or CR; a UTF-8
// byte-order mark is skipped; lines starting with ";" or "#" are comments; other lines without
// "=" are ignored. Any bytes are accepted.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

class IniFile {
public:
    static IniFile Parse(std::string_view text);
    // Empty when the path is not an ordinary file of at most kMaxIniFileBytes, or cannot be read.
    static IniFile Load(const std::string& path);
    static constexpr std::uintmax_t kMaxIniFileBytes = 1024 * 1024;

    bool HasSection(std::string_view section) const;
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;

    // The value, or `fallback` when the key is missing.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback = {}) const;
    // The value as a number (decimal, or hexadecimal after "$" or "0x", with an optional sign),
    // or `fallback` when the key is missing or its value is not a number.
    long ReadInteger(std::string_view section, std::string_view key, long fallback) const;
    // ReadInteger(...) != 0, with `fallback` for a missing key or a value that is not a number.
    bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

private:
    struct Entry {
        std::string key; // as folded for comparison
        std::string value;
    };
    struct Section {
        std::string name; // as folded for comparison
        std::vector<Entry> entries;
    };
    const Section* findSection(std::string_view section) const;

    std::vector<Section> sections_;
};

// The number a profile text stands for, as ReadInteger reads it.
std::optional<long> ParseIniInteger(std::string_view text);

} // namespace vantor
