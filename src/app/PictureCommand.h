#pragma once
// vantor-page picture: puts a picture into the site folder as the Image block's file button does.

#include <iosfwd>
#include <string>

namespace vantor {

// Copies (or converts to JPEG) `file` into the graphics folder of the program folder's site
// folder, answering "yes" to the question before a different picture of the same name is
// replaced, and prints the name relative to the site folder, a tab, the width, a tab and the
// height. A picture that is refused gives the reason on `err` and exit status 1.
int PictureCommand(const std::string& file, const std::string& programFolder, std::ostream& out, std::ostream& err);

} // namespace vantor
