#include "../analysis/ProductProcessorHarness.h"
#include "../support/TestEnvironment.h"

#include <pavo/ui/AudioPluginAudioProcessorEditor.h>
#include <pavo/ui/SettingsComponent.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace mk::test
{

namespace
{
constexpr int blockSize = 480;

/** Whether any slider of the component shows that text for the value: the frequency sliders of
    the settings panel show Hz at the rate they were last told.
*/
bool anySliderShows (juce::Component& component, double value, const juce::String& text)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (&component); slider != nullptr && slider->getTextFromValue (value) == text)
        return true;

    for (auto* child : component.getChildren())
        if (anySliderShows (*child, value, text))
            return true;

    return false;
}
} // namespace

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
