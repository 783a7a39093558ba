#pragma once
// Reading the listings servers send: MLSD facts ("type=file;size=12; name") and the long form
// that LIST and SFTP give ("-rw-r--r-- 1 user group 12 Jan 1 10:00 name").

#include "publish/FtpClient.h"

#include <string_view>
#include <vector>

namespace vantor {

// The entries of an MLSD answer; "." and ".." and lines without a name are left out.
std::vector<RemoteEntry> ParseMlsd(std::string_view text);
// The entries of a long listing whose names are `names` (a listing of names only, so that names
// with several spaces in a row come out whole); a name without a line has size -1.
std::vector<RemoteEntry> ParseLongListing(std::string_view text, const std::vector<std::string>& names);
// The lines of a names-only listing.
std::vector<std::string> ParseNameListing(std::string_view text);

} // namespace vantor
