#include "EditorTestSupport.h"

#include "../processor/TestProcessor.h"

#include <sharedKit/editor/AnimatedComponent.h>
#include <sharedKit/editor/PlatformWindowing.h>

#include <gtest/gtest.h>

#include <unistd.h>

// Tests that move the display's one pointer or change its active window: they never run at the
// same time as each other, and keep to a part of the screen where no other test puts windows.
namespace mk::test
{

using sharedKit::AnimatedComponent;

namespace
{
constexpr int phaseMs = 120;

/** Tells the window manager which process owns a window: it names the active window's owner
    from this property, as the move detector reads it.
*/
::testing::AssertionResult setOwningProcess (juce::Component& window, int processId)
{
    const auto windowId = juce::String::toHexString ((juce::pointer_sized_int) window.getPeer()->getNativeHandle());
    juce::ChildProcess xprop;

    if (! xprop.start (juce::StringArray { "xprop", "-id", "0x" + windowId, "-f", "_NET_WM_PID", "32c", "-set", "_NET_WM_PID", juce::String (processId) })
        || ! xprop.waitForProcessToFinish (5000) || xprop.getExitCode() != 0)
        return ::testing::AssertionFailure() << "xprop could not set the owner of window 0x" << windowId;

    return ::testing::AssertionSuccess();
}

/** A pop-up menu inside a component, as the editors open theirs, that knows whether it was closed. */
class OpenMenu
{
public:
    explicit OpenMenu (juce::Component& parent)
    {
        juce::PopupMenu menu;
        menu.addItem (1, "Item");
        menu.showMenuAsync (juce::PopupMenu::Options().withParentComponent (&parent).withTargetComponent (&parent),
                            [flag = closed] (int) { *flag = true; });
    }

    ~OpenMenu() { juce::PopupMenu::dismissAllActiveMenus(); }

    bool isOpen() const { return ! *closed; }

private:
    std::shared_ptr<bool> closed = std::make_shared<bool> (false);
};

/** Counts the host-window moves and focus changes that a move detector reports. */
struct DetectorRecord : public sharedKit::PluginMoveDetector::Listener
{
    void pluginWindowMoved (sharedKit::PluginMoveDetector&) override { ++moves; }
    void hostFocusChanged (sharedKit::PluginMoveDetector&, bool) override { ++focusChanges; }
    void retinaDisplayChanged (sharedKit::PluginMoveDetector&, bool) override {}

    int moves = 0, focusChanges = 0;
};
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

    // Stands for another program's window.
    ASSERT_TRUE (setOwningProcess (foreign, 1));

    foreign.toFront (true);
    EXPECT_TRUE (pumpMessagesUntil ([] { return ! sharedKit::platform::isThisProcessInForeground(); }, 3000))
        << "another process's window in front";

    ours.toFront (true);
    EXPECT_TRUE (pumpMessagesUntil ([] { return sharedKit::platform::isThisProcessInForeground(); }, 3000))
        << "our own window in front";
}

TEST (PluginEditor, OpenMenusCloseWhenTheHostWindowMovesOrAnotherProgramComesToTheFront)
{
    sharedKit::PluginGlobalSettings settings;
    settings.getSettings().setProperty (sharedKit::PluginGlobalSettings::checkForUpdates, "0", nullptr);
    TestProcessor processor;
    std::unique_ptr<TestEditor> editor (dynamic_cast<TestEditor*> (processor.createEditor()));
    ASSERT_NE (editor, nullptr);

    TestWindow host (pointerTestArea);
    host.addAndMakeVisible (*editor);
    ASSERT_TRUE (host.waitUntilMapped());
    host.toFront (true);

    auto& detector = *editor->moveDetector;
    DetectorRecord record;
    detector.addListener (&record);

    // Until the window manager has settled the window, the detector sees it move: settled is a
    // few of the detector's checks without a move.
    const auto waitUntilSettled = [&]
    {
        auto moves = record.moves;
        auto lastMoveMs = juce::Time::getMillisecondCounter();

        return pumpMessagesUntil ([&]
                                  {
                                      const auto now = juce::Time::getMillisecondCounter();

                                      if (record.moves != moves)
                                      {
                                          moves = record.moves;
                                          lastMoveMs = now;
                                      }

                                      return detector.isThisProcessInFront() && now - lastMoveMs >= 300;
                                  },
                                  5000);
    };

    ASSERT_TRUE (waitUntilSettled());

    {
        OpenMenu menu (*editor);
        ASSERT_TRUE (menu.isOpen());
        host.setTopLeftPosition (host.getPosition() + juce::Point<int> (30, 0));
        EXPECT_TRUE (pumpMessagesUntil ([&] { return ! menu.isOpen(); }, 3000)) << "the host window moved";
    }

    ASSERT_TRUE (waitUntilSettled());

    {
        OpenMenu menu (*editor);
        ASSERT_TRUE (setOwningProcess (host, 1));
        EXPECT_TRUE (pumpMessagesUntil ([&] { return ! menu.isOpen(); }, 3000)) << "another program came to the front";
    }

    {
        OpenMenu menu (*editor);
        const auto focusChanges = record.focusChanges;
        ASSERT_TRUE (setOwningProcess (host, (int) ::getpid()));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return record.focusChanges > focusChanges; }, 3000));
        // A closed menu says so on the message loop.
        pumpMessages (200);
        EXPECT_TRUE (menu.isOpen()) << "the host came back to the front";
    }

    detector.removeListener (&record);
    host.removeChildComponent (editor.get());
}

} // namespace mk::test
