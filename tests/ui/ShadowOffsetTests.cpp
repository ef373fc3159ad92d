/*
 * Checks the shadow offset that PluginLookAndFeel reports for a drawable button as pen events
 * hover, press and release it. The helper builds a window holding one icon button and sends pen
 * events straight to the window's peer. Each step of the test sends one event and then reads the
 * offset back. A left press gives (0, 0), and so does a disabled button. Right presses and
 * Ctrl+Alt presses leave the resting (1, 1).
 */
#include "../editor/EditorTestSupport.h"

#include <pavo/ui/PluginLookAndFeel.h>

#include <gtest/gtest.h>

namespace mk::test
{

using pavo::PluginLookAndFeel;

namespace
{
/** An icon button in a window, driven by a pen: a mouse source of its own, so the display's
    pointer (moved out of the way) takes no part.
*/
struct IconButtonWindow
{
    IconButtonWindow()
    {
        // Parks the display's pointer at (5, 5), outside the button's bounds, so it cannot hover
        // the button while the pen events run.
        juce::Desktop::setMousePosition ({ 5, 5 });

        juce::Path square;
        square.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
        icon.setPath (square);
        icon.setFill (juce::Colours::white);
        button.setImages (&icon);
        button.setBounds (20, 20, 60, 60);
        window.addAndMakeVisible (button);
    }

    void pen (juce::Point<int> position, juce::ModifierKeys mods)
    {
        // Set before dispatch, so code that reads the current modifiers while handling the event
        // sees the same buttons as the event carries.
        juce::ModifierKeys::currentModifiers = mods;
        window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::pen, position.toFloat(), mods,
                                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                            juce::Time::currentTimeMillis());
    }

    juce::Point<int> offset() const { return PluginLookAndFeel::getDrawableShadowOffset (button); }

    TestWindow window { pointerTestArea };
    juce::DrawablePath icon;
    juce::DrawableButton button { "icon", juce::DrawableButton::ImageFitted };
};
} // namespace

TEST (IconButtonShadow, RestsHoversAndPressesButIgnoresPressesLeftToTheHost)
{
    IconButtonWindow ui;
    ASSERT_TRUE (ui.window.waitUntilMapped());

    // (50, 50) lies within the button at (20, 20) sized 60 × 60. (5, 5) lies outside it.
    const juce::Point<int> outside { 5, 5 }, inside { 50, 50 };
    const auto left = juce::ModifierKeys::leftButtonModifier;

    // Starting outside gives the pen source a known position before the first hover.
    ui.pen (outside, {});
    EXPECT_EQ (ui.offset(), juce::Point<int> (1, 1)) << "at rest";

    ui.pen (inside, {});
    EXPECT_EQ (ui.offset(), juce::Point<int> (1, 2)) << "hovered";

    ui.pen (inside, left);
    EXPECT_EQ (ui.offset(), juce::Point<int> (0, 0)) << "pressed";

    ui.pen (inside, {});
    EXPECT_EQ (ui.offset(), juce::Point<int> (1, 2)) << "released";

    ui.pen (inside, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (ui.offset(), juce::Point<int> (1, 1)) << "a right press is the host's";
    // Each press is released before the next case, so no case starts on a button that is still
    // held.
    ui.pen (inside, {});

    ui.pen (inside, juce::ModifierKeys (left | juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier));
    EXPECT_EQ (ui.offset(), juce::Point<int> (1, 1)) << "so is a Ctrl+Alt press";
    ui.pen (inside, {});

    ui.button.setEnabled (false);
    EXPECT_EQ (ui.offset(), juce::Point<int> (0, 0)) << "disabled";
}

} // namespace mk::test
