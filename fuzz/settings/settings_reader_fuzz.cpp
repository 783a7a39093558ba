// Feeds arbitrary bytes to the settings-file reader, as they stand and after a valid first
// line, and checks that whatever it kept writes back and reads again unchanged.
#include "platform/RegistryTree.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace vantor::platform;

static void check(std::string_view text)
{
    RegistryParseResult parsed = ParseRegistryText(text);
    const std::string written = SerialiseRegistryTree(parsed.tree);
    RegistryParseResult again = ParseRegistryText(written);
    if (again.damaged || !(again.tree == parsed.tree)) __builtin_trap();
    if (parsed.tree.RootExists()) (void)parsed.tree.Find({"WWWServers", "x"});
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check(bytes);
    check("VantorExpressSettings 1\n" + std::string(bytes));
    return 0;
}
