/*
 * Tests how sharedKit's language manager turns locale names and system language strings into an
 * installed JUCE translation, which code reaches its translation hook, how construction reads the
 * locale environment, and that lookups ignore letter case. The installed mappings are
 * process-wide, so each test that changes the language leaves English installed at its end.
 */
#include "../support/TestEnvironment.h"

#include <sharedKit/processor/LocalisedStringsManager.h>
#include <sharedKit/processor/Platform.h>

#include <gtest/gtest.h>

namespace mk::test
{

namespace
{
// Records each code handed to the translation hook and reports false, so tests see which codes the
// manager passes to it.
class RecordingManager : public sharedKit::LocalisedStringsManager
{
public:
    juce::StringArray received;

protected:
    bool addTranslations (const juce::String& code) override
    {
        received.add (code);
        return false;
    }
};

// Language name of the process-wide JUCE mappings, or empty when none are installed.
juce::String installedLanguage()
{
    auto* mappings = juce::LocalisedStrings::getCurrentMappings();
    return mappings != nullptr ? mappings->getLanguageName() : juce::String();
}
} // namespace

TEST (LocalisedStringsManager, LocaleNamesBecomeLanguageCodes)
{
    // The underscore becomes a hyphen, the codeset and @ modifier are dropped, and the C and POSIX
    // locales give no code.
    const std::pair<const char*, const char*> cases[] {
        { "fr_CA.UTF-8", "fr-CA" },
        { "pt_BR", "pt-BR" },
        { "de_DE.UTF-8@euro", "de-DE" },
        { "it", "it" },
        { "C", "" },
        { "POSIX", "" },
        { "C.UTF-8", "" },
        { "", "" },
    };

    for (const auto& [locale, expected] : cases)
        EXPECT_EQ (sharedKit::platform::localeNameToLanguageCode (locale), expected) << locale;
}

TEST (LocalisedStringsManager, SystemLanguageSelectsTheText)
{
    struct Case
    {
        const char* systemLanguage;
        const char* installedCode;
        const char* languageName;
        bool recognised;
        const char* hookReceives;
    };

    // Recognised languages install their base language and pass that code to the hook, including
    // the region and three-letter forms. Unrecognised ones install English, yet the hook gets the
    // code as given. Matching is case-sensitive, so FR-fr is not French.
    const Case cases[] {
        { "fr-CA", "fr", "[french]", true, "fr" },
        { "pt-BR", "pt", "[portuguese (br)]", true, "pt" },
        { "es-ES", "es", "[spanish]", true, "es" },
        { "it", "it", "[italian]", true, "it" },
        { "eng", "en", "[english]", true, "en" },
        { "fre-FR", "fr", "[french]", true, "fr" },
        { "", "en", "[english]", true, "en" },
        { "de-DE", "en", "[english]", false, "de" },
        { "FR-fr", "en", "[english]", false, "FR" },
        { "-fr", "en", "[english]", false, "" },
    };

    for (const auto& c : cases)
    {
        RecordingManager manager;
        // The constructor already sets a language from the environment, so only the hook calls
        // made by setLanguage are counted.
        manager.received.clear();

        const auto code = sharedKit::LocalisedStringsManager::systemLanguageToCode (c.systemLanguage);
        EXPECT_EQ (manager.setLanguage (code), c.recognised) << c.systemLanguage;
        EXPECT_EQ (manager.getLanguageCode(), c.installedCode) << c.systemLanguage;
        // Exactly one hook call is expected per case, even an empty code for -fr.
        EXPECT_EQ (manager.received, juce::StringArray (c.hookReceives)) << c.systemLanguage;
        EXPECT_EQ (installedLanguage(), c.languageName) << c.systemLanguage;
    }
}

TEST (LocalisedStringsManager, ConstructionFollowsTheLocaleEnvironment)
{
    // LC_ALL takes precedence; once it is empty, LC_MESSAGES decides, and the region is dropped.
    const ScopedEnvironmentVariable all ("LC_ALL", "fr_CA.UTF-8");
    RecordingManager manager;
    EXPECT_EQ (manager.getLanguageCode(), "fr");
    EXPECT_EQ (installedLanguage(), "[french]");

    {
        const ScopedEnvironmentVariable none ("LC_ALL", "");
        const ScopedEnvironmentVariable messages ("LC_MESSAGES", "pt_BR.UTF-8");
        manager.setLanguageFromSystem();
        EXPECT_EQ (manager.getLanguageCode(), "pt");
    }

    sharedKit::LocalisedStringsManager english;
    english.setLanguage ("en");
}

TEST (LocalisedStringsManager, LookupFallsBackToAnyLetterCase)
{
    sharedKit::LocalisedStringsManager manager;
    manager.setLanguage ("fr");

    const auto exact = juce::translate ("Cancel");
    EXPECT_EQ (exact, "Annuler");
    // A key that has no exact match is looked up again ignoring case; an unknown key comes back
    // unchanged.
    EXPECT_EQ (juce::translate ("CANCEL"), exact);
    EXPECT_EQ (juce::translate ("cancel"), exact);
    EXPECT_EQ (juce::translate ("no such key anywhere"), "no such key anywhere");

    manager.setLanguage ("en");
    EXPECT_EQ (juce::translate ("Cancel"), "Cancel");
}

TEST (LocalisedStringsManager, EveryLanguageHasTheSameKeysAsEnglish)
{
    const juce::LocalisedStrings english (sharedKit::LocalisedStringsManager::getFrameworkText ("en"), false);
    const auto& englishKeys = english.getMappings().getAllKeys();
    ASSERT_FALSE (englishKeys.isEmpty());

    // English maps each key to itself. Every other language must list the same keys in the same
    // order, since StringArray equality compares element by element.
    for (int i = 0; i < englishKeys.size(); ++i)
        EXPECT_EQ (english.getMappings()[englishKeys[i]], englishKeys[i]);

    for (const auto* code : { "fr", "es", "it", "pt" })
    {
        const juce::LocalisedStrings other (sharedKit::LocalisedStringsManager::getFrameworkText (code), false);
        EXPECT_EQ (other.getMappings().getAllKeys(), englishKeys) << code;
    }
}

} // namespace mk::test
