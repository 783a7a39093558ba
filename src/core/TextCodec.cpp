/*
 * Tells valid UTF-8 from other bytes and decodes the others as Windows-1252, so texts of either
 * kind can be shown and turned into UTF-8.
 */
#include "core/TextCodec.h"

namespace vantor {

bool IsValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra;
        char32_t cp;
        if (c < 0x80) { ++i; continue; }
        else if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
        else return false;
        // The sequence's last continuation byte must lie inside the text; a lead byte cut off at
        // the end makes the whole text invalid.
        if (i + extra >= s.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = cp << 6 | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        // The minimum depends on the number of continuation bytes: C3 A9 gives 0xE9, which is at
        // least 0x80 and is accepted; C0 80 gives 0, which is below 0x80 and is rejected.
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

char16_t Windows1252Char(unsigned char byte)
{
    // 0x80-0x9F differ from Latin-1; the five unassigned codes map to themselves.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    // Bytes below 0x80 and from 0xA0 up are the same code point, as in Latin-1.
    return byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : char16_t(byte);
}

QString DecodeWindows1252(std::string_view bytes)
{
    QString out;
    out.reserve(qsizetype(bytes.size()));
    for (char ch : bytes) out += QChar(Windows1252Char(static_cast<unsigned char>(ch)));
    return out;
}

QString ToDisplayText(std::string_view bytes)
{
    // Plain ASCII is valid UTF-8, so it takes this branch; otherwise each byte becomes one
    // character.
    if (IsValidUtf8(bytes)) return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    return DecodeWindows1252(bytes);
}

std::string FromDisplayText(const QString& text)
{
    return text.toStdString();
}

std::string AsUtf8(std::string_view bytes)
{
    if (IsValidUtf8(bytes)) return std::string(bytes);
    return DecodeWindows1252(bytes).toStdString();
}

} // namespace vantor
