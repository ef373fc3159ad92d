#include "EditorTestSupport.h"

#include <sharedKit/editor/AnimatedComponent.h>
#include <sharedKit/editor/PlatformWindowing.h>

#include <gtest/gtest.h>

// Tests that move the display's one pointer or change its active window: they never run at the
// same time as each other, and keep to a part of the screen where no other test puts windows.
namespace mk::test
{

using sharedKit::AnimatedComponent;

namespace
{
constexpr int phaseMs = 120;
} // namespace

TEST (ComponentMouseAnimator, PointerMovingOntoAChildKeepsTheHoverAndLeavingEndsIt)
{
    ScopedFrameworkLookAndFeel lookAndFeel;
    TestWindow window (pointerTestArea);
    ASSERT_TRUE (window.waitUntilMapped());
    window.toFront (true);

    AnimatedComponent<juce::Component> outer;
    juce::Component inner;
    outer.setBounds (50, 50, 200, 100);
    inner.setBounds (100, 25, 50, 50);
    outer.addAndMakeVisible (inner);
    window.addAndMakeVisible (outer);
    outer.attachAnimator (phaseMs);

    ASSERT_TRUE (movePointerTo (outer, { 10, 10 }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return outer.mouseAnimator.isHovered(); }, 2000))
        << "the pointer never reached the component";

    ASSERT_TRUE (movePointerTo (inner, { 25, 25 }));
    ASSERT_EQ (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(), &inner);
    EXPECT_TRUE (outer.mouseAnimator.isHovered());

    ASSERT_TRUE (movePointerTo (outer, { 10, 10 }));
    EXPECT_TRUE (outer.mouseAnimator.isHovered());

    ASSERT_TRUE (movePointerTo (outer, { outer.getWidth() + 20, outer.getHeight() / 2 }));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! outer.mouseAnimator.isHovered(); }, 2000));
}

TEST (PluginMoveDetector, ForegroundQueryComparesTheActiveWindowsProcessWithOurs)
{
    TestWindow ours (pointerTestArea);
    TestWindow foreign (pointerTestArea.translated (400, 0));
    ASSERT_TRUE (ours.waitUntilMapped());
    ASSERT_TRUE (foreign.waitUntilMapped());

    // Stands for another program's window: the window manager reads the owner from this property.
    const auto foreignWindowId = juce::String::toHexString ((juce::pointer_sized_int) foreign.getPeer()->getNativeHandle());
    juce::ChildProcess xprop;
    ASSERT_TRUE (xprop.start (juce::StringArray { "xprop", "-id", "0x" + foreignWindowId,
                                                  "-f", "_NET_WM_PID", "32c", "-set", "_NET_WM_PID", "1" }));
    ASSERT_TRUE (xprop.waitForProcessToFinish (5000));
    ASSERT_EQ (xprop.getExitCode(), 0u);

    foreign.toFront (true);
    EXPECT_TRUE (pumpMessagesUntil ([] { return ! sharedKit::platform::isThisProcessInForeground(); }, 3000))
        << "another process's window in front";

    ours.toFront (true);
    EXPECT_TRUE (pumpMessagesUntil ([] { return sharedKit::platform::isThisProcessInForeground(); }, 3000))
        << "our own window in front";
}

} // namespace mk::test
