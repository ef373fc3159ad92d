#pragma once

#include <sharedKit/editor/DefaultPluginLookAndFeel.h>

#include "../support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace mk::test
{

/** Holds the framework look-and-feel as JUCE's default, as an open editor does. */
using ScopedFrameworkLookAndFeel = juce::SharedResourcePointer<sharedKit::PluginEditor::DefaultPluginLookAndFeel>;

/** Where tests that move the pointer put their windows: no other test uses this part of the
    screen, so no other test's window can lie under the pointer.
*/
const juce::Rectangle<int> pointerTestArea { 100, 700, 300, 200 };

/** A real top-level window on the (virtual) desktop, managed by the window manager. */
class TestWindow : public juce::Component
{
public:
    explicit TestWindow (juce::Rectangle<int> bounds, void* nativeParent = nullptr);
    ~TestWindow() override;

    void paint (juce::Graphics& g) override;

    /** Waits until the window system has mapped the window; false on time-out. */
    bool waitUntilMapped (int timeoutMs = 3000);

private:
    JUCE_DECLARE_NON_COPYABLE (TestWindow)
};

/** A mouse event on the component, by default at its origin (the animators only count events,
    they do not read them); a drag when the pointer went down elsewhere.
*/
juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<int> downPosition = {}, juce::Point<int> position = {},
                                 juce::ModifierKeys mods = {}, int numberOfClicks = 1);

/** A mouse event at the component's origin, with the given buttons and keys held. */
inline juce::MouseEvent makeMouseEvent (juce::Component& component, juce::ModifierKeys mods, int numberOfClicks = 1)
{
    return makeMouseEvent (component, {}, {}, mods, numberOfClicks);
}

/** A press and a release at the component's origin, handed to the component itself as JUCE would
    deliver them; the release holds no buttons.
*/
inline void press (juce::Component& component, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    component.mouseDown (makeMouseEvent (component, mods));
    component.mouseUp (makeMouseEvent (component, mods.withoutMouseButtons()));
}

/** Moves the real pointer (the virtual display's) to a point of the component and lets JUCE see
    the move; false when JUCE never saw it.
*/
[[nodiscard]] bool movePointerTo (juce::Component& component, juce::Point<int> localPosition);

/** One pointer over a window, driven through the window's peer as the window system drives it:
    JUCE finds what lies under it and sends the enter, exit, move, drag, press and wheel events
    there, and sets the modifier keys as a real press does. Its events carry a clock of their own,
    on which every press comes well after the last one, so that presses never join into double
    clicks.
*/
class WindowPointer
{
public:
    using Type = juce::MouseInputSource::InputSourceType;

    explicit WindowPointer (juce::Component& window, Type type = Type::mouse);
    ~WindowPointer();

    /** Moves to a point given in a component's coordinates (it may lie outside the component and
        outside the window), holding the buttons that are down: a drag while one is.
    */
    void moveTo (juce::Component& component, juce::Point<int> localPosition);

    void press (juce::ModifierKeys buttons = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    void release();

    /** A press where the pointer is, a move by the offset in a few steps, and the release. */
    void drag (juce::Point<int> offset, juce::ModifierKeys buttons = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));

    /** A turn of the wheel where the pointer is, upwards for a positive amount. */
    void wheel (float deltaY);

private:
    void send();

    juce::Component& window;
    Type type;
    juce::Point<float> position;
    juce::ModifierKeys buttons;
    juce::int64 time;

    JUCE_DECLARE_NON_COPYABLE (WindowPointer)
};

/** The smallest rectangle of the area that holds every pixel of the image that differs from the
    background; empty when there is none.
*/
juce::Rectangle<int> findInk (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background);

/** Whether a picture shows text (anything drawn) inside an area, against the colour at the area's
    top-left corner, at the sides that the justification names, or centred where it centres:
    within a fifth of the area's height (at least 4 pixels), which the glyphs' own margins take.
*/
::testing::AssertionResult showsTextAt (const juce::Image& image, juce::Rectangle<int> area, juce::Justification justification);

/** An ARGB image of the component, drawn with its look-and-feel. */
juce::Image renderComponent (juce::Component& component);

/** Writes the image as a PNG file of that name into the artefacts folder, says where, and returns
    whether it was written.
*/
[[nodiscard]] bool saveScreenshot (const juce::Image& image, const juce::String& fileName);

/** How many pixels of the area both images cover differ between them. */
int countDifferentPixels (const juce::Image& a, const juce::Image& b);

/** Counts what reaches the host from one parameter: value changes and gesture starts and ends. */
struct HostRecord : public juce::AudioProcessorParameter::Listener
{
    explicit HostRecord (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~HostRecord() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override { ++values; }
    void parameterGestureChanged (int, bool starting) override { (starting ? gestureStarts : gestureEnds)++; }

    juce::AudioProcessorParameter& parameter;
    int values = 0, gestureStarts = 0, gestureEnds = 0;

    JUCE_DECLARE_NON_COPYABLE (HostRecord)
};

/** Stands in for the desktop's web-browser opener while it lives: an "xdg-open" found first on
    the PATH, which only records the address it was asked to open.
*/
class FakeBrowserOpener
{
public:
    FakeBrowserOpener();

    /** The addresses of the last opening, once it has happened within the time. */
    std::optional<juce::StringArray> waitForOpening (int timeoutMs);

private:
    TemporaryFolder folder;
    juce::File record;
    std::optional<ScopedEnvironmentVariable> path;

    JUCE_DECLARE_NON_COPYABLE (FakeBrowserOpener)
};

/** Stands in for the desktop's save dialog while it lives: a "zenity" found first on the PATH, as
    JUCE's native file chooser looks for it (a hosted plug-in's too: the environment is the
    process's). It records how it was started and answers with the file of the last `answer`
    call, or as a cancelled dialog.
*/
class FakeSaveDialog
{
public:
    FakeSaveDialog();

    void answer (const juce::File& file);

    /** The dialog's arguments, once it has run. */
    juce::StringArray waitForArguments (int timeoutMs = 5000);

    juce::String getWorkingFolder() const;

private:
    TemporaryFolder folder;
    std::optional<ScopedEnvironmentVariable> path;

    JUCE_DECLARE_NON_COPYABLE (FakeSaveDialog)
};

} // namespace mk::test
