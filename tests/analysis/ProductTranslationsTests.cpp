/*
 * Checks how the product's own translations join the framework's. For each supported language, a
 * manager installs both sets into JUCE's process-wide current mappings, which TRANS then reads.
 * The tests cover which text wins when both define a key, letter-case matching, and the fallback
 * to English keys for unsupported languages. They also check that every language's product text
 * carries the same keys as the English one, and that the processor installs the language the
 * environment names.
 */
#include "../support/TestEnvironment.h"

#include <pavo/analysis/AudioPluginAudioProcessor.h>
#include <pavo/analysis/LocalisedStringsManager.h>

#include <gtest/gtest.h>

#include <array>

namespace mk::test
{

namespace
{
// Subclassed only to make the protected addTranslations callable from the tests; it adds no state.
struct ProductManager : pavo::LocalisedStringsManager
{
    using pavo::LocalisedStringsManager::addTranslations;
};
} // namespace

TEST (ProductTranslations, ProductTextsJoinTheFrameworkTextsInEveryLanguage)
{
    // One row per supported language, each field being the expected result of TRANS for the same
    // fixed key.
    struct Case
    {
        const char* code;
        const char* exportAsPng; // a product text
        const char* close;       // in both texts: the product's wins
        const char* cancel;      // a framework text
    };

    const Case cases[] {
        { "en", "Export as PNG", "close", "Cancel" },
        { "fr", "Exporter en PNG", "Fermer", "Annuler" },
        { "es", "Exportar como PNG", "Cerrar", "Cancelar" },
        { "it", "Esporta come PNG", "Chiudi", "Annulla" },
        { "pt", "Exportar como PNG", "Fechar", "Cancelar" },
    };

    // One manager serves every row: each setLanguage call changes the mappings TRANS reads for the
    // whole process.
    ProductManager manager;

    for (const auto& c : cases)
    {
        EXPECT_TRUE (manager.setLanguage (c.code));
        EXPECT_EQ (TRANS ("Export as PNG"), c.exportAsPng) << c.code;
        EXPECT_EQ (TRANS ("close"), c.close) << c.code;
        EXPECT_EQ (TRANS ("Cancel"), c.cancel) << c.code;
        EXPECT_EQ (TRANS ("CANCEL"), c.cancel) << c.code << ": framework texts keep their any-case fallback";
    }

    manager.setLanguage ("fr");
    // French is current here, so the lowercase key must miss the product's French text, although
    // framework keys would still match it in any case.
    EXPECT_NE (TRANS ("export as png"), "Exporter en PNG") << "product texts are matched in their own letter case only";
}

TEST (ProductTranslations, OtherLanguagesShowTheEnglishKeys)
{
    ProductManager manager;
    // German has no product text, so the call fails, the manager keeps English and keys come out
    // untranslated.
    EXPECT_FALSE (manager.setLanguage ("de"));
    EXPECT_EQ (manager.getLanguageCode(), "en");
    EXPECT_EQ (TRANS ("Export as PNG"), "Export as PNG");
    EXPECT_FALSE (manager.addTranslations ("de"));
    // Language codes are matched in their exact case: "FR" is refused although "fr" works.
    EXPECT_FALSE (manager.addTranslations ("FR"));
}

TEST (ProductTranslations, EveryTextHoldsEveryKeyTheInterfaceShows)
{
    // Keys the interface passes to TRANS; each must exist in the English text and translate to
    // itself there.
    const juce::StringArray shownKeys {
        "An update is available", "proceed to download page", "close", "Freeze", "Unfreeze", "Export as PNG",
        "Switch to Standard View", "Switch to Full View", "Hide Piano", "Show Piano", "Hide Ruler", "Show Ruler",
        "Manual", "Show or hide settings panel", "Open the preset menu to save, load, or reset settings",
        "Standard FFT", "Sharper, more precise analysis", "Sets the analysis window length",
        "Enables sharper rendering on high-resolution displays",
        "Choose how frequencies are distributed vertically (Linear, Log, Mel, Bark, ERB)",
        "Auto-Pause: Pauses the display automatically when the DAW transport stops",
        "Show a looping spectrogram that updates in place", "Scroll the spectrogram continuously from right to left",
        "Show or hide the piano keyboard", "Show or hide the frequency ruler", "Controls how fast the spectrogram scrolls",
        "Set the lowest frequency shown in the spectrogram", "Set the highest frequency shown in the spectrogram",
        "Adjust the lower amplitude limit to reveal quieter details", "Adjust the upper amplitude limit for the brightest levels",
        "Select a colour palette for the spectrogram"
    };

    // Parsed from the product text alone, so the count below covers product keys only; false keeps
    // keys case-sensitive.
    const juce::LocalisedStrings english (pavo::LocalisedStringsManager::getProductText ("en"), false);
    const auto& englishKeys = english.getMappings().getAllKeys();
    // 45 pins the whole key set: adding or removing a product key means updating this count and
    // every language's text.
    EXPECT_EQ (englishKeys.size(), 45);

    for (const auto& key : shownKeys)
    {
        EXPECT_TRUE (englishKeys.contains (key)) << key;
        EXPECT_EQ (english.translate (key), key);
    }

    for (const auto* code : { "fr", "es", "it", "pt" })
    {
        const auto text = pavo::LocalisedStringsManager::getProductText (code);
        const juce::LocalisedStrings translated (text, false);
        // StringArray equality compares element by element, so each language must list the same
        // keys in the same order as English.
        EXPECT_EQ (translated.getMappings().getAllKeys(), englishKeys) << code;

        const juce::LocalisedStrings framework (sharedKit::LocalisedStringsManager::getFrameworkText (code), false);
        // The product text must name the same language and countries as the framework text it is
        // joined to.
        EXPECT_EQ (translated.getLanguageName(), framework.getLanguageName()) << code;
        EXPECT_EQ (translated.getCountryCodes(), framework.getCountryCodes()) << code;
    }
}

// Every language shows texts of its own, framework and product texts alike: a known text or two
// of each kind per language, and nothing left in English. A phrase is never the English one; a
// single word is only where the language uses the same word (a name, a loanword, a word the two
// languages share).
TEST (ProductTranslations, EveryLanguageHasTextsOfItsOwn)
{
    constexpr const char* codes[] { "fr", "es", "it", "pt" };

    struct Known
    {
        const char* key;
        // Indexed like codes: texts[i] is the expected text for codes[i].
        std::array<const char*, std::size (codes)> texts;
    };

    const Known known[] {
        { "Yes", { "Oui", "Sí", "Sì", "Sim" } },
        { "Delete", { "Supprimer", "Eliminar", "Elimina", "Excluir" } },
        { "Save Preset", { "Enregistrer le preset", "Guardar preset", "Salva preset", "Salvar preset" } },
        { "Unfreeze", { "Dégeler", "Descongelar", "Scongela", "Descongelar" } },
        { "Speed", { "Vitesse", "Velocidad", "Velocità", "Velocidade" } },
        { "Controls how fast the spectrogram scrolls",
          { "Règle la vitesse de défilement du spectrogramme", "Controla la velocidad de desplazamiento del espectrograma",
            "Regola la velocità di scorrimento dello spettrogramma", "Controla a velocidade de rolagem do espectrograma" } },
    };

    // Per language, the keys whose text may equal the English key; matched ignoring case, like the
    // check below.
    const std::array<juce::StringArray, std::size (codes)> sharedWords {
        juce::StringArray { "Preset", "Presets", "Tags", "Notes", "Documents", "OK", "Information", "Description", "Format", "Type", "Date",
                            "Mode", "Options", "Pause", "Normal", "Minimum", "Maximum", "Automation", "Gain", "Volume", "Amplitude",
                            "Plug-in", "Version", "Contact", "Licence" },
        juce::StringArray { "Preset", "Presets", "No", "Error", "General", "Normal", "Host", "Beta", "Manual" },
        juce::StringArray { "Preset", "File", "file:", "OK", "No", "Volume", "Stereo", "Host", "Plug-in", "Beta" },
        juce::StringArray { "Preset", "Presets", "Tags", "OK", "Normal", "Volume", "Amplitude", "Host", "Beta", "Manual" },
    };

    ProductManager manager;

    for (size_t i = 0; i < std::size (codes); ++i)
    {
        const auto* code = codes[i];
        ASSERT_TRUE (manager.setLanguage (code));

        // fromUTF8 is needed because the expected texts hold accented letters written as UTF-8
        // literals.
        for (const auto& k : known)
            EXPECT_EQ (TRANS (k.key), juce::String::fromUTF8 (k.texts[i])) << code << ": " << k.key;

        // Keys are the English texts.
        const auto& mappings = juce::LocalisedStrings::getCurrentMappings()->getMappings();
        // More than 400 entries shows the framework and product texts are both installed, not just
        // the product's 45 keys.
        ASSERT_GT (mappings.size(), 400) << code;

        for (int entry = 0; entry < mappings.size(); ++entry)
        {
            const auto& english = mappings.getAllKeys()[entry];
            const auto& text = mappings.getAllValues()[entry];
            // Fails when a text equals its key ignoring case, unless the key is among that
            // language's shared words. For example, French "Mode" → "Mode" passes, but an
            // untranslated "Save Preset" fails.
            EXPECT_FALSE (text.equalsIgnoreCase (english) && ! sharedWords[i].contains (english, true))
                << code << ": \"" << english << "\" is left in English";
        }
    }

    // TRANS reads process-wide mappings, so this restores English rather than leaving Portuguese,
    // the last code, for later tests.
    manager.setLanguage ("en");
}

TEST (ProductTranslations, TheProductProcessorInstallsThemForTheSystemLanguage)
{
    // Set before the processor is built, because the checks below run right after construction
    // with no further language call.
    const ScopedEnvironmentVariable language ("LC_ALL", "fr_FR.UTF-8");
    pavo::AudioPluginAudioProcessor processor;

    EXPECT_EQ (TRANS ("Export as PNG"), "Exporter en PNG");
    EXPECT_EQ (TRANS ("close"), "Fermer");
    EXPECT_EQ (TRANS ("Cancel"), "Annuler");
}

} // namespace mk::test
