#pragma once
// The program's one look, for every window, form and dialog: the font of text 32 ("Arial") at
// 11 pixels, and the silver window colour.

#include <QColor>
#include <QFont>
#include <QPalette>

namespace vantor {

QFont ProgramFont();
QColor ProgramSilver();
// `base` with the silver window and button colours, and disabled words in a grey readable on them.
QPalette SilverPalette(QPalette base);

} // namespace vantor
