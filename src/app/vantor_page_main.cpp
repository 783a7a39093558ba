// vantor-page: the command-line companion of Vantor Express.
#include "app/PageTool.h"

#include <QGuiApplication>
#include <filesystem>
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
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string folder = ec ? std::string(".") : exe.parent_path().string();
    return vantor::RunPageTool(args, folder, std::cin, std::cout, std::cerr);
}
