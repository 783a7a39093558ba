#pragma once
// vantor-page run in this process on a program folder of its own: a site folder holding a
// picture, the logo and a background, the style "Clouds" with that background, a "save" folder
// for the documents, and the settings and state in temporary folders (an empty settings file,
// as before the first start).
#include "TempSettings.h"
#include "app/PageTool.h"
#include "document/PageDocument.h"
#include "model/WebBlocks.h"
#include "styles/StyleList.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace vantor::test {

struct ToolRun {
    int status;
    std::string out, err;
};

class PageToolTest : public testing::Test {
protected:
    QTemporaryDir dir;
    std::string root = dir.path().toStdString();
    TempSettings settings{false};

    void SetUp() override
    {
        for (const char* folder : {"/HTMLFiles/graphics", "/HTMLFiles/backgrnd", "/save"})
            std::filesystem::create_directories(root + folder);
        TStyleChunk clouds;
        clouds.Name = "Clouds";
        clouds.BackImage = "backgrnd\\Clouds.JPG";
        ASSERT_TRUE(WriteStylesToFile(root + "/Styles.data", {clouds}));
        writeFile("HTMLFiles/graphics/cat.gif", "GIF89a-cat");
        writeFile("HTMLFiles/graphics/button.gif", "GIF89a-logo");
        writeFile("HTMLFiles/backgrnd/clouds.jpg", "JFIF-clouds");
    }

    // A file below the program folder, written or read byte for byte.
    void writeFile(const std::string& relative, const std::string& bytes)
    {
        std::ofstream(root + "/" + relative, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string readFile(const std::string& relative)
    {
        std::ifstream in(root + "/" + relative, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // A page titled "My Page" showing the cat, in the style "Clouds", saved in "save".
    std::string writeDocument(const std::string& name)
    {
        Page page;
        page.PageTitle = "My Page";
        auto image = CreateBlock(kBlockImage);
        image->As<TBlockImage>().FileName = "graphics\\cat.gif";
        page.AppendBlock(std::move(*image));
        const std::string path = root + "/save/" + name;
        EXPECT_TRUE(WritePageDocument(path, page, "Clouds"));
        return path;
    }

    ToolRun run(std::vector<std::string> args, const std::string& input = "")
    {
        std::istringstream in(input);
        std::ostringstream out, err;
        const int status = RunPageTool(args, root, in, out, err);
        return {status, out.str(), err.str()};
    }
};

} // namespace vantor::test
