/*
 * Parses INI text into an ordered list of sections, each an ordered list of key/value entries
 * whose names are lower-cased once at parse time. Lookups then walk those lists in order, so the
 * first match wins. Load adds size and file-type checks before handing the bytes to Parse.
 * ReadString, ReadInteger and ReadBool all go through Value and findSection, and the two numeric
 * readers share ParseIniInteger's rules.
 */
#include "publish/IniFile.h"

#include "core/Strings.h"
#include "core/Files.h"

#include <cstdint>
#include <filesystem>
#include <limits>

namespace vantor {

namespace {

std::string_view trimBlanks(std::string_view s)
{
    std::size_t i = 0, j = s.size();
    while (i < j && (s[i] == ' ' || s[i] == '\t')) ++i;
    while (j > i && (s[j - 1] == ' ' || s[j - 1] == '\t')) --j;
    return s.substr(i, j - i);
}

std::string_view unquote(std::string_view value)
{
    // A value needs at least two characters with the same quote at both ends, so a lone " or a
    // mismatched "x' is kept as it is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

int digitValue(char c, int base)
{
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    // Letters count as digits only in base 16: in base 10, 'a' gives 10, which is not below the
    // base, so the whole number is rejected.
    return v < base ? v : -1;
}

} // namespace

std::optional<long> ParseIniInteger(std::string_view text)
{
    text = trimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    // Decimal numbers hold 32 bits with their sign; hexadecimal ones 32 bits of pattern.
    const std::int64_t limit = base == 16 ? std::int64_t(0xFFFFFFFF) : std::int64_t(0x80000000);
    std::int64_t value = 0;
    for (char c : text) {
        int d = digitValue(c, base);
        if (d < 0) return std::nullopt;
        value = value * base + d;
        // Checking after every digit keeps the running value at most about 2^32 before the next
        // multiply, so the int64 can never overflow.
        if (value > limit) return std::nullopt;
    }
    // Hex is read as a 32-bit pattern: "$FFFFFFFF" gives 4294967295, which exceeds INT32_MAX and
    // becomes -1. Decimal "2147483648" passes the limit above but is rejected below unless it is
    // negative.
    if (base == 16 && value > std::numeric_limits<std::int32_t>::max()) value -= std::int64_t(1) << 32;
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min())
        return std::nullopt;
    return long(value);
}

IniFile IniFile::Parse(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    IniFile ini;
    Section* current = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
        // CR LF yields an empty line between the two characters, and that line is skipped as
        // empty.
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trimBlanks(text.substr(start, end - start));
        start = end + 1;

        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            std::size_t close = line.find(']');
            // Without a ']' the rest of the line is the name; anything after a ']' is ignored.
            std::string_view name = line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
            // current is taken afresh from each emplace_back, so growth of sections_ never leaves
            // it pointing at a moved section.
            current = &ini.sections_.emplace_back(Section{LowerCase(trimBlanks(name)), {}});
            continue;
        }
        std::size_t eq = line.find('=');
        // Key lines before the first section header are dropped. Only the first '=' splits, so a
        // value may itself contain '='.
        if (!current || eq == std::string_view::npos) continue;
        current->entries.push_back(
            Entry{LowerCase(trimBlanks(line.substr(0, eq))), std::string(unquote(trimBlanks(line.substr(eq + 1))))});
    }
    return ini;
}

IniFile IniFile::Load(const std::string& path)
{
    // Only an ordinary file of profile size is read: opening a pipe would wait for a writer, and
    // a huge file would be held in memory whole.
    std::error_code ec;
    const std::filesystem::path file(path);
    if (!std::filesystem::is_regular_file(file, ec)) return IniFile();
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxIniFileBytes) return IniFile();
    std::optional<std::string> bytes = ReadWholeFile(path);
    // The size is checked again on the bytes actually read, because the file may have changed
    // since file_size ran.
    if (!bytes || bytes->size() > kMaxIniFileBytes) return IniFile();
    return Parse(*bytes);
}

const IniFile::Section* IniFile::findSection(std::string_view section) const
{
    const std::string wanted = LowerCase(trimBlanks(section));
    for (const Section& s : sections_)
        if (s.name == wanted) return &s;
    return nullptr;
}

bool IniFile::HasSection(std::string_view section) const
{
    return findSection(section) != nullptr;
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const
{
    const Section* s = findSection(section);
    if (!s) return std::nullopt;
    const std::string wanted = LowerCase(trimBlanks(key));
    for (const Entry& e : s->entries)
        if (e.key == wanted) return e.value;
    return std::nullopt;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const
{
    std::optional<std::string> value = Value(section, key);
    return value ? *value : std::string(fallback);
}

long IniFile::ReadInteger(std::string_view section, std::string_view key, long fallback) const
{
    std::optional<std::string> value = Value(section, key);
    if (!value) return fallback;
    return ParseIniInteger(*value).value_or(fallback);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const
{
    // Words such as "yes" or "true" are not numbers, so they give the fallback rather than true.
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

} // namespace vantor
