// Feeds arbitrary bytes to the INI reader and reads a server profile's keys from them.
#include "publish/IniFile.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const vantor::IniFile ini = vantor::IniFile::Parse(bytes);
    for (const char* key : {"Name", "Address", "Directory", "URL"}) (void)ini.ReadString("Server Details", key);
    const bool createDir = ini.ReadBool("Server Options", "CreateDir", false);
    const bool login = ini.ReadBool("Server Options", "Login", true);
    // A missing key gives the default whatever the rest of the file holds.
    if (!ini.Value("Server Options", "Login") && !login) __builtin_trap();
    if (!ini.Value("Server Options", "CreateDir") && createDir) __builtin_trap();
    (void)vantor::ParseIniInteger(bytes);
    return 0;
}
