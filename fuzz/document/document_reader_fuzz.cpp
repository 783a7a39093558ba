// Feeds arbitrary bytes to the page document reader, writes back what it kept, reads that again
// and checks that nothing changed; then builds the page's HTML.
#include "document/PageDocument.h"
#include "model/Express.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vantor;
    LoadedDocument loaded = ParsePageDocument(std::string_view(reinterpret_cast<const char*>(data), size));
    Page& page = loaded.page;
    if (loaded.result.BlocksRead != page.Count()) __builtin_trap();
    const std::string style = loaded.result.StyleName.value_or(std::string());

    const LoadedDocument second = ParsePageDocument(SerializePageDocument(page, style));
    const Page& again = second.page;
    if (second.result.End != DocumentReadEnd::Complete || again.Count() != page.Count()) __builtin_trap();
    if (second.result.StyleName != style) __builtin_trap();
    if (again.PageTitle != page.PageTitle) __builtin_trap();
    for (int i = 0; i < page.Count(); ++i)
        if (!(again.Block(i).Record == page.Block(i).Record)) __builtin_trap();

    (void)BuildPageHTML(page, HtmlOptions{});
    return 0;
}
