#pragma once

#include <pavo/ui/PluginLookAndFeel.h>

#include <juce_audio_processors/juce_audio_processors.h>

namespace mk::test
{

/** An editor of a given size: what the analyser's sizing looks for among a component's parents. */
struct SizedEditor : public juce::AudioProcessorEditor
{
    SizedEditor (juce::AudioProcessor& owner, int width, int height)
        : juce::AudioProcessorEditor (owner)
    {
        setSize (width, height);
    }
};

/** Holds the analyser's look-and-feel as JUCE's default, which holds the colours of its panels. */
struct ScopedProductLookAndFeel
{
    ScopedProductLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    ~ScopedProductLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    pavo::PluginLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (ScopedProductLookAndFeel)
};

} // namespace mk::test
