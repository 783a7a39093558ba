#pragma once
// How the pictures, sounds and small forms reach the program's settings: two functions that the
// program installs once at start (normally ReadSetting and WriteSetting of uRegistry), so that
// these pieces do not depend on the settings store and tests can give them any values.
//
// Until a hook is installed, every read gives "ERROR" (a missing value) and writes go nowhere.

#include <functional>
#include <string>
#include <string_view>

namespace vantor {

struct SettingsHook {
    std::function<std::string(std::string_view section, std::string_view name)> read;
    std::function<void(std::string_view section, std::string_view name, std::string_view value)> write;
};

// Installs the hook and returns the one it replaces.
SettingsHook InstallSettingsHook(SettingsHook hook);

std::string HookReadSetting(std::string_view section, std::string_view name);
void HookWriteSetting(std::string_view section, std::string_view name, std::string_view value);

} // namespace vantor
