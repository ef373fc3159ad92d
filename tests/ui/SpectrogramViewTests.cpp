#include "../analysis/AnalysisTestHelpers.h"
#include "../analysis/ProductProcessorHarness.h"
#include "../editor/EditorTestSupport.h"

#include <pavo/analysis/ParameterIDs.h>
#include <pavo/ui/SpectrogramComponent.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace mk::test
{

using pavo::SpectrogramComponent;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480; // 10 ms
constexpr double toneHz = 1000.0;

// The view must show what it is fed within a second (the sanitizers slow everything down).
constexpr int showTimeoutMs = isSanitizedBuild ? 8000 : 1000;

// Enough for the window manager and a few 40 ms polls of the visibility observer.
constexpr int windowTimeoutMs = 3000;

/** Plays a sine into the processor in real time, from its own thread, as a host's audio thread. */
class Feeder
{
public:
    explicit Feeder (ProductProcessorHarness& p) : processor (p) {}
    ~Feeder() { stop(); }

    void start()
    {
        running = true;
        thread = std::thread ([this] { run(); });
    }

    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        auto next = std::chrono::steady_clock::now();

        while (running)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto sample = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * toneHz * (double) position++ / sampleRate);
                buffer.setSample (0, i, sample);
                buffer.setSample (1, i, sample);
            }

            processor.process (buffer);
            next += std::chrono::microseconds ((int) (1.0e6 * blockSize / sampleRate));
            std::this_thread::sleep_until (next);
        }
    }

    ProductProcessorHarness& processor;
    std::thread thread;
    std::atomic<bool> running { false };
    std::int64_t position = 0;
};

float brightness (juce::Colour colour)
{
    return (colour.getFloatRed() + colour.getFloatGreen() + colour.getFloatBlue()) / 3.0f;
}

/** The live view in a window of its own, fed by a 1 kHz sine. */
struct LiveView
{
    LiveView()
    {
        processor.prepare (juce::AudioChannelSet::stereo(), sampleRate, blockSize);
        view.setBounds (window.getLocalBounds());
        window.addAndMakeVisible (view);
        feeder.start();
    }

    ~LiveView()
    {
        feeder.stop();
        window.removeChildComponent (&view);
    }

    bool isActive() const
    {
        return ! processor->isDisplayInactive() && processor->imageBuilder.isThreadRunning();
    }

    bool isInactive() const
    {
        return processor->isDisplayInactive() && ! processor->imageBuilder.isThreadRunning();
    }

    /** The image row closest to a frequency, by the view's own read-out mapping. */
    int rowFor (double hz) const
    {
        int best = 0;
        auto bestDistance = std::numeric_limits<double>::max();

        for (int row = 0; row < view.getHeight(); ++row)
        {
            const auto position = 1.0f - ((float) row + 0.5f) / (float) view.getHeight();
            const auto distance = std::abs (std::log ((double) processor->imageBuilder.getFrequencyForPosition (position) / hz));

            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = row;
            }
        }

        return best;
    }

    /** Columns of the snapshot that are bright within two rows of the row. */
    static int countBrightColumns (const juce::Image& image, int row)
    {
        int count = 0;

        for (int x = 0; x < image.getWidth(); ++x)
        {
            auto level = 0.0f;

            for (int y = std::max (0, row - 2); y <= std::min (image.getHeight() - 1, row + 2); ++y)
                level = std::max (level, brightness (image.getPixelAt (x, y)));

            count += level > 0.5f ? 1 : 0;
        }

        return count;
    }

    /** The row whose summed brightness is highest. */
    static int findBrightestRow (const juce::Image& image)
    {
        int best = -1;
        auto bestSum = 0.0f;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            auto sum = 0.0f;

            for (int x = 0; x < image.getWidth(); ++x)
                sum += brightness (image.getPixelAt (x, y));

            if (sum > bestSum)
            {
                bestSum = sum;
                best = y;
            }
        }

        return best;
    }

    juce::Image snapshot() { return view.createComponentSnapshot (view.getLocalBounds()); }

    /** Waits until at least the given number of columns show the tone at its row. The row is
        looked up each time: the image thread sets the scale's range from the sample rate.
    */
    bool waitForTone (int columns, int timeoutMs)
    {
        return pumpMessagesUntil ([&]
                                  {
                                      const auto image = snapshot();
                                      const auto row = rowFor (toneHz);
                                      return std::abs (findBrightestRow (image) - row) <= 2 && countBrightColumns (image, row) >= columns;
                                  },
                                  timeoutMs);
    }

    ProductProcessorHarness processor;
    SpectrogramComponent view { *processor, processor->fftProcessor, processor->imageBuilder };
    TestWindow window { { 220, 160, 600, 400 } };
    Feeder feeder { processor };
};

juce::MouseEvent makeClick (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();

    return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
             &component, &component, now, position, now, 1, false };
}

int countPixelsOfColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y) == colour ? 1 : 0;

    return count;
}
} // namespace

TEST (SpectrogramView, ShowsTheFedToneAtItsFrequencyWithinASecond)
{
    LiveView ui;
    ASSERT_TRUE (ui.window.waitUntilMapped());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ui.isActive(); }, windowTimeoutMs)) << "the view never became active";

    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto shown = ui.waitForTone (20, showTimeoutMs);
    const auto image = ui.snapshot();

    juce::PNGImageFormat png;
    juce::FileOutputStream out (getArtefactsFolder().getChildFile ("spectrogram-view-1kHz.png"));
    out.setPosition (0);
    out.truncate();
    png.writeImageToStream (image, out);

    ASSERT_TRUE (shown) << "brightest row " << LiveView::findBrightestRow (image) << ", 1 kHz at row " << ui.rowFor (toneHz)
                        << ", bright columns " << LiveView::countBrightColumns (image, ui.rowFor (toneHz))
                        << ", after " << juce::Time::getMillisecondCounterHiRes() - started << " ms";

    const auto row = LiveView::findBrightestRow (image);
    const auto position = 1.0f - ((float) row + 0.5f) / (float) image.getHeight();
    EXPECT_NEAR (ui.processor->imageBuilder.getFrequencyForPosition (position), toneHz, 0.05 * toneHz);
}

TEST (SpectrogramView, HidingOrMinimisingStopsThePipelineAndShowingFlushesAndRestarts)
{
    LiveView ui;
    ASSERT_TRUE (ui.window.waitUntilMapped());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ui.isActive(); }, windowTimeoutMs));
    ASSERT_TRUE (ui.waitForTone (5, showTimeoutMs));

    ui.view.setVisible (false);
    EXPECT_TRUE (ui.isInactive()) << "hiding the view stops the image thread at once";

    // While hidden the audio passes through without analysis. Stale frames of another tone wait
    // in the analysis FIFO (pushed here, with the host's thread quiet): showing again must drop
    // them. Silence follows the tone for longer than a window, so that the window the analysis
    // goes on from holds none of it: only the FIFO could bring the tone back.
    ui.feeder.stop();
    auto& analysis = ui.processor->fftProcessor;
    auto stale = makeSine ((int) sampleRate / 4, 3000.0, sampleRate, 0.5f);
    stale.resize (stale.size() + 4096, 0.0f);
    pushInBlocks (analysis, stale);
    ASSERT_TRUE (waitUntil ([&] { return analysis.getNumFramesReady() >= 40 && analysis.getNumSamplesReady() < analysis.getHop(); }, 5000));
    ui.feeder.start();

    ui.view.setVisible (true);
    EXPECT_TRUE (ui.isActive()) << "showing the view restarts it at once";
    EXPECT_TRUE (ui.waitForTone (5, showTimeoutMs));
    pumpMessages (300);
    EXPECT_LT (LiveView::countBrightColumns (ui.snapshot(), ui.rowFor (3000.0)), 3) << "stale frames were drawn";

    ui.window.getPeer()->setMinimised (true);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ui.isInactive(); }, windowTimeoutMs)) << "minimising was not seen";

    ui.window.getPeer()->setMinimised (false);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ui.isActive(); }, windowTimeoutMs)) << "restoring was not seen";
}

TEST (SpectrogramView, ShiftClickTogglesFreezeWithoutACrossHair)
{
    LiveView ui;
    ASSERT_TRUE (ui.window.waitUntilMapped());
    ASSERT_TRUE (ui.waitForTone (5, windowTimeoutMs + showTimeoutMs));

    int readouts = 0;
    float lastFrequency = 0.0f;
    ui.view.onMouseDownOrDrag = [&] (const juce::MouseEvent&, float hz)
    {
        ++readouts;
        lastFrequency = hz;
    };

    auto* freeze = ui.processor->parameters.getParameter (pavo::ParameterIDs::freeze.getParamID());
    const juce::Point<float> at { 100.0f, 150.0f };
    const juce::Colour crossHair (0xFF808080);
    const juce::Rectangle<int> crossHairColumn (100, 0, 1, ui.view.getHeight());
    const juce::ModifierKeys shiftClick (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);

    for (const auto expected : { 1.0f, 0.0f })
    {
        ui.view.mouseDown (makeClick (ui.view, at, shiftClick));
        EXPECT_EQ (freeze->getValue(), expected);
        EXPECT_EQ (readouts, 0);
        EXPECT_LT (countPixelsOfColour (ui.snapshot(), crossHairColumn, crossHair), ui.view.getHeight() / 2);
        ui.view.mouseUp (makeClick (ui.view, at, shiftClick));
    }

    // A right click belongs to the owner's context menu.
    ui.view.mouseDown (makeClick (ui.view, at, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (freeze->getValue(), 0.0f);
    EXPECT_EQ (readouts, 0);
    ui.view.mouseUp (makeClick (ui.view, at, juce::ModifierKeys::rightButtonModifier));

    // A plain press reads out the frequency under the mouse and draws the cross-hair.
    ui.view.mouseDown (makeClick (ui.view, at, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (readouts, 1);
    EXPECT_FLOAT_EQ (lastFrequency, ui.processor->imageBuilder.getFrequencyForPosition (1.0f - 150.5f / (float) ui.view.getHeight()));
    EXPECT_EQ (countPixelsOfColour (ui.snapshot(), crossHairColumn, crossHair), ui.view.getHeight());
    ui.view.mouseUp (makeClick (ui.view, at, juce::ModifierKeys::leftButtonModifier));
    EXPECT_LT (countPixelsOfColour (ui.snapshot(), crossHairColumn, crossHair), ui.view.getHeight() / 2);
}

TEST (SpectrogramView, HighResolutionBuildsTheImageAtTwiceTheViewSize)
{
    LiveView ui;
    ui.window.setSize (700, 400);
    ui.view.setBounds (ui.window.getLocalBounds());
    ASSERT_TRUE (ui.window.waitUntilMapped());

    auto& builder = ui.processor->imageBuilder;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return builder.getWidth() == 700 && builder.getHeight() == 400; }, windowTimeoutMs + showTimeoutMs));

    ui.view.setHighResolution (true);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return builder.getWidth() == 1400 && builder.getHeight() == 800; }, showTimeoutMs))
        << builder.getWidth() << " x " << builder.getHeight();

    // Drawn at half scale, the tone stays where it was.
    EXPECT_TRUE (ui.waitForTone (5, showTimeoutMs));
}

} // namespace mk::test
