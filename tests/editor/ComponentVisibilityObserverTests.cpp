#include "EditorTestSupport.h"

#include <sharedKit/editor/ComponentVisibilityObserver.h>

#include <gtest/gtest.h>

namespace mk::test
{

using sharedKit::GuiUtils::ComponentVisibilityObserver;

namespace
{
// Enough for a few 40 ms polls and the window manager's reaction.
constexpr int reportTimeoutMs = 3000;

struct Reports
{
    explicit Reports (ComponentVisibilityObserver& observer)
    {
        observer.onVisibilityChanged = [this] (bool visible) { values.push_back (visible); };
    }

    bool waitFor (std::vector<bool> expected)
    {
        return pumpMessagesUntil ([&] { return values == expected; }, reportTimeoutMs);
    }

    // Hiding or showing a whole window is seen both by the component watch and by the window
    // poll, which may report the same value twice: only the settled last report counts.
    bool settlesOn (bool expected)
    {
        const auto seen = pumpMessagesUntil ([&] { return ! values.empty() && values.back() == expected; }, reportTimeoutMs);
        pumpMessages (150);
        return seen && values.back() == expected;
    }

    std::vector<bool> values;
};

struct WindowWithContent
{
    WindowWithContent()
    {
        content.setBounds (10, 10, 100, 100);
        window.addAndMakeVisible (content);
    }

    TestWindow window { { 200, 200, 300, 200 } };
    juce::Component content;
};
} // namespace

TEST (ComponentVisibilityObserver, FollowsComponentAndWindowThroughShowHideMinimiseAndRestore)
{
    WindowWithContent ui;
    ComponentVisibilityObserver observer (ui.content);
    Reports reports (observer);

    ASSERT_TRUE (reports.waitFor ({ true })) << "no report once the window showed";

    ui.content.setVisible (false);
    EXPECT_EQ (reports.values, (std::vector<bool> { true, false })) << "hiding reports at once";

    ui.content.setVisible (true);
    EXPECT_EQ (reports.values, (std::vector<bool> { true, false, true }));

    ui.window.getPeer()->setMinimised (true);
    ASSERT_TRUE (reports.settlesOn (false)) << "minimising was not seen";

    ui.window.getPeer()->setMinimised (false);
    ASSERT_TRUE (reports.settlesOn (true)) << "restoring was not seen";

    ui.window.setVisible (false);
    ASSERT_TRUE (reports.settlesOn (false)) << "hiding the window was not seen";

    ui.window.setVisible (true);
    ASSERT_TRUE (reports.settlesOn (true)) << "showing it again was not seen";
}

TEST (ComponentVisibilityObserver, EmbeddedWindowIsOffScreenWhileItsHostWindowIsMinimised)
{
    // A host holds the editor's native window inside its own; minimising the host tells the
    // embedded window nothing.
    TestWindow host ({ 200, 200, 400, 300 });
    ASSERT_TRUE (host.waitUntilMapped());

    TestWindow editor ({ 0, 0, 200, 150 }, host.getPeer()->getNativeHandle());
    ComponentVisibilityObserver observer (editor);
    Reports reports (observer);
    ASSERT_TRUE (reports.waitFor ({ true }));

    host.getPeer()->setMinimised (true);
    ASSERT_TRUE (reports.settlesOn (false));
    EXPECT_TRUE (editor.isShowing()) << "JUCE alone cannot see this";

    host.getPeer()->setMinimised (false);
    EXPECT_TRUE (reports.settlesOn (true));
}

TEST (ComponentVisibilityObserver, ReportsNothingAtConstructionNorForMovesOrResizes)
{
    WindowWithContent ui;
    ASSERT_TRUE (ui.window.waitUntilMapped());

    ComponentVisibilityObserver observer (ui.content);
    Reports reports (observer);
    EXPECT_TRUE (reports.values.empty());
    ASSERT_TRUE (reports.waitFor ({ true }));

    ui.content.setBounds (20, 30, 50, 60);
    ui.window.setTopLeftPosition (250, 240);
    pumpMessages (200);
    EXPECT_EQ (reports.values, (std::vector<bool> { true }));
}

TEST (ComponentVisibilityObserver, ChangesWithoutCallbackAreRecordedButNotReported)
{
    WindowWithContent ui;
    ComponentVisibilityObserver observer (ui.content);
    ASSERT_TRUE (ui.window.waitUntilMapped());
    pumpMessages (200);

    // The window already showed, so only the hiding is news to a callback set now.
    Reports reports (observer);
    ui.content.setVisible (false);
    EXPECT_EQ (reports.values, (std::vector<bool> { false }));
}

TEST (ComponentVisibilityObserver, DeletedComponentReportsFalseOnceThenNothing)
{
    WindowWithContent ui;
    auto doomed = std::make_unique<juce::Component>();
    doomed->setBounds (0, 0, 20, 20);
    ui.window.addAndMakeVisible (*doomed);

    ComponentVisibilityObserver observer (*doomed);
    Reports reports (observer);
    ASSERT_TRUE (reports.waitFor ({ true }));

    doomed.reset();
    ASSERT_TRUE (reports.waitFor ({ true, false }));
    pumpMessages (200);
    EXPECT_EQ (reports.values, (std::vector<bool> { true, false }));
}

TEST (ComponentVisibilityObserver, SameValueMayBeReportedTwiceInARow)
{
    // Minimising is seen by the window poll and, depending on the window system, by the component
    // watch as well; hiding the component while minimised is seen by the watch. Either way false
    // is reported more than once, and never true while the window is minimised.
    WindowWithContent ui;
    ComponentVisibilityObserver observer (ui.content);
    Reports reports (observer);
    ASSERT_TRUE (reports.waitFor ({ true }));

    ui.window.getPeer()->setMinimised (true);
    ASSERT_TRUE (reports.settlesOn (false));
    ui.content.setVisible (false);
    pumpMessages (150);

    ASSERT_GE (reports.values.size(), 3u);
    EXPECT_TRUE (std::all_of (reports.values.begin() + 1, reports.values.end(), [] (bool visible) { return ! visible; }));
}

} // namespace mk::test
