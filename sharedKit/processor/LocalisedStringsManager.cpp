/*
 * Picks an interface language, builds JUCE translation mappings from its embedded framework text,
 * lets a subclass merge product texts in, and then installs the set process-wide. pendingMappings
 * holds the set being built from its creation in setLanguage until it is handed to JUCE, the only
 * time mergeTranslations has any effect.
 */
#include "LocalisedStringsManager.h"

#include "Platform.h"

#include <PavoBinaryData.h>

namespace mk::sharedKit
{

LocalisedStringsManager::LocalisedStringsManager()
{
    setLanguageFromSystem();
}

juce::String LocalisedStringsManager::systemLanguageToCode (const juce::String& systemLanguage)
{
    // An empty system language falls back to English. "fr-CA" keeps "fr", and three-letter codes
    // such as "fre" become two-letter ones.
    const auto language = systemLanguage.isEmpty() ? juce::String ("en") : systemLanguage;
    const auto primary = language.upToFirstOccurrenceOf ("-", false, false);

    if (primary == "en" || primary == "eng") return "en";
    if (primary == "fr" || primary == "fre") return "fr";
    if (primary == "es" || primary == "spa") return "es";
    if (primary == "pt" || primary == "por") return "pt";
    if (primary == "it" || primary == "ita") return "it";

    // Other codes pass through unchanged; setLanguage then installs English and returns false.
    return primary;
}

const juce::StringArray& LocalisedStringsManager::getSupportedCodes()
{
    static const juce::StringArray codes { "en", "fr", "es", "it", "pt" };
    return codes;
}

juce::String LocalisedStringsManager::getEmbeddedText (const juce::String& resourceName)
{
    int size = 0;

    if (const auto* data = PavoBinaryData::getNamedResource (resourceName.toRawUTF8(), size))
        return juce::String::fromUTF8 (data, size);

    return {};
}

juce::String LocalisedStringsManager::getFrameworkText (const juce::String& code)
{
    return getEmbeddedText ("framework_" + code + "_txt");
}

bool LocalisedStringsManager::setLanguageFromSystem()
{
    return setLanguage (systemLanguageToCode (platform::getSystemLanguageCode()));
}

bool LocalisedStringsManager::setLanguage (const juce::String& code)
{
    const auto recognised = getSupportedCodes().contains (code);
    languageCode = recognised ? code : juce::String ("en");

    const auto text = getFrameworkText (languageCode);

    pendingMappings = std::make_unique<juce::LocalisedStrings> (text, false);
    // The fallback is a case-insensitive reading of the same text, used when no exact match is
    // found.
    pendingMappings->setFallback (new juce::LocalisedStrings (text, true));

    // Receives the code as requested, not the English substitute.
    addTranslations (code);

    // release hands ownership to JUCE and leaves pendingMappings null, so later mergeTranslations
    // calls do nothing.
    juce::LocalisedStrings::setCurrentMappings (pendingMappings.release());
    return recognised;
}

bool LocalisedStringsManager::addTranslations (const juce::String&)
{
    return false;
}

void LocalisedStringsManager::mergeTranslations (const juce::String& translationText)
{
    if (pendingMappings != nullptr)
        pendingMappings->addStrings (juce::LocalisedStrings (translationText, false));
}

} // namespace mk::sharedKit
