#pragma once
// The program keeps texts as bytes (UTF-8 on this platform). Pages and styles made on the old
// platform hold Windows-1252 bytes: a text that is not valid UTF-8 is shown by decoding it as
// Windows-1252, and keeps its bytes until the user edits it.

#include <QString>
#include <string>
#include <string_view>

namespace vantor {

bool IsValidUtf8(std::string_view bytes);
char16_t Windows1252Char(unsigned char byte);     // the character a Windows-1252 byte stands for
QString DecodeWindows1252(std::string_view bytes);
QString ToDisplayText(std::string_view bytes);   // UTF-8, else Windows-1252
std::string FromDisplayText(const QString& text); // always UTF-8
// The bytes as UTF-8: unchanged when they are UTF-8 already, else read as Windows-1252.
std::string AsUtf8(std::string_view bytes);

} // namespace vantor
