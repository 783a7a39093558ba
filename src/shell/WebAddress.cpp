/*
 * Opens a web address in the browser by writing a small page whose meta refresh forwards to it,
 * then starting that page through TExecFile. OpenWebAddress writes the page to TempPreviewFile and
 * runs it, and the two click handlers choose the address. ProfessionalPageAddress prefers the
 * "General" setting, when it holds a plain http or https address.
 */
#include "shell/WebAddress.h"

#include "platform/ExecFile.h"
#include "core/Files.h"
#include "core/uRegistry.h"

#include <QPushButton>
#include <QToolButton>
#include <cerrno>

namespace vantor {

std::string RefreshPageText(std::string_view address)
{
    const std::string crlf = "\r\n";
    std::string page;
    page += "<html>" + crlf;
    page += "<head><meta http-equiv=\"refresh\" content=\"0; URL=";
    // The address goes verbatim inside the quoted content attribute; ProfessionalPageAddress
    // screens its configured value for quotes and angle brackets.
    page += address;
    page += "\">" + crlf;
    page += "<title>Preview</title>" + crlf;
    page += "</head>" + crlf;
    page += "<BODY>" + crlf;
    page += "</body>" + crlf;
    page += "</html>" + crlf;
    page += crlf;
    return page;
}

bool OpenWebAddress(TExecFile& exec, std::string_view address)
{
    const std::string file = TempPreviewFile();
    // Mode 0600 leaves the page readable by the user alone.
    if (!WriteFileAtomically(file, RefreshPageText(address), 0600)) {
        emit exec.OnFail();
        return false;
    }
    exec.CommandLine = file;
    return exec.Execute();
}

bool ImgLogoClick(TExecFile& exec)
{
    return OpenWebAddress(exec, kProductPageAddress);
}

bool SbGetProClick(QAbstractButton* sbGetPro, TExecFile& exec)
{
    if (auto* push = qobject_cast<QPushButton*>(sbGetPro)) push->setFlat(true);
    else if (auto* tool = qobject_cast<QToolButton*>(sbGetPro)) tool->setAutoRaise(true);
    return OpenWebAddress(exec, ProfessionalPageAddress());
}

std::string ProfessionalPageAddress()
{
    const std::string configured = ReadSetting(kGeneralSection, kProfessionalPageSetting);
    const bool isWebAddress = configured.starts_with("http://") || configured.starts_with("https://");
    // The address goes into a page the browser opens: a quote or an angle bracket would break out.
    const bool plain = configured.find_first_of("\"<>\r\n") == std::string::npos;
    return isWebAddress && plain ? configured : std::string(kProfessionalPageAddress);
}

} // namespace vantor
