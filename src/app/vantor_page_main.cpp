// vantor-page: the command-line companion of Vantor Express.
#include "app/PageTool.h"

#include <QCoreApplication>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string folder = ec ? std::string(".") : exe.parent_path().string();
    return vantor::RunPageTool(args, folder, std::cout, std::cerr);
}
