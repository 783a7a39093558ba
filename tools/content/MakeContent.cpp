// make_shipped_content PROGRAM_FOLDER: writes the background pictures, "Styles.data" and the
// page templates that the program folder ships.
#include "Content.h"

#include "core/Paths.h"

#include <QGuiApplication>
#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    // The offscreen platform lets the tool run without a display unless the caller chose a
    // platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built before the argument check because it removes Qt's own options from argc and argv.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_shipped_content PROGRAM_FOLDER\n");
        return 2;
    }
    std::string root = argv[1];
    std::string html = vantor::JoinPath(root, "HTMLFiles");
    // create_directories leaves existing folders alone and throws if it cannot create one.
    for (const char* dir : {"HTMLFiles/backgrnd", "HTMLFiles/graphics", "template"})
        std::filesystem::create_directories(vantor::JoinPath(root, dir));

    vantor::StyleList styles = content::MakeBackgrounds(vantor::JoinPath(html, "backgrnd"));
    if (!vantor::WriteStylesToFile(vantor::JoinPath(root, "Styles.data"), styles)) {
        std::fprintf(stderr, "cannot write Styles.data\n");
        return 1;
    }
    // Templates come last because they look up their styles in the list just written.
    content::MakeTemplates(vantor::JoinPath(root, "template"), vantor::JoinPath(html, "graphics"), html, styles);
    return 0;
}
