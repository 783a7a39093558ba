#pragma once
// vantor-page picture: puts a picture into the site folder as the Image block's file button does.

#include <iosfwd>
#include <string>

namespace vantor {

// Prepares `file` into the graphics folder of the program folder's site folder under the user's
// picture settings (`keepOriginal` keeps it exactly as it is), answering "yes" to the question
// before a different picture of the same name is replaced, and prints the name relative to the
// site folder, the width, the height, the bytes before, the bytes after and what was done,
// separated by tabs. A picture that is refused gives the reason on `err` and exit status 1.
int PictureCommand(const std::string& file, const std::string& programFolder, bool keepOriginal, std::ostream& out,
                   std::ostream& err);

} // namespace vantor
