// vantor-page: the command-line companion of Vantor Express.
#include "app/PageTool.h"

#include <QGuiApplication>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    // The tool never shows a window; rendering needs fonts, which the offscreen platform gives
    // also where there is no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string folder = ec ? std::string(".") : exe.parent_path().string();
    return vantor::RunPageTool(args, folder, std::cout, std::cerr);
}
