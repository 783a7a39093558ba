#include "core/ProgramLook.h"

#include "core/StringTable.h"
#include "core/TextCodec.h"

namespace vantor {

namespace {
constexpr int kFontName = 32;
constexpr int kFontPixels = 11;
} // namespace

QFont ProgramFont()
{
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
    // The style's pale grey for disabled words vanishes on silver; a darker grey stays readable.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        base.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return base;
}

} // namespace vantor
