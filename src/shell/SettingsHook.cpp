/*
 * Keeps the single installed SettingsHook in a function-local static and routes every read and
 * write through it. A missing read function returns "ERROR"; a missing write function drops the
 * write.
 */
#include "shell/SettingsHook.h"

#include <utility>

namespace vantor {
namespace {

SettingsHook& Installed()
{
    static SettingsHook hook;
    return hook;
}

} // namespace

SettingsHook InstallSettingsHook(SettingsHook hook)
{
    return std::exchange(Installed(), std::move(hook));
}

std::string HookReadSetting(std::string_view section, std::string_view name)
{
    const SettingsHook& hook = Installed();
    return hook.read ? hook.read(section, name) : std::string("ERROR");
}

void HookWriteSetting(std::string_view section, std::string_view name, std::string_view value)
{
    const SettingsHook& hook = Installed();
    if (hook.write) hook.write(section, name, value);
}

} // namespace vantor
