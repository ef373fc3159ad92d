#include "../support/TestEnvironment.h"

#include <pavo/analysis/AudioPluginAudioProcessor.h>
#include <pavo/analysis/LocalisedStringsManager.h>

#include <gtest/gtest.h>

namespace mk::test
{

namespace
{
struct ProductManager : pavo::LocalisedStringsManager
{
    using pavo::LocalisedStringsManager::addTranslations;
};
} // namespace

TEST (ProductTranslations, ProductTextsJoinTheFrameworkTextsInEveryLanguage)
{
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
    EXPECT_NE (TRANS ("export as png"), "Exporter en PNG") << "product texts are matched in their own letter case only";
}

TEST (ProductTranslations, OtherLanguagesShowTheEnglishKeys)
{
    ProductManager manager;
    EXPECT_FALSE (manager.setLanguage ("de"));
    EXPECT_EQ (manager.getLanguageCode(), "en");
    EXPECT_EQ (TRANS ("Export as PNG"), "Export as PNG");
    EXPECT_FALSE (manager.addTranslations ("de"));
    EXPECT_FALSE (manager.addTranslations ("FR"));
}

TEST (ProductTranslations, EveryTextHoldsEveryKeyTheInterfaceShows)
{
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

    const juce::LocalisedStrings english (pavo::LocalisedStringsManager::getProductText ("en"), false);
    const auto& englishKeys = english.getMappings().getAllKeys();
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
        EXPECT_EQ (translated.getMappings().getAllKeys(), englishKeys) << code;

        const juce::LocalisedStrings framework (sharedKit::LocalisedStringsManager::getFrameworkText (code), false);
        EXPECT_EQ (translated.getLanguageName(), framework.getLanguageName()) << code;
        EXPECT_EQ (translated.getCountryCodes(), framework.getCountryCodes()) << code;
    }
}

TEST (ProductTranslations, TheProductProcessorInstallsThemForTheSystemLanguage)
{
    const ScopedEnvironmentVariable language ("LC_ALL", "fr_FR.UTF-8");
    pavo::AudioPluginAudioProcessor processor;

    EXPECT_EQ (TRANS ("Export as PNG"), "Exporter en PNG");
    EXPECT_EQ (TRANS ("close"), "Fermer");
    EXPECT_EQ (TRANS ("Cancel"), "Annuler");
}

} // namespace mk::test
