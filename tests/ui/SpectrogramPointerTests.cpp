#include "../analysis/ProductProcessorHarness.h"
#include "../editor/EditorTestSupport.h"

#include <pavo/ui/SpectrogramComponent.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

// The spectrogram view's pointer rules, through pointers that the window system moves over a real
// window: what reaches the read-out, and when.
namespace mk::test
{

using pavo::SpectrogramComponent;
using Mods = juce::ModifierKeys;

namespace
{
/** The view in a window of its own, a margin of window around it, every read-out call written
    down as "kind x,y" in the view's coordinates.
*/
struct ViewInWindow
{
    ViewInWindow()
    {
        // The display's own pointer stays out of the way: only the test's pointers move here.
        juce::Desktop::setMousePosition ({ 5, 5 });
        processor.prepare (juce::AudioChannelSet::stereo(), 48000.0, 480);

        view.onMouseMove = [this] (const juce::MouseEvent& e, float hz) { record ("move", e, hz); };
        view.onMouseDownOrDrag = [this] (const juce::MouseEvent& e, float hz) { record (e.mouseWasDraggedSinceMouseDown() ? "drag" : "down", e, hz); };
        view.onMouseUp = [this] (const juce::MouseEvent& e) { record ("up", e); };
        view.onMouseEnter = [this] (const juce::MouseEvent&) { calls.add ("enter"); };
        view.onMouseExit = [this] (const juce::MouseEvent&) { calls.add ("exit"); };

        view.setBounds (50, 50, 200, 100);
        window.addAndMakeVisible (view);
    }

    ~ViewInWindow() { window.removeChildComponent (&view); }

    void record (const char* kind, const juce::MouseEvent& e, std::optional<float> hz = {})
    {
        calls.add (juce::String (kind) + " " + juce::String (e.position.x) + "," + juce::String (e.position.y));

        // The frequency is the one at the pointer's height, held inside the view.
        if (hz.has_value())
        {
            const auto height = (float) view.getHeight();
            EXPECT_FLOAT_EQ (*hz, processor->imageBuilder.getFrequencyForPosition (1.0f - std::clamp (e.position.y + 0.5f, 0.0f, height) / height)) << calls.joinIntoString (", ");
        }
    }

    /** The calls since the last time asked, separated by "; ". */
    juce::String takeCalls()
    {
        const auto taken = calls.joinIntoString ("; ");
        calls.clear();
        return taken;
    }

    ProductProcessorHarness processor;
    SpectrogramComponent view { *processor, processor->fftProcessor, processor->imageBuilder };
    TestWindow window { pointerTestArea };
    juce::StringArray calls;
};
} // namespace

TEST (SpectrogramViewPointer, ReadoutFollowsPressedDragsHeldInsideAndIgnoresTheRightButton)
{
    ViewInWindow ui;
    ASSERT_TRUE (ui.window.waitUntilMapped());
    auto& view = ui.view;
    auto& window = ui.window;

    WindowPointer mouse (window);
    WindowPointer pen (window, WindowPointer::Type::pen);

    struct Step
    {
        const char* what;
        std::function<void()> act;
        const char* expected;
    };

    const Step steps[] = {
        { "hovering", [&] { mouse.moveTo (view, { 20, 30 }); }, "enter; move 20,30" },
        { "a press", [&] { mouse.press(); }, "down 20,30" },
        { "a drag", [&] { mouse.moveTo (view, { 60, 40 }); }, "drag 60,40" },
        // x is held inside the view, y is passed on as it came.
        { "dragging out to the right and above", [&] { mouse.moveTo (view, { 230, -20 }); }, "drag 200,-20" },
        { "dragging out to the left and below", [&] { mouse.moveTo (view, { -30, 120 }); }, "drag 0,120" },
        { "dragging out of the window", [&] { mouse.moveTo (window, { -40, 100 }); }, "drag 0,50" },
        { "releasing outside", [&] { mouse.release(); }, "up 0,50; exit" },

        { "coming back", [&] { mouse.moveTo (view, { 100, 50 }); }, "enter; move 100,50" },
        { "a right press", [&] { mouse.press (Mods (Mods::rightButtonModifier)); }, "" },
        { "moving with the right button down", [&] { mouse.moveTo (view, { 150, 60 }); }, "" },
        { "releasing the right button", [&] { mouse.release(); }, "up 150,60" },

        { "a pen hovering too", [&] { pen.moveTo (view, { 120, 70 }); }, "enter; move 120,70" },
        { "the mouse leaving while the pen hovers", [&] { mouse.moveTo (window, { 10, 10 }); }, "" },
        { "the pen leaving last", [&] { pen.moveTo (window, { 290, 190 }); }, "exit" },
    };

    for (const auto& step : steps)
    {
        step.act();
        EXPECT_EQ (ui.takeCalls(), juce::String (step.expected)) << step.what;
    }
}

TEST (SpectrogramViewPointer, MovesMarkedAsDraggedOrHoldingTheRightButtonAreIgnored)
{
    // JUCE itself never sends such a move (a pointer with a button down drags): only a host or a
    // platform layer of its own could.
    ViewInWindow ui;
    auto& view = ui.view;
    const juce::Point<int> at { 40, 40 };

    view.mouseMove (makeMouseEvent (view, at + juce::Point<int> (30, 0), at));
    view.mouseMove (makeMouseEvent (view, at, at, Mods (Mods::rightButtonModifier)));
    EXPECT_EQ (ui.takeCalls(), juce::String());

    view.mouseMove (makeMouseEvent (view, at, at));
    EXPECT_EQ (ui.takeCalls(), juce::String ("move 40,40"));
}

} // namespace mk::test
