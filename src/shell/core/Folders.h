#pragma once
// The program folder and the fixed folders and files below it. The program expects them to
// exist and does not create them.
//
// Folders named "...Folder" end without a separator except ProgramFolder, which ends with "/".

#include <string>
#include <string_view>

namespace vantor {

// The folder of the running executable, with a trailing "/". Computed once; SetProgramFolder
// replaces it (tests, the command-line companion); an empty text returns to the computed one.
std::string ProgramFolder();
void SetProgramFolder(std::string_view folder);

std::string HtmlFolder();       // "HTMLFiles": the site folder
std::string GraphicsFolder();   // "HTMLFiles/graphics": images that pages use
std::string BackgroundFolder(); // "HTMLFiles/backgrnd": background images of styles
std::string TemplateFolder();   // "template/": templates "*.wpt"
std::string SaveFolder();       // "save/": the user's page documents "*.wpx"
std::string ServersFolder();    // "servers": ISP server profiles "*.inf"
std::string HelpFolder();       // "Help/": the help topics
std::string StylesFile();       // "Styles.data"
std::string SitePreviewFile();  // "HTMLFiles/~tmpprvw.html": the View screen's preview

} // namespace vantor
