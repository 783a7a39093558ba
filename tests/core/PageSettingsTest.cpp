/*
 * Checks how the page language and phone-friendly settings are derived and stored. The language
 * comes from a stored, valid language tag, and otherwise from the locale variables.
 * LocaleEnvironment sets those variables for one block and restores them afterwards. TempSettings
 * gives each test its own settings store.
 */
#include "core/PageSettings.h"

#include "core/uRegistry.h"
#include "TempSettings.h"

#include <gtest/gtest.h>

#include <QtGlobal>

namespace vantor {
namespace {

// Sets the locale variables for one test and puts the old ones back.
class LocaleEnvironment {
public:
    LocaleEnvironment(const char* all, const char* messages, const char* lang)
    {
        for (int i = 0; i < 3; ++i) {
            // Saved before any change, so the destructor can restore unset and empty as they were.
            had_[i] = qEnvironmentVariableIsSet(kNames[i]);
            old_[i] = qgetenv(kNames[i]);
        }
        set(0, all);
        set(1, messages);
        set(2, lang);
    }
    ~LocaleEnvironment()
    {
        for (int i = 0; i < 3; ++i) {
            if (had_[i]) qputenv(kNames[i], old_[i]);
            else qunsetenv(kNames[i]);
        }
    }

private:
    static void set(int i, const char* value)
    {
        if (value) qputenv(kNames[i], value);
        else qunsetenv(kNames[i]);
    }
    // Same order as the constructor's arguments, which is also the precedence LocaleLanguage is
    // checked against below.
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    bool had_[3] = {};
    QByteArray old_[3];
};

TEST(PageSettings, TheLanguageOfALocale)
{
    // The language is the part before "_", "." or "@". C, POSIX, empty, one-letter and numeric
    // locales give "en", and three-letter languages such as "ast" are kept.
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE", "de"}, {"de_DE.UTF-8", "de"}, {"pt_BR.utf8@euro", "pt"}, {"fr", "fr"}, {"C", "en"},
        {"C.UTF-8", "en"}, {"POSIX", "en"}, {"", "en"}, {"x", "en"}, {"1234", "en"}, {"ast_ES", "ast"},
    };
    for (const auto& [locale, language] : cases) EXPECT_EQ(LanguageOfLocale(locale), language) << locale;

    {
        LocaleEnvironment env(nullptr, nullptr, "de_DE.UTF-8");
        EXPECT_EQ(LocaleLanguage(), "de");
    }
    {
        LocaleEnvironment env("fr_FR", "nl_NL", "de_DE");
        EXPECT_EQ(LocaleLanguage(), "fr");
    }
    {
        // An empty LC_ALL is skipped, so LC_MESSAGES decides ahead of LANG.
        LocaleEnvironment env("", "nl_NL", "de_DE");
        EXPECT_EQ(LocaleLanguage(), "nl");
    }
    {
        LocaleEnvironment env(nullptr, nullptr, nullptr);
        EXPECT_EQ(LocaleLanguage(), "en");
    }
}

TEST(PageSettings, LanguageTags)
{
    // Hyphen-separated subtags, any letter case, numeric regions such as 419 and four-letter
    // scripts are accepted.
    for (const char* good : {"en", "de", "pt-BR", "sr-Latn-RS", "es-419", "AST"})
        EXPECT_TRUE(IsValidLanguageTag(good)) << good;
    // Rejected: empty or one-letter tags, stray or doubled hyphens, quotes, spaces, over-long
    // parts, a leading digit and non-ASCII bytes.
    for (const char* bad : {"", "e", "en-", "-en", "en--GB", "de\"x", "de DE", "toolonglanguage", "1a", "en-verylongpart",
                            "ERROR-\xC3\xA9"})
        EXPECT_FALSE(IsValidLanguageTag(bad)) << bad;
}

TEST(PageSettings, PhoneFriendlyIsOnUntilSwitchedOffAndIsRemembered)
{
    TempSettings settings;
    // With nothing stored, the setting reads as on.
    EXPECT_TRUE(PhoneFriendlySetting());
    SetPhoneFriendlySetting(false);
    EXPECT_EQ(ReadSetting(kGeneralSection, kPhoneFriendly), "No");
    EXPECT_FALSE(PhoneFriendlySetting());
    SetPhoneFriendlySetting(true);
    EXPECT_EQ(ReadSetting(kGeneralSection, kPhoneFriendly), "Yes");
    WriteSetting(kGeneralSection, kPhoneFriendly, "no"); // only "No" switches it off
    EXPECT_TRUE(PhoneFriendlySetting());
}

TEST(PageSettings, PageLanguageComesFromTheLocaleUntilAValidOneIsStored)
{
    TempSettings settings;
    LocaleEnvironment env(nullptr, nullptr, "de_DE.UTF-8");
    EXPECT_EQ(PageLanguageSetting(), "de");
    EXPECT_TRUE(SetPageLanguageSetting("pt-BR"));
    EXPECT_EQ(PageLanguageSetting(), "pt-BR");
    // A rejected tag leaves the stored value untouched.
    EXPECT_FALSE(SetPageLanguageSetting("x\" onload=\"y"));
    EXPECT_EQ(PageLanguageSetting(), "pt-BR");
    WriteSetting(kGeneralSection, kPageLanguage, "<bad>"); // edited by hand
    // An invalid stored value is ignored, and the locale decides again.
    EXPECT_EQ(PageLanguageSetting(), "de");
}

} // namespace
} // namespace vantor
