#pragma once
// The rules of the server wizard (TfrmServerWizard), without the window: the working list, the
// mode, the pages and their moves, the fields of the server being edited, the URL rule and the
// save question. The window shows what this class says and feeds it the user's clicks and edits.

#include "publish/WWWServer.h"

#include <functional>
#include <string>
#include <string_view>

namespace vantor {

// The ISP entry "GeoCities" is recognised by its name in lower case.
bool IsGeoCitiesName(std::string_view name);

// A server's web address. No profile ("Common"): "http://" + address + "/~" + login + "/".
// GeoCities: the profile's pattern with "%neighbourhood%" replaced by `directoryText` and then
// "%geonumber%" by `urlText`. Any other profile: the pattern with "%login%" replaced by `login`.
// Placeholders are found in any letter case.
std::string BuildURL(const ISPDetails* profile, std::string_view address, std::string_view login,
                     std::string_view directoryText, std::string_view urlText);

} // namespace vantor
