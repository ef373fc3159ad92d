// The message thread's share of a PNG export: taking the snapshot and handing it to the export's
// own thread, against the whole export done on one thread (snapshot, encoding and writing), for
// the largest picture a user exports: the display at the reference editor size in 2x rendering.
#include "BenchmarkRatios.h"

#include <pavo/analysis/AudioPluginAudioProcessor.h>
#include <pavo/analysis/ParameterIDs.h>
#include <pavo/ui/PluginLookAndFeel.h>
#include <pavo/ui/SpectrogramContainer.h>
#include <plugin/PluginEntry.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace
{
using mk::pavo::AudioPluginAudioProcessor;
namespace ParameterIDs = mk::pavo::ParameterIDs;
using mk::pavo::SpectrogramContainer;

constexpr auto sampleRate = 48000.0;
constexpr auto referenceWidth = 1818;
constexpr auto referenceHeight = 1000;

const std::string messageThreadName = "export on the message thread/2x 1818x1000";
const std::string wholeName = "whole export/2x 1818x1000";

/** The analyser's display at the reference size in 2x rendering, showing a few tones over noise
    across its whole width, as the picture of a running analysis does.
*/
class ExportedDisplay
{
public:
    ExportedDisplay()
        : processor (dynamic_cast<AudioPluginAudioProcessor*> (createPluginFilter()))
    {
        folder.createDirectory();
        processor->setRateAndBufferSizeDetails (sampleRate, 512);
        processor->prepareToPlay (sampleRate, 512);

        for (const auto& id : { ParameterIDs::ruler, ParameterIDs::keyboard })
            processor->parameters.getParameter (id.getParamID())->setValueNotifyingHost (1.0f);

        container = std::make_unique<SpectrogramContainer> (*processor, processor->fftProcessor, processor->imageBuilder);
        container->setLookAndFeel (&lookAndFeel);
        container->setSize (referenceWidth, referenceHeight);
        container->getSpectrogram().setHighResolution (true);
        drawColumnsAcrossTheView();
    }

    ~ExportedDisplay()
    {
        container = nullptr;
        processor->releaseResources();
        folder.deleteRecursively();
    }

    SpectrogramContainer& getContainer() noexcept { return *container; }
    juce::File getFile (const juce::String& name) const { return folder.getChildFile (name); }

private:
    // Pushes the signal a few dozen frames at a time (the frame FIFO holds 49) and draws them,
    // until the ring's visible half is covered.
    void drawColumnsAcrossTheView()
    {
        auto& analysis = processor->fftProcessor;
        auto& builder = processor->imageBuilder;
        juce::Random random (1);
        const auto hop = analysis.getHop();

        if (hop <= 0)
            return;

        std::vector<float> samples (static_cast<size_t> (hop * 40));
        auto time = 0;
        auto columnsDrawn = 0;

        // The first tick with frames builds the ring at the view's size.
        while (builder.getWidth() == 0 || columnsDrawn < builder.getWidth())
        {
            for (auto& sample : samples)
            {
                const auto t = static_cast<double> (time++) / sampleRate;
                sample = 0.3f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 440.0 * t))
                       + 0.2f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 3150.0 * t))
                       + 0.05f * (random.nextFloat() * 2.0f - 1.0f);
            }

            const auto target = analysis.getNumFramesMade() + samples.size() / static_cast<size_t> (hop);
            analysis.pushSamples (samples.data(), static_cast<int> (samples.size()));

            while (analysis.getNumFramesMade() < target)
                std::this_thread::sleep_for (std::chrono::microseconds (50));

            const auto before = builder.getWriteColumn();
            builder.processTick (1.0e5f);
            const auto ringWidth = 2 * builder.getWidth();

            if (ringWidth > 0)
                columnsDrawn += (builder.getWriteColumn() - before + ringWidth) % ringWidth;
        }
    }

    mk::pavo::PluginLookAndFeel lookAndFeel;
    std::unique_ptr<AudioPluginAudioProcessor> processor;
    std::unique_ptr<SpectrogramContainer> container;
    juce::File folder = juce::File::createTempFile ("exports");
};

/** What the old export cost the message thread, and the time an export takes in all. */
double timeWholeExport (ExportedDisplay& display)
{
    const auto start = mk::bench::getCurrentThreadCpuSeconds();
    const auto written = SpectrogramContainer::writePngFile (display.getContainer().createSnapshot(), display.getFile ("whole.png"));
    const auto seconds = mk::bench::getCurrentThreadCpuSeconds() - start;
    benchmark::DoNotOptimize (written);
    return seconds;
}

void wholeExport (benchmark::State& state)
{
    ExportedDisplay display;

    for (auto _ : state)
        state.SetIterationTime (timeWholeExport (display));
}

// Each export is paired with a whole export on this thread just after it has been written.
void messageThreadShare (benchmark::State& state)
{
    ExportedDisplay display;
    mk::bench::PairedRatios ratios;

    for (auto _ : state)
    {
        const auto start = mk::bench::getCurrentThreadCpuSeconds();
        const auto write = display.getContainer().writeSnapshot (display.getFile ("exported.png"));
        const auto onThisThread = mk::bench::getCurrentThreadCpuSeconds() - start;

        if (! write.get())
        {
            state.SkipWithError ("the export was not written");
            break;
        }

        state.SetIterationTime (onThisThread);
        ratios.add (onThisThread, timeWholeExport (display));
    }

    ratios.report (state);
}
} // namespace

int main (int argc, char** argv)
{
    // The container's attachments and components need JUCE's message system; no display.
    const juce::ScopedJuceInitialiser_GUI juce;

    benchmark::RegisterBenchmark (wholeName.c_str(), wholeExport)->UseManualTime()->Iterations (3)->Repetitions (3);
    benchmark::RegisterBenchmark (messageThreadName.c_str(), messageThreadShare)->UseManualTime()->Iterations (5)->Repetitions (3);

    return mk::bench::runBenchmarksAndPrintRatios (argc, argv, { { messageThreadName, wholeName, 0.05 } });
}
