#pragma once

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

} // namespace mk::test
