#pragma once

#include <sharedKit/processor/LocalisedStringsManager.h>

namespace mk::pavo
{

/** The framework's translations plus the analyser's own texts, which win where a key is in both. */
class LocalisedStringsManager : public sharedKit::LocalisedStringsManager
{
public:
    /** Selects the language again: the base's constructor cannot reach this class's texts. */
    LocalisedStringsManager();

    /** The embedded product text of a language, empty when there is none. */
    static juce::String getProductText (const juce::String& code);

protected:
    bool addTranslations (const juce::String& code) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LocalisedStringsManager)
};

} // namespace mk::pavo
