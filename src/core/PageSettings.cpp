/*
 * Reads and writes the two page settings in the general section and checks language tags. The page
 * language falls back to the locale's language whenever the stored value is missing or not a valid
 * tag, so callers get either a valid tag or "en".
 */
#include "core/PageSettings.h"

#include "core/Strings.h"
#include "core/uRegistry.h"

#include <cstdlib>

namespace vantor {

namespace {

// Plain ASCII tests, independent of the current C locale.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

bool PhoneFriendlySetting()
{
    // Any value but exactly "No", a missing one included, turns the setting on.
    return ReadSetting(kGeneralSection, kPhoneFriendly) != "No";
}

void SetPhoneFriendlySetting(bool on)
{
    WriteSetting(kGeneralSection, kPhoneFriendly, on ? "Yes" : "No");
}

std::string PageLanguageSetting()
{
    const std::string stored = ReadSetting(kGeneralSection, kPageLanguage);
    // "ERROR" is what a missing value reads as.
    return stored != "ERROR" && IsValidLanguageTag(stored) ? stored : LocaleLanguage();
}

bool SetPageLanguageSetting(std::string_view language)
{
    if (!IsValidLanguageTag(language)) return false;
    WriteSetting(kGeneralSection, kPageLanguage, language);
    return true;
}

bool IsValidLanguageTag(std::string_view tag)
{
    std::size_t start = 0;
    bool first = true;
    while (true) {
        // A part runs to the next "-" or the end: "pt-BR" gives "pt", then "BR".
        const std::size_t end = std::min(tag.find('-', start), tag.size());
        const std::string_view part = tag.substr(start, end - start);
        if (part.empty() || part.size() > 8) return false;
        // The first part takes letters only; later parts may mix in digits. An empty tag, a "-" at
        // either end or "--" yields an empty part and fails.
        for (char c : part)
            if (!isLetter(c) && (first || !isDigit(c))) return false;
        if (first && part.size() < 2) return false;
        first = false;
        if (end == tag.size()) return true;
        start = end + 1;
    }
}

std::string LanguageOfLocale(std::string_view localeName)
{
    // Cuts at the first "_", "." or "@": "de_DE.UTF-8" gives "de".
    std::string_view name = localeName.substr(0, localeName.find_first_of("_.@"));
    if (name == "C" || name == "POSIX") return "en";
    std::string language = LowerCase(name);
    // Two or three letters only; an empty name fails the size test and gives "en".
    if (language.size() < 2 || language.size() > 3 || !IsValidLanguageTag(language)) return "en";
    return language;
}

std::string LocaleLanguage()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first variable set and non-empty decides, even when its value only yields the "en"
        // fallback.
        if (value && *value) return LanguageOfLocale(value);
    }
    return "en";
}

} // namespace vantor
