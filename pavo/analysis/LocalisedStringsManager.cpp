/*
 * Adds the analyser's embedded texts, named by language code, to the shared translations. The
 * constructor selects the language again so that this class's addTranslations takes part.
 */
#include "LocalisedStringsManager.h"

namespace mk::pavo
{

LocalisedStringsManager::LocalisedStringsManager()
{
    setLanguageFromSystem();
}

juce::String LocalisedStringsManager::getProductText (const juce::String& code)
{
    return getEmbeddedText ("pavo_" + code + "_txt");
}

bool LocalisedStringsManager::addTranslations (const juce::String& code)
{
    if (! getSupportedCodes().contains (code))
        return false;

    mergeTranslations (getProductText (code));
    return true;
}

} // namespace mk::pavo
