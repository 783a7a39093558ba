#pragma once
// Opening outside web addresses in the user's browser, and the two links of the main window's
// bottom strip (the logo and the professional-edition button).

#include <string>
#include <string_view>

class QAbstractButton;

namespace vantor {

class TExecFile;

// The maker's product page (the logo) and the professional edition's information page.
inline constexpr std::string_view kProductPageAddress = "http://www.vantor-express.example/";
inline constexpr std::string_view kProfessionalPageAddress = "http://www.vantor-express.example/professional/";
// The setting (section "General") that may name another information page for sbGetPro; an
// http or https address only, else the built-in one.
inline constexpr std::string_view kProfessionalPageSetting = "ProfessionalPage";
std::string ProfessionalPageAddress();

// The small page that sends the browser on to `address` at once: seven lines, each ended by
// CR LF, and one more line end.
std::string RefreshPageText(std::string_view address);

// Writes the refresh page to TempPreviewFile() and starts it with `exec` (its CommandLine
// becomes that file; its other properties stay). Returns whether the browser was started. When
// the page cannot be written nothing is started and `exec`'s OnFail is raised.
bool OpenWebAddress(TExecFile& exec, std::string_view address);

// The logo: opens the maker's product page.
bool ImgLogoClick(TExecFile& exec);
// The professional-edition button: becomes flat, then opens the professional edition's page.
bool SbGetProClick(QAbstractButton* sbGetPro, TExecFile& exec);

} // namespace vantor
