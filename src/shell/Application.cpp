#include "shell/Application.h"

#include "shell/core/StringTable.h"
#include "shell/core/TextCodec.h"

#include <QFont>
#include <QPalette>

namespace vantor {

namespace {
constexpr int kFontName = 32;
constexpr int kFontPixels = 11;
const QColor kSilver(0xC0, 0xC0, 0xC0);
}

void ApplyProgramLook(QApplication& app)
{
    QFont font(ToDisplayText(LoadStr(kFontName)));
    font.setPixelSize(kFontPixels);
    app.setFont(font);
    QPalette palette = app.palette();
    palette.setColor(QPalette::Window, kSilver);
    palette.setColor(QPalette::Button, kSilver);
    app.setPalette(palette);
}

VantorApplication::VantorApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VantorApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        return false;
    }
}

} // namespace vantor
