/*
 * Implements TVantorReg and the section settings on top of platform::RegistryStore. Key paths are
 * split at backslashes; absolute paths must begin with the program's three-name key and are kept
 * relative to it, while relative paths extend the open key held in current_. Reads go through
 * withTree, which uses the open transaction's tree during BeginUpdate and otherwise reads the file
 * anew. Writes go through change, which either edits that tree or runs a one-off store update.
 * ReadSetting and WriteSetting open their own store on the default file for each call, and the
 * ProPrompt and PlaySounds helpers build on them.
 */
#include "core/uRegistry.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vantor {

using platform::RegistryChange;
using platform::RegistryKey;
using platform::RegistryPath;
using platform::RegistryStore;
using platform::RegistryTree;
using platform::RegistryValue;

namespace {

// The names an absolute path must begin with, compared without regard to case; resolve strips
// them, so stored paths start below the program's key.
constexpr std::array<std::string_view, 3> kProductPath = {"Software", "Marlow", "Vantor Express"};

// Empty names are dropped, so leading, trailing or doubled backslashes vanish: "\A\\B\" gives
// {"A","B"}, and "" or "\" gives no names. The loop runs while start <= size so that a last name
// with no backslash after it is still taken.
std::vector<std::string> splitKeyPath(std::string_view key)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= key.size()) {
        std::size_t end = key.find('\\', start);
        if (end == std::string_view::npos) end = key.size();
        if (end > start) names.emplace_back(key.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

bool sameName(std::string_view a, std::string_view b)
{
    // Both names go through platform::FoldRegistryName, so key and value names match as the store
    // itself compares them.
    return platform::FoldRegistryName(a) == platform::FoldRegistryName(b);
}

// How many leading names of `names` match the program's key path, and whether all of them do.
bool startsOnProductPath(const std::vector<std::string>& names, std::size_t& matched)
{
    // A path shorter than the program's key still returns true when every name it has matches:
    // {"Software"} gives true with matched 1, which is why resolve also checks matched.
    matched = 0;
    while (matched < names.size() && matched < kProductPath.size()) {
        if (!sameName(names[matched], kProductPath[matched])) return false;
        ++matched;
    }
    return true;
}

std::vector<std::string> namesOf(const std::vector<RegistryKey>& keys)
{
    std::vector<std::string> names;
    names.reserve(keys.size());
    // The order of keys is kept, so GetKeyNames lists sub-keys in the order SubKeys returns them.
    for (const RegistryKey& key : keys) names.push_back(key.Name());
    return names;
}

} // namespace

// ---- TVantorReg ------------------------------------------------------------------------------

TVantorReg::TVantorReg() : store_(RegistryStore::DefaultFilePath()) {}

TVantorReg::TVantorReg(std::string settingsFile) : store_(std::move(settingsFile)) {}

TVantorReg::~TVantorReg()
{
    // An update still open when the object goes is committed here, whatever updateDepth_ is, and
    // the commit's result is dropped.
    if (update_) update_->Commit();
}

std::optional<RegistryPath> TVantorReg::resolve(std::string_view key) const
{
    std::vector<std::string> names = splitKeyPath(key);
    // With no key open every path counts as absolute, so "Software\X" then works like
    // "\Software\X".
    const bool absolute = (!key.empty() && key.front() == '\\') || !current_;
    if (!absolute) {
        // Relative names are appended to a copy of the open key without checking that they exist:
        // "A\B" with current_ {"General"} gives {"General","A","B"}.
        RegistryPath path = *current_;
        path.insert(path.end(), names.begin(), names.end());
        return path;
    }
    std::size_t matched = 0;
    // Paths in another branch, or ones that stop above the program's key such as "\Software", give
    // nullopt; the three product names alone give the empty path, which is the program's key
    // itself.
    if (!startsOnProductPath(names, matched) || matched < kProductPath.size()) return std::nullopt;
    return RegistryPath(names.begin() + std::ptrdiff_t(kProductPath.size()), names.end());
}

template <class Fn>
static auto withTree(const RegistryStore& store, platform::RegistryTransaction* update, Fn fn)
{
    // During an update the lambda sees the transaction's tree as const, so a read cannot change
    // it; otherwise the file is read into a local tree for this one call.
    if (update) return fn(std::as_const(update->Tree()));
    const RegistryTree tree = store.Read();
    return fn(tree);
}

RegistryTree TVantorReg::snapshot() const
{
    return update_ ? update_->Tree() : store_.Read();
}

bool TVantorReg::change(const std::function<RegistryChange(RegistryTree&)>& fn)
{
    // Outside an update the store runs fn in its own read-modify-write; inside one, fn edits the
    // shared tree, and only a Changed result marks the transaction for writing at EndUpdate.
    if (!update_) return store_.Update(fn);
    RegistryChange result = fn(update_->Tree());
    if (result == RegistryChange::Changed) update_->MarkChanged();
    // Unchanged counts as success, so writing a value that is already stored returns true.
    return result != RegistryChange::Failed;
}

bool TVantorReg::OpenKey(std::string_view key, bool canCreate)
{
    std::optional<RegistryPath> path = resolve(key);
    if (!path) return false;
    bool ok;
    if (canCreate) {
        ok = change([&](RegistryTree& tree) {
            bool created = false;
            // Create reports through created whether any key was new, so opening an existing key
            // with canCreate true writes nothing.
            if (!tree.Create(*path, &created)) return RegistryChange::Failed;
            return created ? RegistryChange::Changed : RegistryChange::Unchanged;
        });
    } else {
        ok = withTree(store_, update_.get(), [&](const RegistryTree& tree) { return tree.Find(*path) != nullptr; });
    }
    // current_ moves only on success; a failed OpenKey leaves the previous key open.
    if (ok) current_ = std::move(*path);
    return ok;
}

void TVantorReg::CloseKey()
{
    current_.reset();
}

std::string TVantorReg::CurrentPath() const
{
    if (!current_) return {};
    // The stored path is relative to the program's key, so that key's text is put back in front;
    // an open program key itself gives just kProductKey.
    std::string path(kProductKey);
    for (const std::string& name : *current_) path += "\\" + name;
    return path;
}

bool TVantorReg::KeyExists(std::string_view key) const
{
    std::optional<RegistryPath> path = resolve(key);
    if (!path) {
        // "\Software" and "\Software\Marlow" stand as long as the program's key does.
        std::vector<std::string> names = splitKeyPath(key);
        std::size_t matched = 0;
        const bool absolute = (!key.empty() && key.front() == '\\') || !current_;
        // Only absolute paths naming a leading part of the program's key, such as "\Software", get
        // this far; a relative path or one into another branch is false.
        if (!absolute || names.empty() || !startsOnProductPath(names, matched)) return false;
        return snapshot().RootExists();
    }
    return withTree(store_, update_.get(), [&](const RegistryTree& tree) { return tree.Find(*path) != nullptr; });
}

bool TVantorReg::DeleteKey(std::string_view key)
{
    // With a key open, a path with no names would resolve to the open key itself; refusing it here
    // keeps DeleteKey("") from removing the open key.
    if (splitKeyPath(key).empty()) return false;
    std::optional<RegistryPath> path = resolve(key);
    if (!path) return false;
    return change([&](RegistryTree& tree) {
        // A false from Remove is reported as Failed, so DeleteKey then returns false.
        return tree.Remove(*path) ? RegistryChange::Changed : RegistryChange::Failed;
    });
}

std::vector<std::string> TVantorReg::GetKeyNames() const
{
    if (!current_) return {};
    return withTree(store_, update_.get(), [&](const RegistryTree& tree) {
        const RegistryKey* key = tree.Find(*current_);
        // With the open key deleted in the meantime the list is empty rather than an error.
        return key ? namesOf(key->SubKeys()) : std::vector<std::string>{};
    });
}

bool TVantorReg::HasSubKeys() const
{
    // Builds the whole sub-key list to answer, which outside an update means a full read of the
    // file.
    return !GetKeyNames().empty();
}

bool TVantorReg::OpenProductSubKey(std::string_view subKey, bool canCreate)
{
    // Closing first means that a failure below leaves no key open rather than the old one.
    CloseKey();
    if (!OpenKey("\\" + std::string(kProductKey), true)) return false;
    if (subKey.empty()) return true;
    // subKey is resolved relative to the program's key now open, unless it starts with a
    // backslash.
    return OpenKey(subKey, canCreate);
}

// ---- values ----------------------------------------------------------------------------------

const RegistryValue* TVantorReg::findValue(const RegistryTree& tree, std::string_view name) const
{
    if (!current_) return nullptr;
    const RegistryKey* key = tree.Find(*current_);
    return key ? key->FindValue(name) : nullptr;
}

std::string TVantorReg::ReadString(std::string_view name) const
{
    return withTree(store_, update_.get(), [&](const RegistryTree& tree) {
        const RegistryValue* value = findValue(tree, name);
        // A value of the other kind reads as empty; it is not converted.
        return value && value->kind == RegistryValueKind::Text ? value->text : std::string();
    });
}

std::int32_t TVantorReg::ReadInteger(std::string_view name) const
{
    return withTree(store_, update_.get(), [&](const RegistryTree& tree) {
        const RegistryValue* value = findValue(tree, name);
        return value && value->kind == RegistryValueKind::Integer ? value->integer : 0;
    });
}

bool TVantorReg::ValueExists(std::string_view name) const
{
    return GetDataType(name) != RegistryValueKind::None;
}

RegistryValueKind TVantorReg::GetDataType(std::string_view name) const
{
    return withTree(store_, update_.get(), [&](const RegistryTree& tree) {
        const RegistryValue* value = findValue(tree, name);
        return value ? value->kind : RegistryValueKind::None;
    });
}

std::vector<std::string> TVantorReg::GetValueNames() const
{
    if (!current_) return {};
    return withTree(store_, update_.get(), [&](const RegistryTree& tree) {
        std::vector<std::string> names;
        // Names keep the order Values returns; an open key removed in the meantime yields an empty
        // list.
        if (const RegistryKey* key = tree.Find(*current_))
            for (const RegistryValue& value : key->Values()) names.push_back(value.name);
        return names;
    });
}

bool TVantorReg::WriteString(std::string_view name, std::string_view text)
{
    if (!current_) return false;
    return change([&](RegistryTree& tree) {
        RegistryKey* key = tree.Find(*current_);
        if (!key) return RegistryChange::Failed;
        const RegistryValue* old = key->FindValue(name);
        // The same text of the same kind returns Unchanged, so no file write happens for a value
        // that is already stored.
        if (old && old->kind == RegistryValueKind::Text && old->text == text) return RegistryChange::Unchanged;
        key->SetText(name, text);
        return RegistryChange::Changed;
    });
}

bool TVantorReg::WriteInteger(std::string_view name, std::int32_t integer)
{
    if (!current_) return false;
    return change([&](RegistryTree& tree) {
        RegistryKey* key = tree.Find(*current_);
        if (!key) return RegistryChange::Failed;
        const RegistryValue* old = key->FindValue(name);
        // As in WriteString: an equal integer leaves the file untouched.
        if (old && old->kind == RegistryValueKind::Integer && old->integer == integer)
            return RegistryChange::Unchanged;
        key->SetInteger(name, integer);
        return RegistryChange::Changed;
    });
}

bool TVantorReg::DeleteValue(std::string_view name)
{
    if (!current_) return false;
    return change([&](RegistryTree& tree) {
        RegistryKey* key = tree.Find(*current_);
        // A missing key or a false from RemoveValue both give Failed, and so a false return.
        return key && key->RemoveValue(name) ? RegistryChange::Changed : RegistryChange::Failed;
    });
}

void TVantorReg::BeginUpdate()
{
    // Only the outermost BeginUpdate takes the transaction; nested calls just count, so every
    // write up to the matching outermost EndUpdate shares one tree.
    if (++updateDepth_ == 1) update_ = std::make_unique<platform::RegistryTransaction>(store_);
}

bool TVantorReg::EndUpdate()
{
    // An EndUpdate with no open update, or an inner one, returns true and writes nothing; only the
    // call that brings the depth to zero commits.
    if (updateDepth_ == 0 || --updateDepth_ > 0) return true;
    bool ok = update_->Commit();
    update_.reset();
    return ok;
}

// ---- settings --------------------------------------------------------------------------------

namespace {

std::string readSettingIn(const std::string& settingsFile, std::string_view section, std::string_view name)
{
    const RegistryTree tree = RegistryStore(settingsFile).Read();
    // A missing program key gives "", while a missing section or value gives "ERROR", so callers
    // can tell the two apart.
    if (!tree.RootExists()) return {};
    // The section is split like a key path and looked up below the program's key, so "General"
    // names the key General directly under it.
    const RegistryKey* key = tree.Find(splitKeyPath(section));
    const RegistryValue* value = key ? key->FindValue(name) : nullptr;
    if (!value) return "ERROR";
    // Integer values come back as decimal text, so an integer 2 reads as "2" just as the text "2"
    // does.
    return value->kind == RegistryValueKind::Integer ? std::to_string(value->integer) : value->text;
}

void writeSettingIn(const std::string& settingsFile, std::string_view section, std::string_view name,
                    std::string_view text)
{
    RegistryStore(settingsFile).Update([&](RegistryTree& tree) {
        // With no program key nothing is created, and the store is told Failed.
        if (!tree.RootExists()) return RegistryChange::Failed;
        RegistryKey* key = tree.Create(splitKeyPath(section));
        if (!key) return RegistryChange::Failed;
        const RegistryValue* old = key->FindValue(name);
        // Writing text that is already stored leaves the file untouched.
        if (old && old->kind == RegistryValueKind::Text && old->text == text) return RegistryChange::Unchanged;
        key->SetText(name, text);
        return RegistryChange::Changed;
    });
}

// The counter's text as a number: surrounding blanks allowed, an optional sign, decimal digits.
// A text that is not a number counts as 0, so a spoilt value starts the count again; a number
// too large to hold counts as reached.
long counterValue(std::string_view text)
{
    std::size_t i = text.find_first_not_of(" \t");
    std::size_t j = text.find_last_not_of(" \t");
    // All blanks or empty gives 0; j is only used after this check.
    if (i == std::string_view::npos) return 0;
    text = text.substr(i, j - i + 1);
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return 0;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        // Clamping at each digit keeps value from overflowing: "99999999999" stops at 1000000,
        // which is above 2 and so counts as reached.
        value = std::min(value * 10 + (c - '0'), 1000000L);
    }
    // A negative count such as "-5" stays below 2, so AdvanceProPrompt raises it to "-4".
    return negative ? -value : value;
}

constexpr std::string_view kProPrompt = "ProPrompt";
constexpr std::string_view kPlaySounds = "PlaySounds";

} // namespace

std::string ReadSetting(std::string_view section, std::string_view name)
{
    return readSettingIn(RegistryStore::DefaultFilePath(), section, name);
}

void WriteSetting(std::string_view section, std::string_view name, std::string_view value)
{
    writeSettingIn(RegistryStore::DefaultFilePath(), section, name, value);
}

bool NormalisePlaySounds()
{
    // Only the exact text "No" keeps sounds off; "no", "" and "ERROR" all lead to writing "Yes",
    // though with no program key that write does nothing.
    if (ReadSetting(kGeneralSection, kPlaySounds) == "No") return false;
    WriteSetting(kGeneralSection, kPlaySounds, "Yes");
    return true;
}

bool SoundsEnabled()
{
    return ReadSetting(kGeneralSection, kPlaySounds) == "Yes";
}

bool ProPromptReached()
{
    return ReadSetting(kGeneralSection, kProPrompt) == "2";
}

bool AdvanceProPrompt()
{
    std::string stored = ReadSetting(kGeneralSection, kProPrompt);
    // A missing value starts from 0; a missing program key gives "", which counterValue also reads
    // as 0, but the write then does nothing.
    if (stored == "ERROR") stored = "0";
    long count = counterValue(stored);
    // Counts of 2 or more are left as they are and still show the button.
    if (count >= 2) return true;
    std::string raised = std::to_string(count + 1);
    WriteSetting(kGeneralSection, kProPrompt, raised);
    // The text is compared, not the number: from "1" the new text is "2" and the result true, from
    // "0" it is "1" and false.
    return raised == "2";
}

} // namespace vantor
