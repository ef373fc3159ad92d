#include "../analysis/ProductProcessorHarness.h"
#include "../editor/EditorTestSupport.h"
#include "../support/TestEnvironment.h"

#include <pavo/ui/AudioPluginAudioProcessorEditor.h>
#include <pavo/ui/SettingsComponent.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

namespace mk::test
{

namespace
{
constexpr int blockSize = 480;

// Enough for the window manager, the visibility observer and, under the sanitizers, the first
// frames of the picture.
constexpr int showTimeoutMs = isSanitizedBuild ? 10000 : 3000;

/** What every slider of the component shows for the value, depth first: the frequency sliders of
    the settings panel show Hz at the rate they were last told.
*/
juce::StringArray getSliderTexts (juce::Component& component, double value)
{
    juce::StringArray texts;

    if (auto* slider = dynamic_cast<juce::Slider*> (&component))
        texts.add (slider->getTextFromValue (value));

    for (auto* child : component.getChildren())
        texts.addArray (getSliderTexts (*child, value));

    return texts;
}

bool anySliderShows (juce::Component& component, double value, const juce::String& text)
{
    return getSliderTexts (component, value).contains (text);
}

juce::String hertz (double frequency)
{
    return juce::String (juce::roundToInt (frequency));
}

/** The rates and ranges every part of an open editor shows, and the picture's analysis uses: the
    analysis thread's rate, the view's column length in samples, the range of the ruler's and the
    keyboard's scale, the ruler's top label, whether the keyboard has keys, and the Hz texts of the
    settings panel's frequency sliders at 100 % (of the Nyquist frequency).
*/
juce::String describeRates (pavo::AudioPluginAudioProcessor& processor, pavo::AudioPluginAudioProcessorEditor& editor)
{
    auto& container = editor.getMainComponent().getContainer();
    const auto& ticks = container.getRuler().getTicks();
    juce::StringArray hertzTexts;

    for (const auto& text : getSliderTexts (editor.getMainComponent().getSettingsPanel(), 100.0))
        if (text.endsWith (" Hz"))
            hertzTexts.addIfNotAlreadyThere (text);

    return "analysis at " + hertz (processor.fftProcessor.getSampleRate())
           + ", columns of " + juce::String (container.getSpectrogram().getSamplesPerColumn()) + " samples"
           + ", scales up to " + hertz (container.getFrequencyScale().getMaxFrequency())
           + ", ruler up to " + (ticks.empty() ? juce::String ("nothing") : hertz (ticks.back()))
           + ", keyboard " + (container.getKeyboard().getKeys().empty() ? "empty" : "with keys")
           + ", sliders up to " + (hertzTexts.isEmpty() ? juce::String ("no Hz text") : hertzTexts.joinIntoString (" / "));
}

/** What describeRates says of an editor that shows the rate everywhere. */
juce::String expectedRates (double rate, pavo::AudioPluginAudioProcessorEditor& editor)
{
    const auto& view = editor.getMainComponent().getContainer().getSpectrogram();

    return "analysis at " + hertz (rate)
           + ", columns of " + juce::String (juce::roundToInt ((double) view.getSecondsPerColumn() * rate)) + " samples"
           + ", scales up to " + hertz (rate / 2.0)
           + ", ruler up to " + hertz (rate / 2.0)
           + ", keyboard with keys"
           + ", sliders up to " + hertz (rate / 2.0) + " Hz";
}

/** The top of the range the mouse read-out reads frequencies from: the picture's own. */
juce::String describeReadout (pavo::AudioPluginAudioProcessor& processor)
{
    return "read-out up to " + hertz (processor.imageBuilder.getFrequencyForPosition (1.0f));
}

/** The product editor in a window of its own, as a host shows it, and a host's audio blocks (of
    silence: the picture's range is set by every frame, whatever it holds).
*/
struct ShownEditor
{
    explicit ShownEditor (ProductProcessorHarness& p)
        : processor (p),
          editor (dynamic_cast<pavo::AudioPluginAudioProcessorEditor*> (p->createEditor()))
    {
        processor.setTransport (true); // not auto-frozen: the picture is made
        block.clear();

        if (editor == nullptr)
            return;

        const auto position = juce::Point<int> (300, 100);
        window = std::make_unique<TestWindow> (juce::Rectangle<int> (position, position + juce::Point<int> (editor->getWidth(), editor->getHeight())));
        window->addAndMakeVisible (*editor);
    }

    ~ShownEditor()
    {
        window = nullptr;
        editor = nullptr;
    }

    bool isShowing() { return window != nullptr && window->waitUntilMapped() && pumpMessagesUntil ([this] { return ! processor->isDisplayInactive(); }, showTimeoutMs); }

    /** Plays blocks while the message thread runs, until the editor and the read-out show the rate. */
    bool waitUntilEverythingShows (double rate)
    {
        const auto expected = expectedRates (rate, *editor);
        const auto expectedReadout = "read-out up to " + hertz (rate / 2.0);

        return pumpMessagesUntil ([&]
                                  {
                                      processor.process (block);
                                      return describeRates (*processor, *editor) == expected && describeReadout (*processor) == expectedReadout;
                                  },
                                  showTimeoutMs);
    }

    /** Plays blocks for a few of the settings panel's polls: time for anything to change. */
    void playForAWhile()
    {
        const auto end = juce::Time::getMillisecondCounter() + 3 * pavo::SettingsComponent::sampleRatePollIntervalMs;

        while (juce::Time::getMillisecondCounter() < end)
        {
            processor.process (block);
            pumpMessages (5);
        }
    }

    ProductProcessorHarness& processor;
    std::unique_ptr<pavo::AudioPluginAudioProcessorEditor> editor;
    std::unique_ptr<TestWindow> window;
    juce::AudioBuffer<float> block { 2, blockSize };
};
} // namespace

// A host may open the window before it first prepares (a session loaded with the plug-in switched
// off, or a window opened before processing starts). The analysis then works at its own rate until
// the host prepares at a usable one, and the ruler, the keyboard, the read-out and the sliders'
// texts show that rate all along, never an empty range.
TEST (PreparingThread, AnEditorOpenedBeforeTheFirstPrepareShowsTheAnalysisRateUntilAUsableRateIsPrepared)
{
    ProductProcessorHarness processor;
    ShownEditor shown (processor);
    ASSERT_NE (shown.editor, nullptr);
    ASSERT_TRUE (shown.isShowing());
    auto& editor = *shown.editor;

    // Nothing is analysed before the host prepares: the read-out keeps the picture's first range.
    const auto analysisRate = processor->fftProcessor.getSampleRate();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return describeRates (*processor, editor) == expectedRates (analysisRate, editor); }, showTimeoutMs));
    EXPECT_EQ (describeRates (*processor, editor), expectedRates (analysisRate, editor)) << "before the first prepare";

    const double unusableRates[] { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN() };

    for (const auto rate : unusableRates)
    {
        processor->prepareToPlay (rate, blockSize);
        shown.playForAWhile();
        EXPECT_EQ (describeRates (*processor, editor), expectedRates (analysisRate, editor)) << "a prepare at " << rate << " before the first usable one";
    }

    // A usable rate, from the host's thread, moves everything, the picture included.
    std::thread host ([&]
    {
        processor->setRateAndBufferSizeDetails (96000.0, blockSize);
        processor->prepareToPlay (96000.0, blockSize);
    });
    host.join();
    EXPECT_TRUE (shown.waitUntilEverythingShows (96000.0));
    EXPECT_EQ (describeRates (*processor, editor), expectedRates (96000.0, editor));
    EXPECT_EQ (describeReadout (*processor), "read-out up to 48000");

    for (const auto rate : unusableRates)
    {
        processor->prepareToPlay (rate, blockSize);
        shown.playForAWhile();
        EXPECT_EQ (describeRates (*processor, editor), expectedRates (96000.0, editor)) << "a prepare at " << rate << " after 96 kHz";
        EXPECT_EQ (describeReadout (*processor), "read-out up to 48000") << "a prepare at " << rate << " after 96 kHz";
    }
}

namespace
{
/** The analyser's processor, prepared by a host's thread at the one moment of its editor's
    construction that the test chooses: when the about panel, built after the spectrogram
    container has read the rate and before the main component takes the processor's rate
    callback, asks for the release year.
*/
class ProcessorPreparedWhileItsEditorIsBuilt : public pavo::AudioPluginAudioProcessor
{
public:
    int getReleaseYear() const override
    {
        if (rateToPrepare > 0.0)
        {
            const auto rate = std::exchange (rateToPrepare, 0.0);
            wasInsideTheEditorsConstruction = ! onSampleRateChanged;

            auto* self = const_cast<ProcessorPreparedWhileItsEditorIsBuilt*> (this);
            std::thread host ([self, rate]
            {
                self->setRateAndBufferSizeDetails (rate, test::blockSize);
                self->prepareToPlay (rate, test::blockSize);
            });
            host.join();
        }

        return AudioPluginAudioProcessor::getReleaseYear();
    }

    mutable double rateToPrepare = 0.0;
    mutable bool wasInsideTheEditorsConstruction = false;
};
} // namespace

// The container reads the rate when it is built, and the main component takes the processor's
// rate callback later: a rate prepared in between tells nobody but the analysis, which then
// works at another rate than the ruler and the keyboard show, until the next rate change.
TEST (PreparingThread, ARatePreparedWhileTheEditorIsBuiltReachesTheRulerTheKeyboardAndTheReadout)
{
    auto* made = new ProcessorPreparedWhileItsEditorIsBuilt();
    ProductProcessorHarness processor { std::unique_ptr<pavo::AudioPluginAudioProcessor> (made) };
    processor.prepare (juce::AudioChannelSet::stereo(), 48000.0, blockSize);

    made->rateToPrepare = 96000.0;
    ShownEditor shown (processor);
    ASSERT_NE (shown.editor, nullptr);
    ASSERT_EQ (made->rateToPrepare, 0.0) << "the editor's construction asked for the release year";
    ASSERT_TRUE (made->wasInsideTheEditorsConstruction) << "the rate callback was already in place: the moment is not the one this test means";
    ASSERT_EQ (processor->fftProcessor.getSampleRate(), 96000.0);

    ASSERT_TRUE (shown.isShowing());
    EXPECT_TRUE (shown.waitUntilEverythingShows (96000.0));
    EXPECT_EQ (describeRates (*processor, *shown.editor), expectedRates (96000.0, *shown.editor));
    EXPECT_EQ (describeReadout (*processor), "read-out up to 48000");
}

// A host prepares on a thread of its own, as JUCE's wrappers do (the rate, then the prepare), while
// windows open and the settings panel polls. The message thread reads only the rate the processor
// publishes for it: the thread check reports any read of the rate the host's thread writes.
TEST (PreparingThread, WindowsOpenedAndPolledMeanwhileFollowTheRatePreparedLast)
{
    // A rate every few polls: each new rate also costs the message thread a new range of the
    // scales, which a host preparing without pause would keep it busy with.
    constexpr int numPrepares = 24;
    constexpr auto pause = std::chrono::milliseconds (pavo::SettingsComponent::sampleRatePollIntervalMs / 4);

    ProductProcessorHarness processor;
    processor.prepare (juce::AudioChannelSet::stereo(), 48000.0, blockSize);

    std::atomic<bool> prepared { false };

    std::thread host ([&]
    {
        for (int i = 0; i < numPrepares; ++i)
        {
            const auto rate = i == numPrepares - 1 ? 96000.0 : i % 2 == 0 ? 44100.0 : 88200.0;
            processor->setRateAndBufferSizeDetails (rate, blockSize);
            processor->prepareToPlay (rate, blockSize);
            std::this_thread::sleep_for (pause);
        }

        prepared = true;
    });

    // Windows come and go meanwhile, each building its container and polling with its panel.
    std::unique_ptr<pavo::AudioPluginAudioProcessorEditor> editor;

    while (! prepared.load())
    {
        editor.reset (dynamic_cast<pavo::AudioPluginAudioProcessorEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
        pumpMessages (2 * pavo::SettingsComponent::sampleRatePollIntervalMs);
    }

    host.join();

    // The panel of the open window follows within a poll; a window opened now starts there.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return anySliderShows (editor->getMainComponent().getSettingsPanel(), 100.0, "48000 Hz"); }, 2000));

    editor.reset (dynamic_cast<pavo::AudioPluginAudioProcessorEditor*> (processor->createEditor()));
    EXPECT_EQ (editor->getMainComponent().getContainer().sampleRate, 96000.0f);
    editor = nullptr;
    pumpMessages (50);
}

} // namespace mk::test
