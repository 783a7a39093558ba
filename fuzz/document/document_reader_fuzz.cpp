// Feeds arbitrary bytes to the page document reader, writes back what it kept, reads that again
// and checks that nothing changed; then builds the page's HTML.
#include "document/PageDocument.h"
#include "model/Express.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vantor;
    int loadedChunks = 0;
    std::string style;
    DocumentReadCallbacks callbacks{[&](const std::string& name) { style = name; },
                                    [&](int index) { if (index != loadedChunks++) __builtin_trap(); }};
    Page page;
    auto result = ParsePageDocument(std::string_view(reinterpret_cast<const char*>(data), size), page, callbacks);
    if (result.BlocksRead != page.Count() || loadedChunks != page.Count()) __builtin_trap();

    Page again;
    auto second = ParsePageDocument(SerializePageDocument(page, style), again);
    if (second.End != DocumentReadEnd::Complete || again.Count() != page.Count()) __builtin_trap();
    if (again.PageTitle != page.PageTitle) __builtin_trap();
    for (int i = 0; i < page.Count(); ++i)
        if (!(again.Block(i).Record == page.Block(i).Record)) __builtin_trap();

    (void)BuildPageHTML(page, HtmlOptions{});
    return 0;
}
