#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace mk::test
{

/** Loads the built VST3 bundle the way a host does: scan the file, then create an instance from
    its description through JUCE's VST3 hosting.
*/
class PluginHost
{
public:
    PluginHost();

    static juce::File getBundle();

    const juce::PluginDescription* getDescription() const { return descriptions.getFirst(); }

    /** A new instance, or null with the reason in getLastError(). */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate = 48000.0, int blockSize = 512);

    const juce::String& getLastError() const noexcept { return lastError; }

private:
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    juce::String lastError;
};

} // namespace mk::test
