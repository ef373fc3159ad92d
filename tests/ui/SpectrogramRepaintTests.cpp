#include "../analysis/ProductProcessorHarness.h"
#include "../e2e/DesktopAccess.h"
#include "../e2e/HostedEditor.h"

#include <pavo/analysis/ColourMap.h>
#include <pavo/analysis/ParameterIDs.h>
#include <pavo/ui/SpectrogramComponent.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace mk::test
{

namespace ids = pavo::ParameterIDs;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480; // 10 ms

// The window manager, the visibility observer's 40 ms polls, or the image thread drawing what
// the analysis still holds.
constexpr int timeoutMs = isSanitizedBuild ? 10000 : 3000;

// The image thread's last tick after the analysis ran dry, and a few vertical blanks to take
// and paint its image.
constexpr int settleMs = isSanitizedBuild ? 1000 : 300;

/** The view, noting where each paint reaches it. */
class RecordingView : public pavo::SpectrogramComponent
{
public:
    using SpectrogramComponent::SpectrogramComponent;

    void paint (juce::Graphics& g) override
    {
        paintedAreas.push_back (g.getClipBounds());
        SpectrogramComponent::paint (g);
    }

    std::vector<juce::Rectangle<int>> paintedAreas;
};
} // namespace

/** The live view in a window of its own, fed tones across the range: a Static sweep crosses it in
    about a second. Other windows coming and going would repaint it too, so these tests run alone.
*/
class SpectrogramRepaint : public ::testing::Test
{
protected:
    SpectrogramRepaint()
    {
        processor.prepare (juce::AudioChannelSet::stereo(), sampleRate, blockSize);

        // 3 ms a column (1.5 ms in 2x): a vertical blank every 10 ms writes 3 or 4 of them (6 or 7),
        // so that the runs end on odd and even image columns alike.
        processor.setParameter (ids::speed, 50.0f);

        // Classic analysis spreads each tone over many rows: more of the picture to get wrong.
        processor.setParameter (ids::mode, 0.0f);

        view.setBounds (8, 8, 400, 250);
        window.addAndMakeVisible (view);

        // The pointer stays clear of the window: its cursor is no part of the picture.
        desktop::movePointer ({ 1900, 1180 });
    }

    ~SpectrogramRepaint() override
    {
        feeder.stop();
        window.removeChildComponent (&view);
    }

    ::testing::AssertionResult showAndPlay()
    {
        feeder.start();

        if (! window.waitUntilMapped())
            return ::testing::AssertionFailure() << "the window never showed";

        if (! pumpMessagesUntil ([this] { return ! processor->isDisplayInactive() && ! view.paintedAreas.empty(); }, timeoutMs))
            return ::testing::AssertionFailure() << "the view never became active";

        return ::testing::AssertionSuccess();
    }

    /** Plays for the given part of a Static sweep across the whole image. */
    void playFor (double sweeps)
    {
        const auto columns = view.getWidth() * (view.isHighResolution() ? 2 : 1);
        pumpMessages ((int) (sweeps * columns * (double) view.getSecondsPerColumn() * 1000.0));
    }

    /** Waits until the picture stands still: nothing left for the image thread to draw, and its
        last image taken and painted.
    */
    ::testing::AssertionResult waitUntilStill()
    {
        auto& analysis = processor->fftProcessor;

        if (! pumpMessagesUntil ([&] { return analysis.getNumFramesReady() == 0 && analysis.getNumSamplesReady() < analysis.getHop(); },
                                 timeoutMs))
            return ::testing::AssertionFailure() << analysis.getNumFramesReady() << " frames never drawn";

        pumpMessages (settleMs);
        return ::testing::AssertionSuccess();
    }

    /** Freezes, compares the view on screen with a whole repaint of it, and plays on. */
    ::testing::AssertionResult screenShowsWholeRepaint (const std::string& when)
    {
        processor.setParameter (ids::freeze, 1.0f);
        auto still = waitUntilStill();
        auto result = still ? screenMatchesWholeRepaint (when) : still << " (" << when << ")";
        processor.setParameter (ids::freeze, 0.0f);
        return result;
    }

    ::testing::AssertionResult screenMatchesWholeRepaint (const std::string& when)
    {
        const auto screen = desktop::captureWindow (window, view.getBounds());
        const auto whole = view.createComponentSnapshot (view.getLocalBounds());

        if (! screen.isValid())
            return ::testing::AssertionFailure() << "the screen could not be read (" << when << ")";

        auto differences = 0;
        juce::Point<int> first;

        for (int y = 0; y < whole.getHeight(); ++y)
        {
            for (int x = 0; x < whole.getWidth(); ++x)
            {
                if (screen.getPixelAt (x, y).withAlpha (1.0f) != whole.getPixelAt (x, y).withAlpha (1.0f) && differences++ == 0)
                    first = { x, y };
            }
        }

        if (differences == 0)
            return ::testing::AssertionSuccess();

        const auto saved = saveScreenshot (screen, "spectrogram-repaint-screen.png") && saveScreenshot (whole, "spectrogram-repaint-whole.png");

        return ::testing::AssertionFailure() << (saved ? "" : "(not saved) ") << when << ": " << differences << " pixels differ, the first at "
                                             << first.x << ", " << first.y << ": screen " << screen.getPixelAt (first.x, first.y).toDisplayString (false)
                                             << ", whole repaint " << whole.getPixelAt (first.x, first.y).toDisplayString (false);
    }

    ProductProcessorHarness processor;
    RecordingView view { *processor, processor->fftProcessor, processor->imageBuilder };
    TestWindow window { { 220, 160, 416, 266 } };
    AudioFeeder feeder { *processor, sampleRate, blockSize, { 1000.0, 4000.0, 9000.0, 15000.0, 20000.0 } };
};

TEST_F (SpectrogramRepaint, StaticSweepsOnScreenEqualAWholeRepaint)
{
    ASSERT_TRUE (showAndPlay());

    // Each rendering: sweeps that wrap, a new size, then new colour maps for part of a sweep
    // each, so that a column left unpainted would still show the old colours. Which columns the
    // last tick before a comparison ends on is up to the vertical blanks: the several comparisons
    // each end elsewhere.
    for (const auto highResolution : { false, true })
    {
        const std::string rendering = highResolution ? "2x: " : "1x: ";
        view.setHighResolution (highResolution);
        view.setSize (400, 250);

        playFor (1.1);
        EXPECT_TRUE (screenShowsWholeRepaint (rendering + "after sweeps"));

        view.setSize (330, 200);
        playFor (1.1);
        EXPECT_TRUE (screenShowsWholeRepaint (rendering + "after a new size"));

        for (const auto map : { 2, 5, 7 })
        {
            processor->imageBuilder.setColourMap (std::make_unique<pavo::ColourMap> (map));
            playFor (0.4);
            EXPECT_TRUE (screenShowsWholeRepaint (rendering + "after colour map " + std::to_string (map)));
        }
    }
}

TEST_F (SpectrogramRepaint, NothingIsPaintedWhileFrozen)
{
    // The host's transport stands still throughout: auto-freeze alone decides.
    processor.setTransport (false);
    ASSERT_TRUE (showAndPlay());
    playFor (0.5);

    struct Case
    {
        const char* what;
        bool freeze, autoFreeze;
    };

    const Case cases[] = {
        { "frozen", true, false },
        { "auto-frozen with the transport stopped", false, true },
    };

    for (const auto& c : cases)
    {
        processor.setParameter (ids::freeze, c.freeze ? 1.0f : 0.0f);
        processor.setParameter (ids::autoFreeze, c.autoFreeze ? 1.0f : 0.0f);
        ASSERT_TRUE (waitUntilStill()) << c.what;

        view.paintedAreas.clear();
        const auto ticks = processor->displayTick.tick.load();
        pumpMessages (1000);

        // The vertical blanks go on pacing the image thread; only the painting stops.
        EXPECT_GT (processor->displayTick.tick.load() - ticks, 20) << c.what;
        EXPECT_EQ (view.paintedAreas.size(), 0u) << c.what;

        processor.setParameter (ids::freeze, 0.0f);
        processor.setParameter (ids::autoFreeze, 0.0f);
        playFor (0.3);
    }
}

TEST_F (SpectrogramRepaint, TheCrossHairFollowsTheMouseWhileFrozen)
{
    ASSERT_TRUE (showAndPlay());
    playFor (0.5);
    processor.setParameter (ids::freeze, 1.0f);
    ASSERT_TRUE (waitUntilStill());

    view.onMouseDownOrDrag = [] (const juce::MouseEvent&, float) {};
    const auto leftButton = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const juce::Point<int> pressed { 100, 80 }, dragged { 260, 150 };

    struct Step
    {
        const char* what;
        std::function<void()> action;
    };

    const Step steps[] = {
        { "pressed", [&] { view.mouseDown (makeMouseEvent (view, pressed, pressed, leftButton)); } },
        { "dragged", [&] { view.mouseDrag (makeMouseEvent (view, pressed, dragged, leftButton)); } },
        { "released", [&] { view.mouseUp (makeMouseEvent (view, pressed, dragged)); } },
    };

    // In 2x rendering the bars are half a pixel thick, drawn between whole pixels.
    for (const auto highResolution : { false, true })
    {
        view.setHighResolution (highResolution);
        pumpMessages (settleMs);

        for (const auto& step : steps)
        {
            step.action();
            pumpMessages (settleMs);
            EXPECT_TRUE (screenMatchesWholeRepaint (std::string (highResolution ? "2x, " : "1x, ") + step.what));
        }
    }
}

TEST_F (SpectrogramRepaint, ScrollRepaintsTheWholeViewAndStaticOnlyTheWrittenColumns)
{
    ASSERT_TRUE (showAndPlay());

    for (const auto scroll : { true, false })
    {
        processor.setParameter (ids::drawMode, scroll ? 1.0f : 0.0f);
        playFor (0.3);

        view.paintedAreas.clear();
        pumpMessages (1000);
        auto areas = view.paintedAreas;
        const auto what = scroll ? "Scroll" : "Static";
        ASSERT_GT (areas.size(), 10u) << what;

        if (scroll)
        {
            for (const auto& area : areas)
                EXPECT_EQ (area, view.getLocalBounds()) << what;

            continue;
        }

        // About four columns a tick; a sweep that wraps within a tick may join its two ends.
        std::nth_element (areas.begin(), areas.begin() + (std::ptrdiff_t) areas.size() / 2, areas.end(),
                          [] (const auto& a, const auto& b) { return a.getWidth() < b.getWidth(); });
        EXPECT_LT (areas[areas.size() / 2].getWidth(), view.getWidth() / 8) << what;
    }
}

} // namespace mk::test
