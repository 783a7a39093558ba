#include "publish/ServerWizardRules.h"

#include "shell/Utils.h"

namespace vantor {

bool IsGeoCitiesName(std::string_view name)
{
    return LowerCase(name) == "geocities";
}

std::string BuildURL(const ISPDetails* profile, std::string_view address, std::string_view login,
                     std::string_view directoryText, std::string_view urlText)
{
    if (!profile) {
        std::string url = "http://";
        url.append(address);
        url.append("/~");
        url.append(login);
        url.push_back('/');
        return url;
    }
    if (IsGeoCitiesName(profile->Name))
        return ReplaceAllNoCase(ReplaceAllNoCase(profile->URL, "%neighbourhood%", directoryText), "%geonumber%",
                                urlText);
    return ReplaceAllNoCase(profile->URL, "%login%", login);
}

} // namespace vantor
