/*
 * Supplies two helpers for end-to-end tests. `AudioFeeder` runs its own thread, which fills a
 * buffer with a sum of sines and calls `processBlock` at real-time pace until `stop` clears its
 * flag and joins the thread. `HostedEditorWindow` creates an instance's editor, puts it at the
 * origin of a `TestWindow`, and waits until the window is mapped. It also keeps the window the
 * editor's size through a component listener. Capturing, coordinate conversion and clicking all go
 * through the desktop functions, so they act on what the window system shows rather than on JUCE's
 * component tree.
 */
#include "HostedEditor.h"

#include "DesktopAccess.h"

#include <chrono>
#include <cmath>

namespace mk::test
{

//==============================================================================
AudioFeeder::AudioFeeder (juce::AudioProcessor& instanceToFeed, double rate, int samplesPerBlock, std::vector<double> toneFrequencies)
    : instance (instanceToFeed),
      sampleRate (rate),
      blockSize (samplesPerBlock),
      frequencies (std::move (toneFrequencies))
{
}

// Stopping here joins the thread, so it never outlives the instance reference or the frequency
// list it reads.
AudioFeeder::~AudioFeeder()
{
    stop();
}

void AudioFeeder::start()
{
    // The flag is set before the thread starts, so the loop's first test of it already sees true.
    running = true;
    thread = std::thread ([this] { run(); });
}

void AudioFeeder::stop()
{
    // The loop notices the cleared flag only after its current block and sleep, and `join` waits
    // for that.
    running = false;

    if (thread.joinable())
        thread.join();
}

void AudioFeeder::run()
{
    // The buffer has one channel per input channel of the instance, and every channel gets the
    // same sample.
    juce::AudioBuffer<float> buffer (instance.getTotalNumInputChannels(), blockSize);
    juce::MidiBuffer midi;
    // The peak of 0.5 is shared among the tones, so their sum stays within ±0.5. With no
    // frequencies, dividing by max(1, 0) avoids a division by zero and the buffer is silent.
    const auto amplitude = 0.5f / (float) std::max<size_t> (1, frequencies.size());
    // The sample position runs on across blocks, so each sine continues without a phase jump
    // between blocks.
    std::int64_t position = 0;
    auto next = std::chrono::steady_clock::now();

    while (running)
    {
        for (int i = 0; i < blockSize; ++i, ++position)
        {
            auto sample = 0.0f;

            for (const auto hz : frequencies)
                sample += amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) position / sampleRate);

            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                buffer.setSample (channel, i, sample);
        }

        instance.processBlock (buffer, midi);
        // Each deadline is one block later than the last: 256 samples at 48 kHz gives 5333 µs,
        // truncated by the cast. Sleeping until an absolute deadline keeps a late block from
        // delaying every block after it.
        next += std::chrono::microseconds ((int) (1.0e6 * blockSize / sampleRate));
        std::this_thread::sleep_until (next);
    }
}

//==============================================================================
HostedEditorWindow::HostedEditorWindow (juce::AudioPluginInstance& instance, juce::Point<int> screenPosition)
    : editor (instance.createEditorIfNeeded())
{
    // Without an editor, no window is created.
    if (editor == nullptr)
        return;

    window = std::make_unique<TestWindow> (juce::Rectangle<int> (screenPosition.x, screenPosition.y, editor->getWidth(), editor->getHeight()));
    window->addAndMakeVisible (*editor);
    // With the editor at the window's origin, its bounds are also the area of the window to
    // capture.
    editor->setTopLeftPosition (0, 0);
    // The listener lets the window follow any size the editor later gives itself.
    editor->addComponentListener (this);
    // Waits until the window is mapped, so the window system can show it before the tests read or
    // click it.
    window->waitUntilMapped();
}

HostedEditorWindow::~HostedEditorWindow()
{
    if (editor != nullptr)
        editor->removeComponentListener (this);

    if (window != nullptr && editor != nullptr)
        window->removeChildComponent (editor.get());

    // The editor is destroyed before the window. It was removed from the window and its listener
    // detached just above.
    editor = nullptr;
    window = nullptr;
}

void HostedEditorWindow::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // Only resizes are followed, because the editor stays at 0,0 inside the window.
    if (wasResized)
        window->setSize (editor->getWidth(), editor->getHeight());
}

juce::Image HostedEditorWindow::capture() const
{
    // The window is raised first so that no other window covers the area being read.
    window->toFront (false);
    return desktop::captureWindow (*window, editor->getBounds());
}

::testing::AssertionResult HostedEditorWindow::waitForSize (int width, int height, int timeoutMs) const
{
    // Pumps the message loop until the editor reaches the size or the timeout ends. On failure,
    // the message gives the size it reached.
    if (pumpMessagesUntil ([this, width, height] { return editor->getWidth() == width && editor->getHeight() == height; }, timeoutMs))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "the editor is " << editor->getWidth() << " x " << editor->getHeight();
}

juce::Point<int> HostedEditorWindow::toScreen (juce::Point<int> editorPosition) const
{
    // Adds the window system's client origin to the editor point in window coordinates. This is
    // the screen point the fake pointer needs.
    return desktop::getClientOrigin (*window) + window->getLocalPoint (editor.get(), editorPosition);
}

void HostedEditorWindow::clickAt (juce::Point<int> editorPosition, int button, int holdMs, bool raiseFirst) const
{
    if (raiseFirst)
        window->toFront (false);

    // The plug-in shows some buttons only once it has seen the pointer arrive, on its own time.
    desktop::movePointer (toScreen (editorPosition) + juce::Point<int> (1, 1));
    // The pointer first moves one pixel off the target and then onto it, so the plug-in sees real
    // motion, with time after each move to react.
    pumpMessages (150);
    desktop::movePointer (toScreen (editorPosition));
    pumpMessages (150);
    // Press, optionally hold while messages keep being handled, then release and wait a little
    // longer for the click to take effect.
    desktop::setButton (button, true);

    if (holdMs > 0)
        pumpMessages (holdMs);

    desktop::setButton (button, false);
    pumpMessages (150);
}

} // namespace mk::test
