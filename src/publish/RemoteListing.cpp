/*
 * Turns the text of FTP and SFTP directory listings into entries with a name, a folder flag and a
 * size. Lines splits the text on newlines, removes a trailing carriage return and skips empty
 * lines; all three parsers start from it. ParseMlsd reads the facts before the first space of each
 * line, and ParseNameListing keeps the last path part of each line. ParseLongListing takes the
 * names from a names-only listing, finds the long line that ends with each name, and reads the
 * type and size from the fields before it. Sizes that Number cannot read come out as -1.
 */
#include "publish/RemoteListing.h"

#include <cstdlib>

namespace vantor {

namespace {

// "a\r\n\nb" gives "a" and "b".
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) lines.push_back(line);
        // A last line without a newline is still taken.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    // OR-ing 0x20 folds ASCII upper case to lower case, so "TYPE" equals "type".
    for (size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
    return true;
}

long long Number(std::string_view text)
{
    // A sign, space or anything but a digit gives -1. More than 18 digits is refused, because 18
    // nines still fit in a long long and 19 might not.
    if (text.empty() || text.size() > 18) return -1;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::vector<RemoteEntry> ParseMlsd(std::string_view text)
{
    std::vector<RemoteEntry> entries;
    for (std::string_view line : Lines(text)) {
        // The name is everything after the first space, so names with spaces stay whole:
        // "type=file;size=12; my page.html" gives "my page.html".
        const size_t space = line.find(' ');
        // Lines with no space, or with nothing after it, have no name and are skipped.
        if (space == std::string_view::npos || space + 1 >= line.size()) continue;
        RemoteEntry entry;
        entry.name = std::string(line.substr(space + 1));
        std::string_view facts = line.substr(0, space);
        std::string_view type;
        while (!facts.empty()) {
            const size_t end = facts.find(';');
            const std::string_view fact = facts.substr(0, end);
            const size_t equals = fact.find('=');
            if (equals != std::string_view::npos) {
                const std::string_view key = fact.substr(0, equals), value = fact.substr(equals + 1);
                // Keys are matched without regard to case, and a later fact with the same key
                // overrides an earlier one.
                if (EqualNoCase(key, "type")) type = value;
                else if (EqualNoCase(key, "size")) entry.size = Number(value);
            }
            if (end == std::string_view::npos) break;
            facts.remove_prefix(end + 1);
        }
        // cdir and pdir are the listed folder itself and its parent.
        if (EqualNoCase(type, "cdir") || EqualNoCase(type, "pdir")) continue;
        // Only type "dir" makes a folder; any other type, or none, counts as a file.
        entry.folder = EqualNoCase(type, "dir");
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<std::string> ParseNameListing(std::string_view text)
{
    std::vector<std::string> names;
    for (std::string_view line : Lines(text)) {
        // Some servers answer NLST with paths; the name is the last part.
        const size_t slash = line.rfind('/');
        // "pub/a.html" gives "a.html".
        if (slash != std::string_view::npos) line.remove_prefix(slash + 1);
        // "." and ".." are left out, and so is a line ending in "/", which is empty once its
        // prefix is removed.
        if (!line.empty() && line != "." && line != "..") names.emplace_back(line);
    }
    return names;
}

std::vector<RemoteEntry> ParseLongListing(std::string_view text, const std::vector<std::string>& names)
{
    std::vector<RemoteEntry> entries;
    const std::vector<std::string_view> lines = Lines(text);
    // There is one entry for each given name, in the given order, whether or not a line matches
    // it.
    for (const std::string& name : names) {
        RemoteEntry entry;
        entry.name = name;
        for (std::string_view line : lines) {
            // The name ends the line, after eight fields: type and rights, links, owner, group,
            // size, month, day, time or year.
            if (line.size() <= name.size() + 1 || line.substr(line.size() - name.size()) != name ||
                line[line.size() - name.size() - 1] != ' ')
                continue;
            // For "-rw-r--r-- 1 user group 12 Jan 1 10:00 my  page.html" with the name "my
            // page.html", the text before the name splits on runs of spaces into eight fields, and
            // field 4 is "12".
            std::vector<std::string_view> fields;
            std::string_view rest = line.substr(0, line.size() - name.size() - 1);
            // Up to nine fields are collected, so a longer line is caught below: "cat.gif"
            // matching the end of the line for "big cat.gif" gives nine fields and is skipped.
            while (!rest.empty() && fields.size() < 9) {
                while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
                if (rest.empty()) break;
                const size_t end = rest.find(' ');
                fields.push_back(rest.substr(0, end));
                rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
            }
            if (fields.size() != 8) continue;
            // A 'd' at the start of the rights marks a folder; links and everything else count as
            // files.
            entry.folder = !fields[0].empty() && fields[0].front() == 'd';
            entry.size = Number(fields[4]);
            // The first line that fits wins.
            break;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace vantor
