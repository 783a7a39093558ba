#pragma once
// The settings key tree in memory, and its text form in the settings file.
//
// The tree holds the program's key and everything below it. Key and value names compare without
// regard to letter case and keep the case they were created with; sub-keys and values enumerate
// in the order in which they were created. Values are text or 32-bit integers.
//
// The settings file is plain text, one item a line:
//
//     VantorExpressSettings 1
//     key
//     value "Path" text "/opt/VantorExpress/vantor-express"
//     key "General"
//     value "PlaySounds" text "Yes"
//     key "WWWServers" "My server"
//     value "FlatDir" integer 1
//     end
//
// A "key" line names a key by the path of its names below the program's key ("key" alone is the
// program's key itself); the "value" lines after it belong to that key. Names and texts are
// quoted; inside the quotes a backslash escapes: \\ \" \n \r \t and \xHH for any byte. Bytes
// from 0x80 up stand as they are. Blank lines and lines starting with "#" are ignored. The file
// ends with the line "end", so that a file cut short is recognised as damaged.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantor::platform {

enum class RegistryValueKind { None, Text, Integer };

// The name as it is compared: letter case folded (Unicode case folding for UTF-8 names, ASCII
// letters only for names that are not valid UTF-8).
std::string FoldRegistryName(std::string_view name);

struct RegistryValue {
    std::string name;
    std::string folded;
    RegistryValueKind kind = RegistryValueKind::Text;
    std::string text;
    std::int32_t integer = 0;

    bool operator==(const RegistryValue&) const = default;
};

class RegistryKey {
public:
    explicit RegistryKey(std::string name = {});

    const std::string& Name() const { return name_; }
    const std::string& FoldedName() const { return folded_; }

    const std::vector<RegistryKey>& SubKeys() const { return subKeys_; }
    const RegistryKey* FindSubKey(std::string_view name) const;
    RegistryKey* FindSubKey(std::string_view name);
    // The sub-key of that name, created (at the end of the order) when missing. The reference
    // stays valid until a sibling is added or removed.
    RegistryKey& SubKey(std::string_view name);
    bool RemoveSubKey(std::string_view name);

    const std::vector<RegistryValue>& Values() const { return values_; }
    const RegistryValue* FindValue(std::string_view name) const;
    // Writing an existing value keeps its place in the order and its name's letter case.
    void SetText(std::string_view name, std::string_view text);
    void SetInteger(std::string_view name, std::int32_t value);
    bool RemoveValue(std::string_view name);

    bool operator==(const RegistryKey& other) const;

private:
    RegistryValue& valueSlot(std::string_view name);
    void reindexSubKeys();
    void reindexValues();

    std::string name_;
    std::string folded_;
    std::vector<RegistryKey> subKeys_;
    std::vector<RegistryValue> values_;
    // Where each folded name stands in subKeys_ and values_, so that finding a name does not
    // walk the list: a file of many names reads in time proportional to its length.
    std::unordered_map<std::string, std::size_t> subKeyIndex_;
    std::unordered_map<std::string, std::size_t> valueIndex_;
};

using RegistryPath = std::vector<std::string>; // names below the program's key

class RegistryTree {
public:
    // Deeper keys than this are neither created nor read.
    static constexpr std::size_t kMaxDepth = 512;

    bool RootExists() const { return rootExists_; }
    const RegistryKey& Root() const { return root_; }

    const RegistryKey* Find(const RegistryPath& path) const;
    RegistryKey* Find(const RegistryPath& path);
    // Creates the program's key and every missing key on the path; nullptr when the path is
    // too deep or holds an empty name. `created` tells whether anything was added.
    RegistryKey* Create(const RegistryPath& path, bool* created = nullptr);
    // Removes the key with everything below it; the empty path removes the program's key.
    bool Remove(const RegistryPath& path);

    bool operator==(const RegistryTree& other) const = default;

private:
    bool rootExists_ = false;
    RegistryKey root_;
};

struct RegistryParseResult {
    RegistryTree tree;
    bool damaged = false;   // the file did not read to its end marker without a fault
    std::size_t faultLine = 0; // 1-based line where reading stopped, 0 when sound
};

// Reads as much of the text as is sound: everything before the first fault is kept.
RegistryParseResult ParseRegistryText(std::string_view text);
std::string SerialiseRegistryTree(const RegistryTree& tree);

} // namespace vantor::platform
