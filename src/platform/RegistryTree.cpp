/*
 * Holds the settings key tree in memory and turns it into its line-based text form and back. Each
 * RegistryKey keeps its sub-keys and values in vectors in creation order, with hash maps from
 * folded names to vector positions; every lookup folds the name first, and every removal rebuilds
 * a map because erasing shifts positions. RegistryTree adds the program's key, which may be
 * absent, and walks paths down from it. ParseRegistryText splits the text into lines for a
 * TextReader, which tokenises each with LineTokens and applies it to the tree until the first
 * fault; SerialiseRegistryTree writes the tree depth first, in the escaping that Quoted reads
 * back.
 */
#include "platform/RegistryTree.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

namespace vantor::platform {

namespace {

constexpr std::string_view kHeaderWord = "VantorExpressSettings";
constexpr int kFormatVersion = 1;

bool isAscii(std::string_view s)
{
    // The cast matters where char is signed: a byte of 0x80 or above would be negative and would
    // pass a plain comparison with 0x80.
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string asciiLower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

} // namespace

std::string FoldRegistryName(std::string_view name)
{
    // Pure ASCII names skip the Qt conversions entirely, so "General" folds to "general" at the
    // cost of one copy.
    if (isAscii(name)) return asciiLower(name);
    const QByteArray bytes(name.data(), qsizetype(name.size()));
    const QString decoded = QString::fromUtf8(bytes);
    if (decoded.toUtf8() != bytes) return asciiLower(name); // not UTF-8: fold the ASCII letters only
    // Full Unicode case folding, so that names which differ only in letter case outside ASCII also
    // find each other.
    const QByteArray folded = decoded.toCaseFolded().toUtf8();
    return std::string(folded.constData(), std::size_t(folded.size()));
}

// ---- keys ------------------------------------------------------------------------------------

RegistryKey::RegistryKey(std::string name)
    : name_(std::move(name)), folded_(FoldRegistryName(name_))
{
}

const RegistryKey* RegistryKey::FindSubKey(std::string_view name) const
{
    auto it = subKeyIndex_.find(FoldRegistryName(name));
    // The pointer points into subKeys_ and becomes invalid when a sibling is added and the vector
    // reallocates.
    return it == subKeyIndex_.end() ? nullptr : &subKeys_[it->second];
}

RegistryKey* RegistryKey::FindSubKey(std::string_view name)
{
    // Delegates to the const overload, so both overloads share one lookup.
    return const_cast<RegistryKey*>(std::as_const(*this).FindSubKey(name));
}

RegistryKey& RegistryKey::SubKey(std::string_view name)
{
    if (RegistryKey* existing = FindSubKey(name)) return *existing;
    // New keys go to the end of the order; their index is therefore size() - 1, and the map key is
    // the folded name computed in the constructor.
    RegistryKey& key = subKeys_.emplace_back(std::string(name));
    subKeyIndex_.emplace(key.folded_, subKeys_.size() - 1);
    return key;
}

bool RegistryKey::RemoveSubKey(std::string_view name)
{
    auto it = subKeyIndex_.find(FoldRegistryName(name));
    if (it == subKeyIndex_.end()) return false;
    // Erasing moves every later sibling down one place, so their stored indexes would be off by
    // one; the whole map is rebuilt, in time linear in the number of siblings.
    subKeys_.erase(subKeys_.begin() + std::ptrdiff_t(it->second));
    reindexSubKeys();
    return true;
}

void RegistryKey::reindexSubKeys()
{
    subKeyIndex_.clear();
    for (std::size_t i = 0; i < subKeys_.size(); ++i) subKeyIndex_.emplace(subKeys_[i].folded_, i);
}

const RegistryValue* RegistryKey::FindValue(std::string_view name) const
{
    auto it = valueIndex_.find(FoldRegistryName(name));
    return it == valueIndex_.end() ? nullptr : &values_[it->second];
}

RegistryValue& RegistryKey::valueSlot(std::string_view name)
{
    std::string folded = FoldRegistryName(name);
    // An existing value is reused in place: its position and the letter case of its first name
    // stay, and only kind and content change.
    if (auto it = valueIndex_.find(folded); it != valueIndex_.end()) return values_[it->second];
    RegistryValue& value = values_.emplace_back();
    value.name = std::string(name);
    value.folded = folded;
    valueIndex_.emplace(std::move(folded), values_.size() - 1);
    return value;
}

void RegistryKey::reindexValues()
{
    valueIndex_.clear();
    for (std::size_t i = 0; i < values_.size(); ++i) valueIndex_.emplace(values_[i].folded, i);
}

void RegistryKey::SetText(std::string_view name, std::string_view text)
{
    RegistryValue& value = valueSlot(name);
    value.kind = RegistryValueKind::Text;
    value.text = std::string(text);
    // The unused field is reset so that the defaulted == of RegistryValue sees two values of equal
    // kind and content as equal, whatever they held before.
    value.integer = 0;
}

void RegistryKey::SetInteger(std::string_view name, std::int32_t integer)
{
    RegistryValue& value = valueSlot(name);
    value.kind = RegistryValueKind::Integer;
    value.text.clear();
    value.integer = integer;
}

bool RegistryKey::RemoveValue(std::string_view name)
{
    auto it = valueIndex_.find(FoldRegistryName(name));
    if (it == valueIndex_.end()) return false;
    values_.erase(values_.begin() + std::ptrdiff_t(it->second));
    reindexValues();
    return true;
}

bool RegistryKey::operator==(const RegistryKey& other) const
{
    // Names compare exactly as written, not folded, and order counts: "General" and "general", or
    // the same values in another order, are unequal. The indexes follow from the vectors and are
    // not compared.
    return name_ == other.name_ && values_ == other.values_ && subKeys_ == other.subKeys_;
}

// ---- the tree --------------------------------------------------------------------------------

const RegistryKey* RegistryTree::Find(const RegistryPath& path) const
{
    // Without the program's key nothing is found, not even the empty path; with it, the empty path
    // returns the root.
    if (!rootExists_ || path.size() > kMaxDepth) return nullptr;
    const RegistryKey* key = &root_;
    for (const std::string& name : path) {
        key = key->FindSubKey(name);
        if (!key) return nullptr;
    }
    return key;
}

RegistryKey* RegistryTree::Find(const RegistryPath& path)
{
    return const_cast<RegistryKey*>(std::as_const(*this).Find(path));
}

RegistryKey* RegistryTree::Create(const RegistryPath& path, bool* created)
{
    if (created) *created = false;
    // Every check comes before any change, so a rejected path leaves the tree exactly as it was,
    // with no part of the path created.
    if (path.size() > kMaxDepth) return nullptr;
    if (std::any_of(path.begin(), path.end(), [](const std::string& n) { return n.empty(); }))
        return nullptr;
    if (!rootExists_) {
        rootExists_ = true;
        root_ = RegistryKey();
        if (created) *created = true;
    }
    RegistryKey* key = &root_;
    for (const std::string& name : path) {
        RegistryKey* next = key->FindSubKey(name);
        if (!next) {
            // Adding to key's sub-key vector may move the existing siblings, but key itself lives
            // in its parent's vector, which is not touched, so it stays valid.
            next = &key->SubKey(name);
            if (created) *created = true;
        }
        key = next;
    }
    return key;
}

bool RegistryTree::Remove(const RegistryPath& path)
{
    if (!rootExists_) return false;
    if (path.empty()) {
        // The empty path clears the whole tree, leaving it as a default-constructed one.
        rootExists_ = false;
        root_ = RegistryKey();
        return true;
    }
    // A missing parent and a missing last name both give false. Sub-keys are held by value, so
    // erasing one drops its whole subtree.
    RegistryKey* parent = Find(RegistryPath(path.begin(), path.end() - 1));
    return parent && parent->RemoveSubKey(path.back());
}

// ---- reading the text form -------------------------------------------------------------------

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The tokens of one line: bare words, quoted texts and integers, separated by blanks.
class LineTokens {
public:
    explicit LineTokens(std::string_view line) : line_(line) {}

    bool AtEnd()
    {
        skipBlanks();
        return pos_ == line_.size();
    }

    // Matches only a whole word: "keys" does not match "key", because the character after the word
    // must be blank or the end of the line. substr clamps at the end, so a short line simply
    // compares unequal.
    bool Word(std::string_view word)
    {
        skipBlanks();
        if (line_.substr(pos_, word.size()) != word) return false;
        std::size_t after = pos_ + word.size();
        if (after < line_.size() && !isBlank(line_[after])) return false;
        pos_ = after;
        return true;
    }

    bool NextIsQuote()
    {
        skipBlanks();
        return pos_ < line_.size() && line_[pos_] == '"';
    }

    std::optional<std::string> Quoted()
    {
        skipBlanks();
        // On any failure pos_ is left where it was; only a closing quote advances it.
        if (pos_ >= line_.size() || line_[pos_] != '"') return std::nullopt;
        std::string out;
        for (std::size_t i = pos_ + 1; i < line_.size(); ++i) {
            char c = line_[i];
            if (c == '"') {
                pos_ = i + 1;
                return out;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (++i >= line_.size()) return std::nullopt;
            switch (line_[i]) {
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'x': {
                // Two hex digits must follow the 'x'; "\x7F" gives the byte 7 * 16 + 15 = 127.
                if (i + 2 >= line_.size()) return std::nullopt;
                int hi = hexDigit(line_[i + 1]), lo = hexDigit(line_[i + 2]);
                if (hi < 0 || lo < 0) return std::nullopt;
                out += char(hi * 16 + lo);
                i += 2;
                break;
            }
            default: return std::nullopt;
            }
        }
        return std::nullopt; // no closing quote
    }

    // Takes an optional '-' and the digits after it. from_chars rejects an empty run or a lone
    // '-', and values outside int32, such as 2147483648. "12ab" yields 12 with pos_ at 'a', which
    // the callers' AtEnd then rejects.
    std::optional<std::int32_t> Integer()
    {
        skipBlanks();
        std::size_t end = pos_;
        if (end < line_.size() && line_[end] == '-') ++end;
        while (end < line_.size() && line_[end] >= '0' && line_[end] <= '9') ++end;
        std::int32_t value = 0;
        auto [ptr, ec] = std::from_chars(line_.data() + pos_, line_.data() + end, value);
        if (ec != std::errc() || ptr != line_.data() + end) return std::nullopt;
        pos_ = end;
        return value;
    }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t'; }
    void skipBlanks()
    {
        while (pos_ < line_.size() && isBlank(line_[pos_])) ++pos_;
    }

    std::string_view line_;
    std::size_t pos_ = 0;
};

bool isBlankOrComment(std::string_view line)
{
    std::size_t i = line.find_first_not_of(" \t");
    // Only a '#' as the first non-blank character makes a comment; one after tokens on a line is a
    // fault.
    return i == std::string_view::npos || line[i] == '#';
}

// Applies one line to the tree. Returns false at a fault.
class TextReader {
public:
    explicit TextReader(RegistryTree& tree) : tree_(tree) {}

    bool Line(std::string_view line)
    {
        LineTokens tokens(line);
        // The first line that counts must be exactly the header word and version 1; any other
        // version is a fault, so a file of another format is never taken as settings.
        if (!headerSeen_) {
            auto version = tokens.Word(kHeaderWord) ? tokens.Integer() : std::nullopt;
            headerSeen_ = version == kFormatVersion && tokens.AtEnd();
            return headerSeen_;
        }
        // "end" followed by anything else on its line is a fault.
        if (tokens.Word("end")) return ended_ = tokens.AtEnd();
        if (tokens.Word("key")) return keyLine(tokens);
        if (tokens.Word("value")) return valueLine(tokens);
        return false;
    }

    bool Ended() const { return ended_; }

private:
    bool keyLine(LineTokens& tokens)
    {
        RegistryPath path;
        while (tokens.NextIsQuote()) {
            auto name = tokens.Quoted();
            // Empty names are refused here as well as in Create; the depth check stops the loop
            // before a very long line fills the path.
            if (!name || name->empty() || path.size() >= RegistryTree::kMaxDepth) return false;
            path.push_back(std::move(*name));
        }
        if (!tokens.AtEnd()) return false;
        // A repeated key line finds the same key through Create, so its values merge. current_ is
        // reset at every key line because adding a sibling can move the key it pointed to.
        current_ = tree_.Create(path);
        return current_ != nullptr;
    }

    bool valueLine(LineTokens& tokens)
    {
        auto name = tokens.Quoted();
        // A value line before any key line is a fault.
        if (!current_ || !name) return false;
        if (tokens.Word("text")) {
            auto text = tokens.Quoted();
            if (!text || !tokens.AtEnd()) return false;
            // A repeated value name overwrites: the last value wins and keeps the place of the
            // first.
            current_->SetText(*name, *text);
            return true;
        }
        if (tokens.Word("integer")) {
            auto integer = tokens.Integer();
            if (!integer || !tokens.AtEnd()) return false;
            current_->SetInteger(*name, *integer);
            return true;
        }
        return false;
    }

    RegistryTree& tree_;
    RegistryKey* current_ = nullptr; // valid until the next key line adds a key
    bool headerSeen_ = false;
    bool ended_ = false;
};

} // namespace

RegistryParseResult ParseRegistryText(std::string_view text)
{
    RegistryParseResult result;
    TextReader reader(result.tree);
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        ++lineNumber;
        std::size_t newline = text.find('\n', start);
        // Every line must end with '\n'; a '\r' before it is stripped below, so CRLF files read
        // the same.
        if (newline == std::string_view::npos) {
            // A last line without its line end: the file was cut while it was written.
            result.damaged = true;
            break;
        }
        std::string_view line = text.substr(start, newline - start);
        start = newline + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank and comment lines are skipped before the end check, so comments after "end" are
        // allowed; any other line after it is a fault.
        if (isBlankOrComment(line)) continue;
        if (reader.Ended() || !reader.Line(line)) {
            result.damaged = true;
            break;
        }
    }
    // Text that never reaches "end", including empty text, is damaged, and faultLine is one past
    // the last line: empty text gives 1, three lines without "end" give 4.
    if (!result.damaged && !reader.Ended()) {
        result.damaged = true;
        ++lineNumber;
    }
    if (result.damaged) result.faultLine = lineNumber;
    return result;
}

// ---- writing the text form -------------------------------------------------------------------

namespace {

void appendQuoted(std::string& out, std::string_view text)
{
    // Upper-case hex digits; hexDigit reads both cases.
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '"';
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Remaining control bytes become \xHH: byte 0x1B gives kHex[1] and kHex[11], so
            // "\x1B". Bytes from 0x80 up go out unchanged.
            if (byte < 0x20 || byte == 0x7F) {
                out += "\\x";
                out += kHex[byte >> 4];
                out += kHex[byte & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// path serves as a stack: pushed before each recursion and popped after, so every key line holds
// the full path. A key's values come before its sub-keys, so on reading they attach to the key
// line just before them.
void appendKey(std::string& out, const RegistryKey& key, RegistryPath& path)
{
    out += "key";
    for (const std::string& name : path) {
        out += ' ';
        appendQuoted(out, name);
    }
    out += '\n';
    for (const RegistryValue& value : key.Values()) {
        out += "value ";
        appendQuoted(out, value.name);
        // Every kind other than Integer, including None, is written as text.
        if (value.kind == RegistryValueKind::Integer) {
            out += " integer ";
            out += std::to_string(value.integer);
        } else {
            out += " text ";
            appendQuoted(out, value.text);
        }
        out += '\n';
    }
    for (const RegistryKey& sub : key.SubKeys()) {
        path.push_back(sub.Name());
        appendKey(out, sub, path);
        path.pop_back();
    }
}

} // namespace

std::string SerialiseRegistryTree(const RegistryTree& tree)
{
    std::string out;
    out += kHeaderWord;
    out += ' ';
    out += std::to_string(kFormatVersion);
    out += "\n# Settings of Vantor Express. Each \"key\" line names a key below the program's key;\n"
           "# the \"value\" lines after it belong to it. Written by the program on every change.\n";
    // Without the program's key only the header and "end" are written, which read back as a tree
    // whose root is absent.
    if (tree.RootExists()) {
        RegistryPath path;
        appendKey(out, tree.Root(), path);
    }
    out += "end\n";
    return out;
}

} // namespace vantor::platform
