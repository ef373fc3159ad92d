/*
 * Tests how the plugin editor chooses, limits and remembers its size, how it shows a change-log
 * overlay, and how it maps a component to a parameter index. Each case builds a fixture that
 * clears the global settings, creates the editor through the processor and, when needed, puts it
 * into a real window. The editor's display lookup can be replaced, so fitting to a screen can be
 * tested against fixed user areas. Sizes are checked in three places: on the editor, in the
 * processor's last-editor fields, and in the global default width and height settings.
 */
#include "EditorTestSupport.h"

#include "../processor/TestProcessor.h"

#include <sharedKit/editor/LookAndFeel.h>

#include <gtest/gtest.h>

namespace mk::test
{

using sharedKit::PluginGlobalSettings;

namespace
{
// A fixed top-left corner, so each window opens at the same place.
const juce::Point<int> windowPosition { 60, 40 };

/** The test product with its daily update check switched off, and the editor sizes of earlier
    cases forgotten.
*/
struct EditorFixture
{
    EditorFixture()
    {
        auto& tree = settings.getSettings();
        tree.setProperty (PluginGlobalSettings::checkForUpdates, "0", nullptr);
        tree.removeProperty (PluginGlobalSettings::defaultWidth, nullptr);
        tree.removeProperty (PluginGlobalSettings::defaultHeight, nullptr);
    }

    void open()
    {
        // The tests rely on the processor creating a TestEditor; any other type would leave editor
        // null.
        editor.reset (dynamic_cast<TestEditor*> (processor.createEditor()));
    }

    /** Puts the editor into a real window, as a host does once it has created it. */
    void showInWindow()
    {
        window = std::make_unique<TestWindow> (juce::Rectangle<int> (windowPosition, windowPosition + juce::Point<int> (800, 600)));
        window->addAndMakeVisible (*editor);
        // Waits until the window is mapped, so sizes and screen positions come from a real window.
        ASSERT_TRUE (window->waitUntilMapped());
    }

    juce::String getSetting (const juce::Identifier& key) const
    {
        // "<absent>" tells a missing setting apart from one that is set to an empty string.
        return settings.getSettings().getProperty (key, "<absent>").toString();
    }

    // Searches only the editor's direct children.
    juce::ResizableCornerComponent* findResizeCorner() const
    {
        for (auto* child : editor->getChildren())
            if (auto* corner = dynamic_cast<juce::ResizableCornerComponent*> (child))
                return corner;

        return nullptr;
    }

    // Searches only the overlay's direct children and matches the button text exactly.
    juce::Button* findOverlayButton (const juce::String& text) const
    {
        for (auto* child : editor->getOverlay().getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
                return button;

        return nullptr;
    }

    // Members are destroyed in reverse order, so the window goes first, then the editor, and only
    // then the processor and the settings it uses.
    PluginGlobalSettings settings;
    TestProcessor processor;
    std::unique_ptr<TestEditor> editor;
    std::unique_ptr<TestWindow> window;
};

void expectProportions (juce::Component& editor, double ratio)
{
    // One pixel of height is the most that rounding may cost.
    EXPECT_NEAR (editor.getWidth(), editor.getHeight() * ratio, ratio) << editor.getWidth() << " x " << editor.getHeight();
}
} // namespace

TEST (PluginEditor, OpensAtTheInstanceSizeElseTheDefaultElseTheFallback)
{
    struct Case
    {
        int instanceWidth, instanceHeight;
        const char* defaultWidth; // null: absent
        const char* defaultHeight;
        int expectedWidth, expectedHeight;
    };

    // An instance size of -1 means none. A null default means the setting is absent. Defaults of
    // "0" count as absent, so the fallback of 1050 x 900 is used.
    const Case cases[] = {
        { -1, -1, nullptr, nullptr, 1050, 900 },
        { -1, -1, "1200", "700", 1200, 700 },
        { 800, 600, "1200", "700", 800, 600 },
        { -1, -1, "0", "0", 1050, 900 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.instanceWidth) + " " + (c.defaultWidth != nullptr ? c.defaultWidth : "absent"));
        EditorFixture fixture;
        // Set before open, so the editor sees them when it chooses its size.
        fixture.processor.lastEditorWidth = c.instanceWidth;
        fixture.processor.lastEditorHeight = c.instanceHeight;

        if (c.defaultWidth != nullptr)
        {
            fixture.settings.getSettings().setProperty (PluginGlobalSettings::defaultWidth, c.defaultWidth, nullptr);
            fixture.settings.getSettings().setProperty (PluginGlobalSettings::defaultHeight, c.defaultHeight, nullptr);
        }

        fixture.open();
        fixture.showInWindow();

        EXPECT_EQ (fixture.editor->getWidth(), c.expectedWidth);
        EXPECT_EQ (fixture.editor->getHeight(), c.expectedHeight);
        // Opening writes the chosen size back into the processor.
        EXPECT_EQ (fixture.processor.lastEditorWidth, c.expectedWidth);
        EXPECT_EQ (fixture.processor.lastEditorHeight, c.expectedHeight);

        // Opening never turns a size into the default of later editors.
        EXPECT_EQ (fixture.getSetting (PluginGlobalSettings::defaultWidth), c.defaultWidth != nullptr ? c.defaultWidth : "<absent>");
        EXPECT_EQ (fixture.getSetting (PluginGlobalSettings::defaultHeight), c.defaultHeight != nullptr ? c.defaultHeight : "<absent>");
    }
}

TEST (PluginEditor, UserResizesKeepTheAspectRatioAndBecomeTheDefault)
{
    constexpr double ratio = 1.818;
    EditorFixture fixture;
    // The limits are a minimum of 400 x 220 and a maximum of 10000 x 10000.
    fixture.processor.editorAspectRatio = ratio;
    fixture.processor.editorSizeLimits = { 400, 220, 10000, 10000 };
    fixture.open();
    fixture.showInWindow();

    auto& editor = *fixture.editor;
    expectProportions (editor, ratio);
    EXPECT_GE (editor.getWidth(), 400);
    EXPECT_EQ (fixture.getSetting (PluginGlobalSettings::defaultWidth), "<absent>");

    auto* corner = fixture.findResizeCorner();
    ASSERT_NE (corner, nullptr);
    EXPECT_TRUE (corner->isVisible());
    EXPECT_TRUE (corner->isAlwaysOnTop());

    // What the corner receives while the user drags it.
    const auto drag = [&] (juce::Point<int> offset)
    {
        juce::Component& target = *corner;
        const auto start = target.getLocalBounds().getCentre();
        target.mouseDown (makeMouseEvent (target, start, start));
        target.mouseDrag (makeMouseEvent (target, start, start + offset));
        target.mouseUp (makeMouseEvent (target, start, start + offset));
    };

    // The offsets widen the editor, make it taller, shrink it while adding height, and finally
    // push it far below its minimum.
    for (const auto offset : { juce::Point<int> (200, 0), juce::Point<int> (0, 150), juce::Point<int> (-300, 40), juce::Point<int> (-5000, -5000) })
    {
        SCOPED_TRACE (offset.toString());
        drag (offset);

        expectProportions (editor, ratio);
        EXPECT_GE (editor.getWidth(), 400);
        // One pixel under the 220 minimum is allowed, because the height may be rounded under the
        // fixed ratio.
        EXPECT_GE (editor.getHeight(), 219);
        EXPECT_EQ (fixture.processor.lastEditorWidth, editor.getWidth());
        EXPECT_EQ (fixture.processor.lastEditorHeight, editor.getHeight());
        // Every user resize becomes the default size, stored as text.
        EXPECT_EQ (fixture.getSetting (PluginGlobalSettings::defaultWidth), juce::String (editor.getWidth()));
        EXPECT_EQ (fixture.getSetting (PluginGlobalSettings::defaultHeight), juce::String (editor.getHeight()));

        // The corner stays in the bottom-right corner, 5 % of the height on a side.
        const auto side = juce::roundToInt (editor.getHeight() * 0.05f);
        EXPECT_EQ (corner->getBounds(), juce::Rectangle<int> (editor.getWidth() - side, editor.getHeight() - side, side, side));
    }

    // A host asking for another size goes through the same limits.
    editor.setBoundsConstrained ({ 0, 0, 1500, 300 });
    expectProportions (editor, ratio);
}

TEST (PluginEditor, FitsTheWindowIntoTheUserAreaOfItsDisplay)
{
    struct Case
    {
        const char* name;
        double ratio;
        juce::Rectangle<int> requested;
        juce::Point<int> expectedSize;
    };

    // A display whose user area is 1920 x 1040.
    const juce::Rectangle<int> userArea { 0, 0, 1920, 1040 };

    // Fitting happens only when the request is larger than the user area, and then to 10 less than
    // its width and 100 less than its height. At 1.25, a height of 1100 becomes 940 and the width
    // 940 x 1.25 = 1175. Requests of 1000 and 1040 high stay as they are, but 1041 drops to 940.
    const Case cases[] = {
        // 2000 x 1100 at 1.818: 1910 x 1051 is still too tall, so 940 high and 940 x 1.818 = 1709 wide.
        { "too wide and too tall, fixed ratio", 1.818, { 30, 20, 2000, 1100 }, { 1709, 940 } },
        { "too wide and too tall, free ratio", 0.0, { 30, 20, 2500, 1500 }, { 1910, 940 } },
        { "too wide only, free ratio", 0.0, { 30, 20, 2500, 800 }, { 1910, 800 } },
        { "too tall only, fixed ratio", 1.25, { 30, 20, 1300, 1100 }, { 1175, 940 } },
        { "between the fitted and the display height", 0.0, { 30, 20, 1500, 1000 }, { 1500, 1000 } },
        { "exactly the user area", 0.0, { 30, 20, 1920, 1040 }, { 1920, 1040 } },
        { "one pixel too tall", 0.0, { 30, 20, 1500, 1041 }, { 1500, 940 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorFixture fixture;
        fixture.processor.editorAspectRatio = c.ratio;
        fixture.open();
        // Replaces the real screen, so the results depend only on the fixed user area.
        fixture.editor->getDisplayUserArea = [userArea] (juce::Point<int>) { return std::optional (userArea); };

        // setBounds by itself triggers the fitting.
        fixture.editor->setBounds (c.requested);

        auto& editor = *fixture.editor;
        EXPECT_EQ (editor.getBounds(), c.requested.withSize (c.expectedSize.x, c.expectedSize.y)) << "shrunk in place, never moved";
        EXPECT_EQ (fixture.processor.lastEditorWidth, c.expectedSize.x);
        EXPECT_EQ (fixture.processor.lastEditorHeight, c.expectedSize.y);
        EXPECT_EQ (fixture.getSetting (PluginGlobalSettings::defaultWidth), juce::String (c.expectedSize.x));

        // The limits follow the display, leaving room below the window for the host's bars.
        auto& constrainer = fixture.editor->getBoundsConstrainer();
        EXPECT_EQ (constrainer.getMaximumWidth(), 1920);
        // 950 is 1040 - 90, while the width limit is the full 1920.
        EXPECT_EQ (constrainer.getMaximumHeight(), 950);

        if (auto* lookAndFeel = dynamic_cast<sharedKit::LookAndFeel*> (&editor.getLookAndFeel()))
        {
            // The editor's look-and-feel is given the fitted size too.
            EXPECT_EQ (lookAndFeel->editorWidth, c.expectedSize.x);
            EXPECT_EQ (lookAndFeel->editorHeight, c.expectedSize.y);
        }
        else
        {
            ADD_FAILURE() << "the editor draws with the framework look-and-feel";
        }
    }
}

TEST (PluginEditor, FitsToTheDisplayItReallyLiesOn)
{
    // The real display of a real window.
    {
        EditorFixture fixture;
        fixture.open();
        fixture.showInWindow();

        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (fixture.editor->getScreenPosition());
        ASSERT_NE (display, nullptr);

        fixture.editor->setSize (display->userArea.getWidth() + 500, display->userArea.getHeight() + 500);
        // The same margins apply on the real display: 10 pixels off the width and 100 off the
        // height.
        EXPECT_EQ (fixture.editor->getWidth(), display->userArea.getWidth() - 10);
        EXPECT_EQ (fixture.editor->getHeight(), display->userArea.getHeight() - 100);
    }

    // Two displays side by side: the editor's parent lies on the second one, while the editor's
    // own position within its parent is a point of the first.
    {
        EditorFixture fixture;
        fixture.open();
        fixture.editor->getDisplayUserArea = [] (juce::Point<int> screenPosition)
        {
            return std::optional (screenPosition.x < 1920 ? juce::Rectangle<int> (0, 0, 1920, 1040)
                                                          : juce::Rectangle<int> (1920, 0, 1280, 700));
        };

        juce::Component hostWindow;
        // The host window starts at x = 2000, on the second display. So 1280 - 10 = 1270 wide and
        // 700 - 100 = 600 high, even though the editor's own bounds start at 0.
        hostWindow.setBounds (2000, 0, 3000, 2000);
        hostWindow.addAndMakeVisible (*fixture.editor);

        fixture.editor->setBounds (0, 0, 1500, 900);
        EXPECT_EQ (fixture.editor->getBounds(), juce::Rectangle<int> (0, 0, 1270, 600));
        hostWindow.removeChildComponent (fixture.editor.get());
    }
}

TEST (PluginEditor, WithoutAnyDisplayTheSizeStaysAndNoEmptyDefaultIsWritten)
{
    EditorFixture fixture;
    fixture.open();
    // With no display found, nothing is fitted.
    fixture.editor->getDisplayUserArea = [] (juce::Point<int>) { return std::optional<juce::Rectangle<int>>(); };

    auto& constrainer = fixture.editor->getBoundsConstrainer();
    const auto maximumWidth = constrainer.getMaximumWidth();
    const auto maximumHeight = constrainer.getMaximumHeight();

    fixture.editor->setSize (2000, 1100);

    EXPECT_EQ (fixture.editor->getWidth(), 2000);
    EXPECT_EQ (fixture.editor->getHeight(), 1100);
    EXPECT_EQ (fixture.processor.lastEditorWidth, 2000);
    EXPECT_EQ (fixture.processor.lastEditorHeight, 1100);
    EXPECT_EQ (fixture.getSetting (PluginGlobalSettings::defaultWidth), "2000");
    EXPECT_EQ (fixture.getSetting (PluginGlobalSettings::defaultHeight), "1100");
    // The constrainer's maxima keep the values they had before the resize.
    EXPECT_EQ (constrainer.getMaximumWidth(), maximumWidth);
    EXPECT_EQ (constrainer.getMaximumHeight(), maximumHeight);
}

TEST (PluginEditor, ChangeLogOverlayCoversTheEditorAndLeavesOnlyItselfEnabled)
{
    ScopedFrameworkLookAndFeel lookAndFeel;
    FakeBrowserOpener browser;
    // The fake opener is in place before the editor is created, so any page the editor opens is
    // recorded.
    EditorFixture fixture;
    fixture.open();
    fixture.showInWindow();

    auto& editor = *fixture.editor;
    juce::TextButton control ("A control");
    editor.addAndMakeVisible (control);
    control.setBounds (20, 20, 160, 40);
    editor.setSize (1050, 600);

    auto& overlay = editor.getOverlay();
    auto* corner = fixture.findResizeCorner();
    ASSERT_NE (corner, nullptr);

    // An empty change log leaves the overlay hidden.
    editor.changeLogReceived ({});
    EXPECT_FALSE (overlay.isVisible()) << "an empty change log is no notice";

    // The loop runs twice, so the overlay must show again after it has been closed once. Only the
    // second pass opens the page.
    for (auto* buttonText : { "close", "proceed to download page" })
    {
        SCOPED_TRACE (buttonText);
        editor.changeLogReceived ("Version 1.3.0\n- Faster start\n- Clearer ruler\n<b>shown as typed</b>");

        EXPECT_TRUE (overlay.isVisible());
        EXPECT_EQ (overlay.getBounds(), editor.getLocalBounds());
        EXPECT_TRUE (overlay.isEnabled());
        // While the overlay is showing, the other controls and the resize corner are disabled, so
        // only the overlay takes input.
        EXPECT_FALSE (control.isEnabled());
        EXPECT_FALSE (corner->isEnabled());

        if (juce::String (buttonText) == "close")
            (void) saveScreenshot (renderComponent (editor), "editor-change-log.png");

        auto* button = fixture.findOverlayButton (buttonText);
        ASSERT_NE (button, nullptr);
        ASSERT_TRUE (button->isEnabled());
        button->triggerClick();
        // Closing is asynchronous, so the check polls for up to 3000 ms.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! overlay.isVisible(); }, 3000));

        EXPECT_TRUE (control.isEnabled());
        EXPECT_TRUE (corner->isEnabled());
    }

    // The download button went to the product's page.
    const auto opened = browser.waitForOpening (5000);
    ASSERT_TRUE (opened.has_value());
    // Exactly one page is opened, and it is the product page.
    EXPECT_EQ (*opened, juce::StringArray ({ fixture.processor.productPageUrl }));

    editor.removeChildComponent (&control);
}

TEST (PluginEditor, ControlParameterIndexComesFromTheComponentID)
{
    EditorFixture fixture;
    fixture.open();

    // In the test layout, "gain" has index 0 and "mode" has index 2. An empty ID and an unknown ID
    // both give -1.
    const std::pair<const char*, int> cases[] = {
        { "gain", 0 },
        { "mode", 2 },
        { "", -1 },
        { "unknown", -1 },
    };

    for (const auto& [componentID, expected] : cases)
    {
        juce::Component control;
        control.setComponentID (componentID);
        EXPECT_EQ (fixture.editor->getControlParameterIndex (control), expected) << "\"" << componentID << "\"";
    }
}

} // namespace mk::test
