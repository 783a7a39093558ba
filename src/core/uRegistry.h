#pragma once
// Access to the program's settings: TVantorReg, the registry-like key and value calls on the
// per-user settings store, and the named settings of section "General".
//
// Key paths are split at "\". A path that starts with "\", or any path while no key is open,
// is taken from the top of the store ("\Software\Marlow\Vantor Express\WWWServers"); any other
// path is relative to the open key. The store holds only the program's key
// `Software\Marlow\Vantor Express` and what lies below it: keys elsewhere cannot be opened or
// created. Key and value names compare without regard to letter case.
//
// Sections are sub-keys of the program's key: the settings of section "General" are the text
// values of the key `Software\Marlow\Vantor Express\General`.
//
// Nothing is cached: every call reads the settings file anew (or writes it at once), so another
// instance's change is seen at the next call. BeginUpdate/EndUpdate group several writes into
// one write of the file, under the store's lock.

#include "platform/RegistryStore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

using platform::RegistryValueKind;

inline constexpr std::string_view kProductKey = "Software\\Marlow\\Vantor Express";
inline constexpr std::string_view kGeneralSection = "General";

class TVantorReg {
public:
    TVantorReg(); // the user's settings file (platform::RegistryStore::DefaultFilePath)
    explicit TVantorReg(std::string settingsFile);
    ~TVantorReg(); // ends an open update, writing what it changed
    TVantorReg(const TVantorReg&) = delete;
    TVantorReg& operator=(const TVantorReg&) = delete;

    const std::string& SettingsFile() const { return store_.FilePath(); }

    // Keys
    bool OpenKey(std::string_view key, bool canCreate);
    void CloseKey();
    bool HasCurrentKey() const { return current_.has_value(); }
    std::string CurrentPath() const; // "Software\Marlow\Vantor Express\..." or "" when closed
    bool KeyExists(std::string_view key) const;
    bool DeleteKey(std::string_view key); // with everything below it
    std::vector<std::string> GetKeyNames() const; // sub-keys of the open key, in creation order
    bool HasSubKeys() const;

    // Closes the open key, opens the program's key (creating it when missing) and then, unless
    // subKey is empty, the sub-key below it, creating that only when canCreate is true.
    bool OpenProductSubKey(std::string_view subKey, bool canCreate);

    // Values of the open key. ReadString gives "" and ReadInteger 0 for a missing value or one
    // of the other kind. Writes fail when no key is open or the open key no longer exists.
    std::string ReadString(std::string_view name) const;
    bool WriteString(std::string_view name, std::string_view value);
    std::int32_t ReadInteger(std::string_view name) const;
    bool WriteInteger(std::string_view name, std::int32_t value);
    bool ValueExists(std::string_view name) const;
    RegistryValueKind GetDataType(std::string_view name) const; // None when missing
    bool DeleteValue(std::string_view name);
    std::vector<std::string> GetValueNames() const;

    // Until EndUpdate, calls work on one copy of the tree taken under the store's lock, and
    // EndUpdate writes it once. Other instances' writes wait meanwhile (also in this process,
    // so make no write through another instance before EndUpdate). Returns whether the write
    // succeeded (true when nothing changed).
    void BeginUpdate();
    bool EndUpdate();

private:
    std::optional<platform::RegistryPath> resolve(std::string_view key) const;
    platform::RegistryTree snapshot() const;
    bool change(const std::function<platform::RegistryChange(platform::RegistryTree&)>& fn);
    const platform::RegistryValue* findValue(const platform::RegistryTree& tree, std::string_view name) const;

    platform::RegistryStore store_;
    std::optional<platform::RegistryPath> current_; // below the program's key; none when closed
    std::unique_ptr<platform::RegistryTransaction> update_;
    int updateDepth_ = 0;
};

// Settings of a section, the one way the program reads and writes its named settings: each call
// opens the user's settings file by itself (platform::RegistryStore::DefaultFilePath, below
// $XDG_CONFIG_HOME) and leaves any key a TVantorReg has open alone. ReadSetting gives "ERROR" for
// a missing value and "" when the program's key does not exist. WriteSetting does nothing when
// the program's key does not exist (it creates the section's key when needed).
std::string ReadSetting(std::string_view section, std::string_view name);
void WriteSetting(std::string_view section, std::string_view name, std::string_view value);

// "PlaySounds" at start: anything but "No" (a missing value included) is written back as
// "Yes". Returns whether sounds are on, for the check mark of "Sounds".
bool NormalisePlaySounds();
// Sounds play only while "PlaySounds" is exactly "Yes".
bool SoundsEnabled();

// "ProPrompt" when the main window is created: show the button when it is exactly "2".
bool ProPromptReached();
// "ProPrompt" after a successful upload: raises the counter while it is below 2 and tells
// whether to show the button (the new text is exactly "2", or it was already 2 or more).
bool AdvanceProPrompt();

} // namespace vantor
