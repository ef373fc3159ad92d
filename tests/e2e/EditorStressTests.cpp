#include "../analysis/ProductProcessorHarness.h"
#include "HostedEditor.h"
#include "PluginHost.h"

#include <pavo/analysis/AudioPluginAudioProcessor.h>

#include <gtest/gtest.h>

#include <iostream>

namespace mk::test
{

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int openings = 50;

// The product's own editor only adds the flag check after each closing: fewer rounds do.
constexpr int inProcessOpenings = 20;

// Long enough for the window to show and the display pipeline to start now and then, short
// enough that closing often catches it half-way.
constexpr int openMs = 30;

const juce::Point<int> windowPosition { 100, 100 };

/** Opening after opening while the audio runs and parameters change: a fixed number of cycles. */
class EditorStress : public ::testing::Test
{
protected:
    /** Every automatable parameter but "freeze", which would stop the picture for good, to a
        random value, as a host's automation does from the message thread.
    */
    void changeSomeParameters (juce::AudioProcessor& processor)
    {
        const auto parameters = processor.getParameters();

        for (int i = 0; i < 3; ++i)
        {
            auto* parameter = parameters[random.nextInt (parameters.size())];

            if (parameter->isAutomatable() && parameter->getName (64) != "Freeze")
                parameter->setValueNotifyingHost (random.nextFloat());
        }
    }

    const juce::int64 seed = getRandomSeed();
    juce::Random random { seed };
};
} // namespace

// The rounds below run in a process of their own: JUCE's leak detector (on in debug builds) and the
// address checker report only when a process ends, the bundle's copy of JUCE when it is unloaded.
TEST (EditorStressRounds, EndWithoutCrashOrLeak)
{
    juce::ChildProcess rounds;
    const juce::StringArray command { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                      "--gtest_also_run_disabled_tests", "--gtest_filter=EditorStress.DISABLED_*" };
    ASSERT_TRUE (rounds.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));

    const auto output = rounds.readAllProcessOutput();
    std::cout << output << std::endl;
    EXPECT_TRUE (rounds.waitForProcessToFinish (60000));
    EXPECT_EQ (rounds.getExitCode(), 0u);
    EXPECT_TRUE (output.contains ("[  PASSED  ] 2 tests."));
    EXPECT_FALSE (output.contains ("Leaked objects detected"));
}

// The bundle's editor in the host's window, fifty times over.
TEST_F (EditorStress, DISABLED_HostedEditorOpensAndClosesWhileAudioRunsAndParametersChange)
{
    SCOPED_TRACE ("seed " + std::to_string (seed));
    PluginHost host;
    auto instance = host.createInstance (sampleRate, blockSize);
    ASSERT_NE (instance, nullptr) << host.getLastError();
    instance->prepareToPlay (sampleRate, blockSize);

    AudioFeeder feeder (*instance, sampleRate, blockSize, { 1000.0 });
    feeder.start();

    for (int i = 0; i < openings; ++i)
    {
        HostedEditorWindow window (*instance, windowPosition);
        ASSERT_NE (&window.getEditor(), nullptr);
        changeSomeParameters (*instance);
        pumpMessages (random.nextInt (openMs));
    }

    feeder.stop();

    // Still alive and passing audio through.
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    buffer.setSample (0, 10, 0.5f);
    juce::MidiBuffer midi;
    instance->processBlock (buffer, midi);
    EXPECT_EQ (buffer.getSample (0, 10), 0.5f);
    instance->releaseResources();
}

// The product's own editor, where the display flag can be read: it ends set after every closing.
TEST_F (EditorStress, DISABLED_EditorLeavesTheDisplayInactiveAfterEveryClosing)
{
    SCOPED_TRACE ("seed " + std::to_string (seed));
    ProductProcessorHarness processor;
    processor.prepare (juce::AudioChannelSet::stereo(), sampleRate, blockSize);

    AudioFeeder feeder (*processor, sampleRate, blockSize, { 1000.0 });
    feeder.start();
    auto everActive = false;

    for (int i = 0; i < inProcessOpenings; ++i)
    {
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
            TestWindow window ({ windowPosition.x, windowPosition.y, editor->getWidth(), editor->getHeight() });
            window.addAndMakeVisible (*editor);
            changeSomeParameters (*processor);
            // Now and then the display pipeline surely starts before the editor goes.
            pumpMessagesUntil ([&] { return ! processor->isDisplayInactive(); }, i % 5 == 0 ? 3000 : random.nextInt (openMs) + 1);
            everActive = everActive || ! processor->isDisplayInactive();
            window.removeChildComponent (editor.get());
        }

        ASSERT_TRUE (processor->isDisplayInactive()) << "after closing " << i + 1;
        ASSERT_FALSE (processor->imageBuilder.isThreadRunning()) << "after closing " << i + 1;
    }

    feeder.stop();
    EXPECT_TRUE (everActive);
}

} // namespace mk::test
