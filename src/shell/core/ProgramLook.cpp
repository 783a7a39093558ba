/*
 * Supplies the program's common font and the silver it paints window and button backgrounds with.
 */
#include "shell/core/ProgramLook.h"

#include "shell/core/StringTable.h"
#include "shell/core/TextCodec.h"

namespace vantor {

namespace {
constexpr int kFontName = 32;
constexpr int kFontPixels = 11;
} // namespace

QFont ProgramFont()
{
    // The font name comes from the string table when it has the entry, else Arial; the size is in
    // pixels.
    QFont font(HasStr(kFontName) ? ToDisplayText(LoadStr(kFontName)) : QStringLiteral("Arial"));
    font.setPixelSize(kFontPixels);
    return font;
}

QColor ProgramSilver()
{
    return QColor(0xC0, 0xC0, 0xC0);
}

QPalette SilverPalette(QPalette base)
{
    base.setColor(QPalette::Window, ProgramSilver());
    base.setColor(QPalette::Button, ProgramSilver());
    return base;
}

} // namespace vantor
