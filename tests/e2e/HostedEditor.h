#pragma once

#include "../editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace mk::test
{

/** Plays a sum of sines into a processor (a hosted instance or the product's own) from a thread of
    its own, in real time, as a host's audio thread does.
*/
class AudioFeeder
{
public:
    AudioFeeder (juce::AudioProcessor& processor, double sampleRate, int blockSize, std::vector<double> frequencies);
    ~AudioFeeder();

    void start();
    void stop();

private:
    void run();

    juce::AudioProcessor& instance;
    const double sampleRate;
    const int blockSize;
    const std::vector<double> frequencies;
    std::thread thread;
    std::atomic<bool> running { false };
};

/** A hosted instance's editor in a real top-level window, which follows the editor's size as a
    host's window does when the plug-in resizes itself.
*/
class HostedEditorWindow : private juce::ComponentListener
{
public:
    HostedEditorWindow (juce::AudioPluginInstance& instance, juce::Point<int> screenPosition);
    ~HostedEditorWindow() override;

    /** The host's component that holds the plug-in's own window. */
    juce::AudioProcessorEditor& getEditor() const noexcept { return *editor; }
    TestWindow& getWindow() const noexcept { return *window; }

    /** The plug-in's window as it shows on screen; null while it cannot be read. */
    juce::Image capture() const;

    /** Waits until the plug-in has reached the size (it resizes the host's component itself). */
    ::testing::AssertionResult waitForSize (int width, int height, int timeoutMs = 3000) const;

    /** A point of the plug-in's window on the screen. */
    juce::Point<int> toScreen (juce::Point<int> editorPosition) const;

    /** The real pointer moves there and the button goes down and up, held down for a while by
        default: a menu looks at the buttons only now and then, when its thread gets to
        it, and misses a click that falls between two looks. A menu opened by the press takes a
        release that comes later than a quarter of a second as a choice, so a press that opens
        one is better let go at once (a hold of 0). The window comes to the front first, unless
        the click goes to a menu that is open: raising the window moves the keyboard focus away
        from the plug-in, and a plug-in that no longer has the focus closes its menus.
    */
    void clickAt (juce::Point<int> editorPosition, int button = 1, int holdMs = 800, bool raiseFirst = true) const;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<TestWindow> window;
};

} // namespace mk::test
