/*
 * Parses the built-in string table text into a map from number to text the first time any lookup
 * is made, then answers every lookup from that map.
 */
#include "core/StringTable.h"

#include <string_view>
#include <unordered_map>

namespace vantor {

extern const char* const kStringTableText;

namespace {

std::string unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char next = text[++i];
            if (next == 'n') out += '\n';
            else if (next == 't') out += '\t';
            else out += next;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::unordered_map<int, std::string> parseTable()
{
    std::unordered_map<int, std::string> table;
    std::string_view all(kStringTableText);
    while (!all.empty()) {
        std::size_t end = all.find('\n');
        std::string_view line = all.substr(0, end);
        all = end == std::string_view::npos ? std::string_view() : all.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Skipped lines are blank lines, lines starting with #, lines without a tab, and lines
        // whose part before the tab is empty or not all digits; a repeated number keeps its last
        // text.
        if (line.empty() || line.front() == '#') continue;
        std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) continue;
        int id = 0;
        bool digits = tab > 0;
        for (char c : line.substr(0, tab)) {
            if (c < '0' || c > '9') { digits = false; break; }
            id = id * 10 + (c - '0');
        }
        if (digits) table[id] = unescape(line.substr(tab + 1));
    }
    return table;
}

const std::unordered_map<int, std::string>& table()
{
    static const auto t = parseTable();
    return t;
}

} // namespace

const std::string& LoadStr(int id)
{
    // Unknown numbers share this one empty string, so the returned reference stays valid for the
    // program's life, like the table's own entries.
    static const std::string empty;
    auto it = table().find(id);
    return it == table().end() ? empty : it->second;
}

bool HasStr(int id)
{
    return table().count(id) != 0;
}

} // namespace vantor
