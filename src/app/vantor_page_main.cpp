// vantor-page: the command-line companion of Vantor Express.
#include "app/PageTool.h"
#include "core/Folders.h"

#include <QGuiApplication>
#include <algorithm>
#include <iostream>

namespace {

// The tool's standard error is for its own messages: Qt's notes about the platform (such as a
// missing runtime folder) are dropped, its errors still pass.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << message.toStdString() << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietMessages);
    // The tool never shows a window; rendering needs fonts, which the offscreen platform gives
    // also where there is no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    // The program's own folder, as the program finds it: the folder of the executable in the
    // build tree, the per-user folder (made when missing) when installed. A folder given on the
    // command line makes that needless.
    std::string folder;
    if (std::find(args.begin(), args.end(), "--program-folder") == args.end()) {
        const vantor::ProgramFolderChoice choice = vantor::SetUpProgramFolder();
        for (const std::string& problem : choice.problems)
            std::cerr << "vantor-page: " << problem << '\n';
        folder = choice.folder;
    }
    return vantor::RunPageTool(args, folder, std::cin, std::cout, std::cerr);
}
