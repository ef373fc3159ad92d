// Cost of the product processor's audio callback while the analysis runs, against copying the
// same block once: the callback reads its parameters, mixes and queues the block and may wake
// "ana". A fixed cost of about a hundred nanoseconds per call (the wake-up among it) dominates
// small blocks, hence the looser goal for them.
#include "BenchmarkRatios.h"

#include <pavo/analysis/AudioPluginAudioProcessor.h>
#include <plugin/PluginEntry.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace
{
constexpr int blockSizes[] = { 64, 512 };

std::string copyName (int channels, int blockSize) { return "block copy/" + std::to_string (channels) + "ch/" + std::to_string (blockSize); }
std::string callbackName (int channels, int blockSize) { return "audio callback/" + std::to_string (channels) + "ch/" + std::to_string (blockSize); }

juce::AudioBuffer<float> makeNoise (int channels, int blockSize)
{
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::Random random (1);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

    return buffer;
}

void blockCopy (benchmark::State& state, int channels, int blockSize)
{
    const auto source = makeNoise (channels, blockSize);
    juce::AudioBuffer<float> destination (channels, blockSize);

    for (auto _ : state)
    {
        for (int c = 0; c < channels; ++c)
            std::memcpy (destination.getWritePointer (c), source.getReadPointer (c), sizeof (float) * static_cast<size_t> (blockSize));

        benchmark::ClobberMemory();
    }
}

// The display shows and "ana" makes a frame every 256 samples, as with the view open.
void audioCallback (benchmark::State& state, int channels, int blockSize)
{
    std::unique_ptr<mk::pavo::AudioPluginAudioProcessor> processor (
        dynamic_cast<mk::pavo::AudioPluginAudioProcessor*> (createPluginFilter()));

    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor->setBusesLayout (layout);
    processor->setRateAndBufferSizeDetails (48000.0, blockSize);
    processor->prepareToPlay (48000.0, blockSize);
    processor->setDisplayInactive (false);
    processor->fftProcessor.setHop (256);

    auto buffer = makeNoise (channels, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        processor->processBlock (buffer, midi);
        benchmark::ClobberMemory();
    }

    processor->releaseResources();
}
} // namespace

int main (int argc, char** argv)
{
    // The processor's parameter attachments and sample-rate notices need JUCE's message system.
    const juce::ScopedJuceInitialiser_GUI juce;
    std::vector<mk::bench::RatioGoal> goals;

    for (const auto channels : { 1, 2 })
    {
        for (const auto size : blockSizes)
        {
            benchmark::RegisterBenchmark (copyName (channels, size).c_str(), blockCopy, channels, size);
            benchmark::RegisterBenchmark (callbackName (channels, size).c_str(), audioCallback, channels, size);
            goals.push_back ({ callbackName (channels, size), copyName (channels, size), size < 256 ? 80.0 : 40.0 });
        }
    }

    return mk::bench::runBenchmarksAndPrintRatios (argc, argv, goals);
}
