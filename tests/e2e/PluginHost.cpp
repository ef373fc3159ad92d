/*
 * Scans the bundle once on construction and creates instances from the first description found.
 */
#include "PluginHost.h"

namespace mk::test
{

PluginHost::PluginHost()
{
    // Fills descriptions with every type the bundle reports; an empty result makes createInstance
    // fail.
    format.findAllTypesForFile (descriptions, getBundle().getFullPathName());
}

juce::File PluginHost::getBundle()
{
    return juce::File (PAVO_VST3_BUNDLE);
}

std::unique_ptr<juce::AudioPluginInstance> PluginHost::createInstance (double sampleRate, int blockSize)
{
    if (descriptions.isEmpty())
    {
        lastError = "no plug-in found in " + getBundle().getFullPathName();
        return nullptr;
    }

    return format.createInstanceFromDescription (*descriptions.getFirst(), sampleRate, blockSize, lastError);
}

} // namespace mk::test
