/*
 * Tests a detector that watches the window holding an editor and tells listeners about moves,
 * foreground changes and whether the window is on a retina display. A fake system answers the
 * detector's two queries: whether this process is in front, and the scale of the display under an
 * area. Each test steps the detector by calling timerCallback itself. moveWindowTo marks another
 * process as in front while the window settles, so the detector's own timer ticks count no moves
 * in that time. Two tests check the helper functions that decide which scales count as retina.
 */
#include "EditorTestSupport.h"

#include <sharedKit/editor/PluginMoveDetector.h>

#include <gtest/gtest.h>

namespace mk::test
{

using sharedKit::PluginMoveDetector;

namespace
{
struct RecordingListener : public PluginMoveDetector::Listener
{
    // Each callback is recorded in arrival order, so a test can compare whole sequences, and a
    // repeated report shows up as an extra element.
    void pluginWindowMoved (PluginMoveDetector&) override { ++moves; }
    void hostFocusChanged (PluginMoveDetector&, bool otherProcessInForeground) override { focusReports.push_back (otherProcessInForeground); }
    void retinaDisplayChanged (PluginMoveDetector&, bool isRetina) override { retinaReports.push_back (isRetina); }

    int moves = 0;
    std::vector<bool> focusReports;
    std::vector<bool> retinaReports;
};

// A system whose answers the test sets: which process is in front, and a desktop whose right
// part (x >= 1000) is a display of the given scale while the rest is at scale 1.
struct FakeSystem
{
    PluginMoveDetector::SystemQueries queries()
    {
        // The first lambda answers the foreground query and the second the display-scale lookup.
        // Both read the fields on every call, so the test can change them later. They capture
        // this, so the FakeSystem must outlive the detector.
        return { [this] { return inFront; },
                 [this] (juce::Rectangle<int> area) -> std::optional<double>
                 {
                     // Example: a 300-wide window at x 900 has its centre at 1050 and counts as
                     // being on the right display. At x 500 its centre is 650, which gives scale
                     // 1.
                     return area.getCentreX() >= 1000 ? rightDisplayScale : 1.0;
                 } };
    }

    bool inFront = true;
    double rightDisplayScale = 2.0;
};

// Moves the window and waits until the window manager has settled it. Meanwhile the detector's own
// timer keeps running, and the window passes through places the window manager reports late:
// another process counts as in front until then, so that only the test's own checks see moves.
void moveWindowTo (FakeSystem& system, juce::Component& window, juce::Point<int> position)
{
    // Set before the move, so ticks during settling see another process in front and report no
    // move.
    system.inFront = false;
    window.setTopLeftPosition (position);

    auto last = window.getScreenPosition();
    int unchangedChecks = 0;

    // Stops after three checks in a row, 50 ms apart, find the same position, or after at most 40
    // checks.
    for (int i = 0; i < 40 && unchangedChecks < 3; ++i)
    {
        pumpMessages (50);
        const auto now = window.getScreenPosition();
        unchangedChecks = now == last ? unchangedChecks + 1 : 0;
        last = now;
    }

    // Restored so the test's next explicit timerCallback sees the move.
    system.inFront = true;
}
} // namespace

TEST (PluginMoveDetector, EvenIntegerScalesOfAtLeastTwoAreRetina)
{
    // Only 2, 4 and 6 pass. Zero, negatives, odd integers like 3 and fractions like 1.5 or
    // 2.0000001 fail.
    const std::pair<double, bool> cases[] = {
        { 0.0, false }, { 1.0, false }, { 1.5, false }, { 2.0, true }, { 2.5, false },
        { 3.0, false }, { 4.0, true }, { 6.0, true }, { -2.0, false }, { 2.0000001, false },
    };

    for (const auto& [scale, expected] : cases)
        EXPECT_EQ (sharedKit::isEvenIntegerScale (scale), expected) << "scale " << scale;
}

TEST (PluginMoveDetector, RetinaTestCombinesDisplayScaleWithTheComponentsOwnScale)
{
    struct Case
    {
        std::optional<double> displayScale;
        float componentScale;
        bool expected;
    };

    // Per these cases, a 4x display with a 0.5 component scale is retina, and a 2x display with a
    // 1.5 component scale is not. An unknown display scale is never retina.
    const Case cases[] = {
        { 2.0, 1.0f, true },
        { 1.0, 2.0f, true },
        { 4.0, 0.5f, true },
        { 1.5, 1.0f, false },
        { 3.0, 1.0f, false },
        { 2.0, 1.5f, false },
        { std::nullopt, 2.0f, false },
    };

    for (const auto& c : cases)
    {
        juce::Component component;
        component.setBounds (0, 0, 100, 100);
        component.setTransform (juce::AffineTransform::scale (c.componentScale));

        const auto lookup = [&c] (juce::Rectangle<int>) { return c.displayScale; };
        EXPECT_EQ (sharedKit::isOnRetinaDisplay (component, lookup), c.expected)
            << "display " << c.displayScale.value_or (-1.0) << ", component " << c.componentScale;
    }
}

TEST (PluginMoveDetector, FocusChangesAreReportedOnceEach)
{
    FakeSystem system;
    juce::Component editor;
    PluginMoveDetector detector (editor, system.queries());
    EXPECT_TRUE (detector.isThisProcessInFront()) << "the first check runs in the constructor";

    RecordingListener listener;
    detector.addListener (&listener);

    system.inFront = false;
    // The listener's flag means another process is in front, so losing the front reports true and
    // getting it back reports false. A repeated tick with no change reports nothing.
    detector.timerCallback();
    detector.timerCallback();
    system.inFront = true;
    detector.timerCallback();
    detector.timerCallback();

    EXPECT_EQ (listener.focusReports, (std::vector<bool> { true, false }));
    detector.removeListener (&listener);
}

TEST (PluginMoveDetector, MovesCountOnlyWhileThisProcessIsInFront)
{
    FakeSystem system;
    system.rightDisplayScale = 1.0;
    TestWindow window ({ 100, 100, 300, 200 });
    ASSERT_TRUE (window.waitUntilMapped());

    PluginMoveDetector detector (window, system.queries());
    RecordingListener listener;
    detector.addListener (&listener);
    // This first tick may report a move because the detector sees the window for the first time.
    // The baseline is taken after it.
    detector.timerCallback();
    const auto movesBefore = listener.moves;

    detector.timerCallback();
    EXPECT_EQ (listener.moves, movesBefore) << "no move without a move";

    moveWindowTo (system, window, { 150, 130 });
    // The window has already moved, but while another process is in front the move is held back.
    // It is reported on the first tick after this process is in front again.
    system.inFront = false;
    detector.timerCallback();
    EXPECT_EQ (listener.moves, movesBefore) << "another program is in front";

    system.inFront = true;
    detector.timerCallback();
    EXPECT_EQ (listener.moves, movesBefore + 1) << "the move shows once the host is back in front";

    detector.timerCallback();
    EXPECT_EQ (listener.moves, movesBefore + 1);
    detector.removeListener (&listener);
}

TEST (PluginMoveDetector, DraggingOntoA2xDisplayReportsEveryMoveAndOneRetinaChange)
{
    FakeSystem system;
    TestWindow window ({ 100, 100, 300, 200 });
    ASSERT_TRUE (window.waitUntilMapped());

    PluginMoveDetector detector (window, system.queries());
    RecordingListener listener;
    detector.addListener (&listener);
    // addListener tells a new listener the current retina state at once.
    EXPECT_EQ (listener.retinaReports, (std::vector<bool> { false })) << "registration tells the current state";

    // Left edges are 500, 700, 900, 1100 and 1300, so the centres are 650, 850, 1050, 1250 and
    // 1450. Only the step to 900 crosses to the 2x part of the desktop, which is why there is one
    // retina change.
    for (int x = 500; x <= 1300; x += 200)
    {
        const auto movesBefore = listener.moves;
        moveWindowTo (system, window, { x, 100 });
        detector.timerCallback();
        EXPECT_EQ (listener.moves, movesBefore + 1) << "at x " << x;
    }

    EXPECT_EQ (listener.retinaReports, (std::vector<bool> { false, true }));
    EXPECT_TRUE (detector.isRetinaDisplay());

    RecordingListener lateListener;
    detector.addListener (&lateListener);
    EXPECT_EQ (lateListener.retinaReports, (std::vector<bool> { true }));

    detector.removeListener (&lateListener);
    detector.removeListener (&listener);
}

TEST (PluginMoveDetector, DisplaysAt150Or300PercentAreNotRetina)
{
    // Neither scale is an even integer, so the only retina report is the one made at registration.
    for (const auto scale : { 1.5, 3.0 })
    {
        FakeSystem system;
        system.rightDisplayScale = scale;
        TestWindow window ({ 100, 100, 300, 200 });
        ASSERT_TRUE (window.waitUntilMapped());

        PluginMoveDetector detector (window, system.queries());
        RecordingListener listener;
        detector.addListener (&listener);
        moveWindowTo (system, window, { 1300, 100 });
        detector.timerCallback();

        EXPECT_EQ (listener.retinaReports, (std::vector<bool> { false })) << "scale " << scale;
        detector.removeListener (&listener);
    }
}

TEST (PluginMoveDetector, EditorBuiltBeforeTheHostPlacesItIsWatchedInItsWindow)
{
    // Hosts construct the editor first and put it into their window afterwards: the detector must
    // then watch that window, not the editor it first found on its own.
    FakeSystem system;
    juce::Component editor;
    editor.setBounds (0, 0, 200, 100);
    PluginMoveDetector detector (editor, system.queries());
    RecordingListener listener;
    detector.addListener (&listener);
    // The editor is not in any window yet, so this tick reports no move.
    detector.timerCallback();
    EXPECT_EQ (listener.moves, 0);

    TestWindow hostWindow ({ 200, 150, 300, 200 });
    hostWindow.addAndMakeVisible (editor);
    ASSERT_TRUE (hostWindow.waitUntilMapped());
    // EXPECT_GE follows, because placing the editor in the host window may count as more than one
    // move.
    pumpMessages (100);
    detector.timerCallback();
    const auto movesOnceShown = listener.moves;
    EXPECT_GE (movesOnceShown, 1) << "the host's window was never found";

    // At x 1200 the window's centre is 1350, so it is on the 2x display, and the retina state
    // changes once.
    moveWindowTo (system, hostWindow, { 1200, 150 });
    detector.timerCallback();
    EXPECT_EQ (listener.moves, movesOnceShown + 1);
    EXPECT_EQ (listener.retinaReports, (std::vector<bool> { false, true }));

    hostWindow.removeChildComponent (&editor);
    detector.removeListener (&listener);
}

} // namespace mk::test
