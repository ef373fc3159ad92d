// What the open editor costs the message thread and the image thread, per second of a 1 kHz tone,
// in a real window at the reference size of 1818 x 1000, in each display state: scrolling,
// sweeping (Static) and frozen. Each iteration runs the message loop for a second; its time is the
// CPU time that the two threads used meanwhile (per second of wall time), so that the ratios
// compare the states on the same machine in the same run. Needs a display with a window manager,
// for example:
//     xvfb-run -a -s "-screen 0 1920x1200x24" sh -c 'openbox >/dev/null 2>&1 & sleep 1; build/test/bench/display_bench'
#include "BenchmarkRatios.h"

#include <pavo/analysis/AudioPluginAudioProcessor.h>
#include <pavo/analysis/ParameterIDs.h>
#include <plugin/PluginEntry.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <memory>
#include <thread>

namespace
{
namespace ids = mk::pavo::ParameterIDs;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;
constexpr double toneHz = 1000.0;
constexpr int editorWidth = 1818, editorHeight = 1000;

// Long enough for a mode switch to settle (a Static sweep starts from a cleared ring) before
// the measured seconds begin.
constexpr int settleMs = 1000;

enum class DisplayState
{
    scroll,
    sweep,
    frozen
};

std::string nameOf (DisplayState state)
{
    switch (state)
    {
        case DisplayState::scroll: return "display/Scroll";
        case DisplayState::sweep: return "display/Static";
        case DisplayState::frozen: return "display/frozen";
    }

    return {};
}

/** A top-level window as a host gives the editor. */
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (juce::Component& content)
    {
        setOpaque (true);
        setBounds (content.getLocalBounds().withPosition (40, 40));
        addAndMakeVisible (content);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
    }

    ~HostWindow() override
    {
        removeAllChildren();
        removeFromDesktop();
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

/** The product processor with its editor open, fed a tone from a thread of its own in real time,
    as a host's audio thread does.
*/
class OpenEditor
{
public:
    OpenEditor()
        : processor (dynamic_cast<mk::pavo::AudioPluginAudioProcessor*> (createPluginFilter()))
    {
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);

        editor.reset (processor->createEditorIfNeeded());
        editor->setSize (editorWidth, editorHeight);
        window = std::make_unique<HostWindow> (*editor);

        running = true;
        audioThread = std::thread ([this] { playTone(); });
    }

    ~OpenEditor()
    {
        running = false;
        audioThread.join();
        window = nullptr;
        editor = nullptr;
        processor->releaseResources();
    }

    void setState (DisplayState state)
    {
        setPlain (ids::drawMode, state == DisplayState::scroll ? 1.0f : 0.0f);
        setPlain (ids::freeze, state == DisplayState::frozen ? 1.0f : 0.0f);
    }

    /** Runs the message loop until the view shows and its image thread runs. */
    bool waitUntilShowing (int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

        while (juce::Time::getMillisecondCounterHiRes() < end)
        {
            if (! processor->isDisplayInactive() && processor->imageBuilder.isThreadRunning())
                return true;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }

        return false;
    }

    void* getImageThreadId() const { return processor->imageBuilder.getThreadId(); }
    juce::Rectangle<int> getEditorBounds() const { return editor->getBounds(); }

private:
    void setPlain (const juce::ParameterID& id, float value)
    {
        auto* parameter = processor->parameters.getParameter (id.getParamID());
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void playTone()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        auto next = std::chrono::steady_clock::now();
        std::int64_t position = 0;

        while (running)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto sample = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * toneHz * (double) position++ / sampleRate);
                buffer.setSample (0, i, sample);
                buffer.setSample (1, i, sample);
            }

            processor->processBlock (buffer, midi);
            next += std::chrono::microseconds ((int) (1.0e6 * blockSize / sampleRate));
            std::this_thread::sleep_until (next);
        }
    }

    std::unique_ptr<mk::pavo::AudioPluginAudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostWindow> window;
    std::thread audioThread;
    std::atomic<bool> running { false };
};

OpenEditor* openEditor = nullptr;

void display (benchmark::State& state, DisplayState displayState)
{
    openEditor->setState (displayState);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (settleMs);

    auto messageSeconds = 0.0, imageSeconds = 0.0, wallSeconds = 0.0;

    for (auto _ : state)
    {
        const auto imageThread = openEditor->getImageThreadId();
        const auto messageStart = mk::bench::getCurrentThreadCpuSeconds();
        const auto imageStart = mk::bench::getThreadCpuSeconds (imageThread);
        const auto wallStart = juce::Time::getMillisecondCounterHiRes();

        juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);

        const auto wall = (juce::Time::getMillisecondCounterHiRes() - wallStart) * 0.001;
        const auto message = mk::bench::getCurrentThreadCpuSeconds() - messageStart;
        const auto image = mk::bench::getThreadCpuSeconds (imageThread) - imageStart;

        state.SetIterationTime ((message + image) / wall);
        messageSeconds += message;
        imageSeconds += image;
        wallSeconds += wall;
    }

    // CPU seconds per second of each thread: the share of a core it kept busy.
    state.counters["message thread"] = messageSeconds / wallSeconds;
    state.counters["image thread"] = imageSeconds / wallSeconds;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    OpenEditor editor;
    openEditor = &editor;

    if (! editor.waitUntilShowing (10000))
    {
        std::fprintf (stderr, "The editor's spectrogram never showed: is there a display with a window manager?\n");
        return 1;
    }

    std::printf ("Editor of %s in a window, a %g Hz tone playing\n", editor.getEditorBounds().toString().toRawUTF8(), toneHz);
    std::vector<mk::bench::RatioGoal> goals;

    for (const auto state : { DisplayState::scroll, DisplayState::sweep, DisplayState::frozen })
        benchmark::RegisterBenchmark (nameOf (state).c_str(), display, state)->UseManualTime()->Iterations (5)->Unit (benchmark::kMillisecond);

    goals.push_back ({ nameOf (DisplayState::sweep), nameOf (DisplayState::scroll), 0.3 });
    goals.push_back ({ nameOf (DisplayState::frozen), nameOf (DisplayState::scroll), 0.1 });

    const auto result = mk::bench::runBenchmarksAndPrintRatios (argc, argv, goals);
    openEditor = nullptr;
    return result;
}
