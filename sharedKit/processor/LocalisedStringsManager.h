#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace mk::sharedKit
{

/** Chooses the interface language and installs the framework's translations for it as JUCE's
    process-wide mappings (the last installation in the process wins).

    A product adds its own texts by overriding addTranslations, which merges them into the
    mappings before they are installed, so other threads never see a half-built set.
*/
class LocalisedStringsManager
{
public:
    LocalisedStringsManager();
    virtual ~LocalisedStringsManager() = default;

    /** Selects the language from the system's locale and installs it. */
    bool setLanguageFromSystem();

    /** Installs the texts for one of "en", "fr", "es", "it", "pt"; any other code installs English
        and returns false.
    */
    bool setLanguage (const juce::String& code);

    /** The two-letter code of the installed framework texts. */
    const juce::String& getLanguageCode() const noexcept { return languageCode; }

    /** Maps a system language such as "fr-CA" to the code setLanguage receives ("fr"). */
    static juce::String systemLanguageToCode (const juce::String& systemLanguage);

    /** The embedded framework text of a language, empty when there is none. */
    static juce::String getFrameworkText (const juce::String& code);

    /** An embedded translation text by resource name ("framework_fr_txt"), empty when absent. */
    static juce::String getEmbeddedText (const juce::String& resourceName);

    /** The five codes that have texts: "en", "fr", "es", "it", "pt". */
    static const juce::StringArray& getSupportedCodes();

protected:
    /** Called by setLanguage with the code it received, before the mappings are installed. */
    virtual bool addTranslations (const juce::String& code);

    /** For addTranslations: merges a text into the mappings being built. Its entries replace those
        of the same key and stay out of the case-insensitive fallback.
    */
    void mergeTranslations (const juce::String& translationText);

private:
    juce::String languageCode;
    std::unique_ptr<juce::LocalisedStrings> pendingMappings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LocalisedStringsManager)
};

} // namespace mk::sharedKit
