#pragma once

#include <pavo/analysis/AudioPluginAudioProcessor.h>

#include <memory>
#include <optional>

namespace mk::test
{

/** The product processor as the plug-in entry creates it, driven directly, without a wrapper. */
class ProductProcessorHarness
{
public:
    ProductProcessorHarness();

    /** A processor the test made itself, of a class of its own: the post-construction hook runs
        here, as the plug-in entry runs it.
    */
    explicit ProductProcessorHarness (std::unique_ptr<pavo::AudioPluginAudioProcessor> made);
    ~ProductProcessorHarness();

    pavo::AudioPluginAudioProcessor& operator*() const noexcept { return *processor; }
    pavo::AudioPluginAudioProcessor* operator->() const noexcept { return processor.get(); }

    /** Sets both main buses to the channel set, then prepares as a host does. */
    void prepare (const juce::AudioChannelSet& channels, double sampleRate, int maximumBlockSize);

    /** Sets a parameter from its plain value, notifying the host (message thread). */
    void setParameter (const juce::ParameterID& id, float plainValue);

    /** What the play head reports: nullopt for no position, otherwise the playing flag. */
    void setTransport (std::optional<bool> playing) noexcept { playHead.playing = playing; }

    /** Runs one block through the processor's audio callback. */
    void process (juce::AudioBuffer<float>& buffer);

private:
    struct FakePlayHead : public juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override;

        std::optional<bool> playing;
    };

    FakePlayHead playHead;
    std::unique_ptr<pavo::AudioPluginAudioProcessor> processor;
    juce::MidiBuffer midi;
};

} // namespace mk::test
