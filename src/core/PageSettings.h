#pragma once
// The settings that shape every page the program writes: "PhoneFriendly" (pages that read well
// on a phone; on unless it is exactly "No") and "PageLanguage" (the language the pages say they
// are in; by default the user's locale's).

#include <string>
#include <string_view>

namespace vantor {

inline constexpr std::string_view kPhoneFriendly = "PhoneFriendly";
inline constexpr std::string_view kPageLanguage = "PageLanguage";

bool PhoneFriendlySetting();
void SetPhoneFriendlySetting(bool on);

// The stored language when it is a valid language tag, else the locale's (LocaleLanguage).
std::string PageLanguageSetting();
// Stores a valid tag; anything else is not stored and false is returned.
bool SetPageLanguageSetting(std::string_view language);

// Whether the text is a language tag that a page may carry: letters, then groups of letters and
// digits joined by "-" ("de", "pt-BR", "sr-Latn-RS"); 2 to 8 letters first, at most 8 a group.
bool IsValidLanguageTag(std::string_view tag);

// The language of a locale name as the environment gives it: "de_DE.UTF-8" gives "de",
// "pt_BR" gives "pt", "C", "POSIX", an empty text or anything that is no language gives "en".
std::string LanguageOfLocale(std::string_view localeName);
// The language of the user's locale: LC_ALL, else LC_MESSAGES, else LANG (the first one set and
// not empty), through LanguageOfLocale.
std::string LocaleLanguage();

} // namespace vantor
