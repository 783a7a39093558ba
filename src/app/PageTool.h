#pragma once
// vantor-page: the command-line companion. Turns page documents into HTML, shows what they hold,
// lists the files an upload would send, renders HTML pages to pictures, keeps the user's WWW
// servers and publishes pages to them.

#include <iosfwd>
#include <string>
#include <vector>

namespace vantor {

// Runs one command line (without the program name). `defaultProgramFolder` is the folder of the
// executable. Returns the exit status: 0 on success, 1 for a file that cannot be used, 2 for a
// wrong command line.
int RunPageTool(const std::vector<std::string>& args, const std::string& defaultProgramFolder,
                std::ostream& out, std::ostream& err);
// The same with standard input (the password of "servers add").
int RunPageTool(const std::vector<std::string>& args, const std::string& defaultProgramFolder, std::istream& in,
                std::ostream& out, std::ostream& err);

} // namespace vantor
