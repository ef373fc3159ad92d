/*
 * Checks a sharedKit PresetsBar against a test processor whose user, factory and init preset
 * locations sit in a fresh temporary folder. The fixture writes real presets from the processor's
 * own state XML. Each test then either builds the bar's menu and reads it back as text through
 * describeMenu, or clicks buttons and pumps messages until the presets manager reports the
 * expected current file. Order matters: the arrows only know the presets that the last buildMenu
 * listed, and the bar hears of a load only once messages have run.
 */
#include "EditorTestSupport.h"

#include "../processor/TestProcessor.h"

#include <sharedKit/editor/LookAndFeel.h>
#include <sharedKit/editor/PresetsBar.h>

#include <gtest/gtest.h>

namespace mk::test
{

namespace
{
using sharedKit::PresetsBar;

/** The menu as lines of text: "id text", "# header", "---", and sub-menus indented under
    "name >". Disabled items end in "(disabled)", ticked ones in "[x]".
*/
juce::StringArray describeMenu (const juce::PopupMenu& menu, const juce::String& indent = {})
{
    juce::StringArray lines;

    // Walks items in menu order and recurses into sub-menus with two more spaces of indent, so a
    // nested preset reads as "  7 c [x]" under "Folder [x] >".
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // The tick mark is added to plain items and sub-menu names, not to separators or section
        // headers.
        const juce::String ticked = item.isTicked ? " [x]" : "";

        if (item.isSeparator)
            lines.add (indent + "---");
        else if (item.isSectionHeader)
            lines.add (indent + "# " + item.text);
        else if (item.subMenu != nullptr)
        {
            lines.add (indent + item.text + ticked + " >");
            lines.addArray (describeMenu (*item.subMenu, indent + "  "));
        }
        else
            lines.add (indent + juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " (disabled)") + ticked);
    }

    return lines;
}

/** A processor whose three preset folders live in a fresh temporary folder, and a bar on it. */
struct PresetsBarTest : public ::testing::Test
{
    PresetsBarTest()
    {
        processor.addParameterListeners(); // as the plug-in entry does
    }

    /** A real preset of the test processor, with the given gain. */
    juce::File writePreset (const juce::File& file, float gain = -10.0f)
    {
        file.getParentDirectory().createDirectory();
        // Saves gain, writes the state with the requested gain, then restores it and clears the
        // dirty flag, so writing a preset leaves the processor as the test last set it.
        const auto previous = processor.getPlainValue ("gain");
        processor.setPlainValue ("gain", gain);
        processor.createStateXml (false)->writeTo (file);
        processor.setPlainValue ("gain", previous);
        manager.setDirty (false);
        return file;
    }

    static void makeLink (const juce::File& link, const juce::File& target)
    {
        // A failed ASSERT here only returns from this helper; the calling test goes on, with the
        // link's path in the failure message.
        ASSERT_TRUE (target.createSymbolicLink (link, true)) << link.getFullPathName();
    }

    juce::File user (const juce::String& path) const { return locations.userFolder.getChildFile (path); }
    juce::File factory (const juce::String& path) const { return locations.factoryFolder.getChildFile (path); }

    /** Loads without undo and lets the bar hear of it. */
    void load (const juce::File& preset)
    {
        manager.loadPresetFile (preset, nullptr);
        // The bar learns of the load through the message loop, so a few rounds are run before
        // anything is checked.
        pumpMessages (20);
    }

    ScopedFrameworkLookAndFeel frameworkLookAndFeel; // holds the bar's colours, as in an editor
    TemporaryFolder root;
    // Members are initialised in declaration order: the locations must exist before the processor
    // that takes them, and manager refers into the processor.
    sharedKit::PresetLocations locations = TestProcessor::makeLocations (root.get().getChildFile ("presets"));
    TestProcessor processor { locations };
    sharedKit::PresetsManager& manager = processor.presetsManager;
    juce::UndoManager undoManager;
};

// The leading newline makes gtest print both sides of a failed comparison as aligned blocks of
// lines.
juce::String lines (const juce::StringArray& array)
{
    return "\n" + array.joinIntoString ("\n");
}
} // namespace

TEST_F (PresetsBarTest, MenuFollowsThePresetFoldersAndSkipsWhatHoldsNoPreset)
{
    writePreset (user ("A.mkpreset"));
    writePreset (user ("b.mkpreset"));
    const auto current = writePreset (user ("Folder/c.mkpreset"));
    // Dots before the extension stay in the shown name, giving "my.preset.v2".
    writePreset (user ("my.preset.v2.mkpreset"));
    // The hidden file, the wrong extensions and the folder holding no preset at any depth are all
    // expected to be left out of the menu.
    writePreset (user (".hidden.mkpreset"));
    writePreset (user ("x.mkpreset.txt"));
    writePreset (user ("noextension"));
    user ("Empty/notes.txt").create();
    user ("Empty/Deeper").createDirectory();

    const auto shared = root.getChildFile ("shared");
    writePreset (shared.getChildFile ("d.mkpreset"));
    // A link to a folder outside the user folder is followed and listed under the link's own name.
    makeLink (user ("linked"), shared);

    const auto emptyFolder = root.getChildFile ("emptyFolder");
    emptyFolder.createDirectory();
    // A link to an empty folder is dropped just like the plain empty folder.
    makeLink (user ("emptyLink"), emptyFolder);

    // Leads back to the user folder itself: followed, the menu would never end.
    makeLink (user ("loop"), locations.userFolder);

    // With the init file present the Init item appears, yet the file is not listed among the
    // presets.
    writePreset (locations.initPresetFile);
    writePreset (factory ("Factory1.mkpreset"));

    // Loading c makes both c and its parent Folder show a tick.
    load (current);

    PresetsBar bar (manager, &undoManager);
    bar.buildMenu();

    // Entries come in name order regardless of case (A, b, Folder, linked, my…), folders among
    // files. Ids 1 to 4 are the fixed commands, so presets number on from 5.
    const juce::StringArray expected {
        "1 Save",
        "2 Save as...",
        "---",
        "3 Init",
        "4 Show presets location...",
        "# User Presets",
        "5 A",
        "6 b",
        "Folder [x] >",
        "  7 c [x]",
        "linked >",
        "  8 d",
        "9 my.preset.v2",
        "# Morvek Presets",
        "10 Factory1"
    };

    EXPECT_EQ (lines (describeMenu (bar.getMenu())), lines (expected));

    // Paths are flattened in menu order through the sub-menus, so path i belongs to item id 5 + i.
    const juce::StringArray expectedPaths {
        user ("A.mkpreset").getFullPathName(),
        user ("b.mkpreset").getFullPathName(),
        user ("Folder/c.mkpreset").getFullPathName(),
        user ("linked/d.mkpreset").getFullPathName(),
        user ("my.preset.v2.mkpreset").getFullPathName(),
        factory ("Factory1.mkpreset").getFullPathName()
    };

    EXPECT_EQ (lines (bar.getPresetPaths()), lines (expectedPaths));
    EXPECT_EQ (bar.getFirstPresetItemId(), 5);

    // Item k loads path k - 5, as one undoable step.
    PresetsBar::menuItemChosen (8, &bar);
    // 8 - 5 = 3 picks the fourth path, which keeps the link's path rather than its target's.
    EXPECT_EQ (manager.getCurrentPresetFile(), user ("linked/d.mkpreset"));
    // Undo brings back c, so the choice went through the bar's undo manager.
    EXPECT_TRUE (undoManager.undo());
    EXPECT_EQ (manager.getCurrentPresetFile(), current);
}

TEST_F (PresetsBarTest, SaveAndInitItemsDependOnTheCurrentPresetAndTheInitFile)
{
    const auto userPreset = writePreset (user ("Mine.mkpreset"));
    const auto factoryPreset = writePreset (factory ("Theirs.mkpreset"));

    // Save is enabled only for an existing user preset. It is disabled with no current preset, a
    // factory preset or a deleted file. Init appears only when the init file exists.
    const struct
    {
        juce::File current;
        bool withInitFile;
        const char* expectedFirstItems;
    } cases[] = {
        { {}, false, "1 Save (disabled)|2 Save as...|---|4 Show presets location..." },
        { userPreset, true, "1 Save|2 Save as...|---|3 Init|4 Show presets location..." },
        { factoryPreset, true, "1 Save (disabled)|2 Save as...|---|3 Init|4 Show presets location..." },
        { user ("Deleted.mkpreset"), false, "1 Save (disabled)|2 Save as...|---|4 Show presets location..." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.current.getFullPathName() + (c.withInitFile ? " with init" : ""));

        // The cases share one fixture, so each one sets the init file's presence explicitly.
        if (c.withInitFile)
            writePreset (locations.initPresetFile);
        else
            locations.initPresetFile.deleteFile();

        // Only the manager's current file changes here; nothing is loaded.
        manager.setCurrentPresetFile (c.current);
        PresetsBar bar (manager, nullptr);
        bar.buildMenu();

        const auto menuLines = describeMenu (bar.getMenu());
        juce::StringArray firstItems;

        // Keeps top-level, non-header lines whose leading id is below 5. "---" parses as 0, so the
        // separator is kept too.
        for (const auto& line : menuLines)
            if (! line.startsWith ("#") && ! line.startsWithChar (' ') && line.upToFirstOccurrenceOf (" ", false, false).getIntValue() < 5)
                firstItems.add (line);

        EXPECT_EQ (firstItems.joinIntoString ("|"), juce::String (c.expectedFirstItems));
    }
}

TEST_F (PresetsBarTest, ArrowsStepThroughTheListedPresetsWrappingAround)
{
    // The number prefixes fix the menu order, and the distinct gains later show which file really
    // loaded.
    const auto first = writePreset (user ("1 first.mkpreset"), -1.0f);
    const auto second = writePreset (user ("2 second.mkpreset"), -2.0f);
    const auto third = writePreset (user ("3 third.mkpreset"), -3.0f);
    // Outside every preset folder, so never in the bar's list.
    const auto unlisted = writePreset (root.getChildFile ("elsewhere/unlisted.mkpreset"), -4.0f);

    PresetsBar bar (manager, &undoManager);

    // Until the menu has been built, the arrows know no presets.
    load (third);
    // The click arrives as a posted message, hence the pumping; with no list yet, the current file
    // stays third.
    bar.getNextButton().triggerClick();
    pumpMessages (50);
    EXPECT_EQ (manager.getCurrentPresetFile(), third);

    bar.buildMenu();
    ASSERT_EQ (bar.getPresetPaths().size(), 3);

    // Steps wrap at both ends: from third, next gives index 2 + 1 = 3, which wraps to 0 (first). A
    // current file that is not listed, or none, goes to first in either direction.
    const struct
    {
        juce::File current;
        bool next;
        juce::File expected;
    } cases[] = {
        { third, true, first },
        { third, false, second },
        { first, false, third },
        { first, true, second },
        { second, true, third },
        { unlisted, true, first },
        { unlisted, false, first },
        { {}, false, first },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.current.getFileName() + (c.next ? " next" : " previous"));

        // An empty file stands for "no current preset", which cannot be loaded, so it is set
        // directly.
        if (c.current == juce::File())
            manager.setCurrentPresetFile ({});
        else
            load (c.current);

        // The casts give both branches of the conditional one Button reference type.
        auto& arrow = c.next ? (juce::Button&) bar.getNextButton() : (juce::Button&) bar.getPreviousButton();
        arrow.triggerClick();
        // Polls because the click and the resulting load both pass through the message loop.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return manager.getCurrentPresetFile() == c.expected; }, 1000));

        // The preset's own values arrived, through the undo manager.
        EXPECT_FLOAT_EQ (processor.getPlainValue ("gain"), c.expected == first ? -1.0f : c.expected == second ? -2.0f : -3.0f);
    }

    // At least one arrow step left an entry in the undo manager.
    EXPECT_TRUE (undoManager.canUndo());
}

TEST_F (PresetsBarTest, NameButtonShowsThePresetNameAndAStarWhileDirty)
{
    // The inner dot must survive into the shown name.
    const auto preset = writePreset (user ("Deep.Bass.mkpreset"));

    PresetsBar bar (manager, nullptr);
    // Before any preset is loaded, the button shows no text.
    EXPECT_EQ (bar.getPresetNameButton().getButtonText(), juce::String());

    load (preset);
    EXPECT_EQ (bar.getPresetNameButton().getButtonText(), "Deep.Bass");

    // The star appears only after the parameter change has reached the bar through the message
    // loop, hence the polling.
    processor.setPlainValue ("gain", -33.0f);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return bar.getPresetNameButton().getButtonText() == "Deep.Bass*"; }, 1000));

    // Saving clears the dirty state, and the star goes with it.
    manager.saveCurrentPreset();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return bar.getPresetNameButton().getButtonText() == "Deep.Bass"; }, 1000));

    // Without a current preset the name stays as it was.
    manager.setCurrentPresetFile ({});
    // Dirty with no current preset leaves the text untouched.
    manager.setDirty (true);
    pumpMessages (100);
    EXPECT_EQ (bar.getPresetNameButton().getButtonText(), "Deep.Bass");
}

TEST (PresetsBarName, IsTheFileNameUpToItsLastDot)
{
    // Only the last dot of the file name counts. ".mkpreset" stays whole because its only dot is
    // the first character, and "a." loses just the trailing dot.
    const std::pair<const char*, const char*> cases[] = {
        { "/presets/Lead.mkpreset", "Lead" },
        { "/presets/My.Bass.mkpreset", "My.Bass" },
        { "/presets/v1.2/Pad.mkpreset", "Pad" }, // dots in the folders do not count
        { "/presets/v1.2/Pad", "Pad" },
        { "/presets/.mkpreset", ".mkpreset" }, // no dot after the first character
        { "/presets/a.", "a" },
    };

    for (const auto& [path, name] : cases)
        EXPECT_EQ (PresetsBar::getPresetName (juce::File (path)), juce::String (name)) << path;
}

TEST_F (PresetsBarTest, DefaultLayoutPutsSquareArrowsAtBothEnds)
{
    PresetsBar bar (manager, nullptr);

    const struct
    {
        int width, height;
        // At 30 high, each arrow slot is as wide as the bar is high (30), with the arrow inset 5
        // above and below; the name takes 300 - 2 × 30 = 240. When the bar is too narrow, previous
        // is placed first, the name gets 0, and next gets what is left: 40 - 30 = 10, or 0 at
        // width 20.
        juce::Rectangle<int> previous, name, next;
    } cases[] = {
        { 300, 30, { 0, 5, 30, 20 }, { 30, 0, 240, 30 }, { 270, 5, 30, 20 } },
        { 300, 2, { 0, 0, 2, 2 }, { 2, 0, 296, 2 }, { 298, 0, 2, 2 } }, // m = 0: arrows span the height
        { 40, 30, { 0, 5, 30, 20 }, { 30, 0, 0, 30 }, { 30, 5, 10, 20 } },
        { 20, 30, { 0, 5, 20, 20 }, { 20, 0, 0, 30 }, { 20, 5, 0, 20 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        bar.setSize (c.width, c.height);
        EXPECT_EQ (bar.getPreviousButton().getBounds(), c.previous);
        EXPECT_EQ (bar.getPresetNameButton().getBounds(), c.name);
        EXPECT_EQ (bar.getNextButton().getBounds(), c.next);
    }
}

TEST_F (PresetsBarTest, LookAndFeelWithItsOwnLayoutReplacesTheDefault)
{
    // A look-and-feel that also implements the bar's LookAndFeelMethods takes over layout. This
    // one places nothing, so empty bounds prove the default layout was skipped.
    struct OwnLayout : public juce::LookAndFeel_V4,
                       public PresetsBar::LookAndFeelMethods
    {
        void layoutPresetsBar (PresetsBar& bar, juce::Button& name, juce::Button& previous, juce::Button& next) override
        {
            ++calls;
            EXPECT_EQ (&name, &bar.getPresetNameButton());
            EXPECT_EQ (&previous, &bar.getPreviousButton());
            EXPECT_EQ (&next, &bar.getNextButton());
        }

        int calls = 0;
    };

    OwnLayout lookAndFeel;
    lookAndFeel.setColour (PresetsBar::backgroundColourId, juce::Colours::black);
    PresetsBar bar (manager, nullptr);
    bar.setLookAndFeel (&lookAndFeel);
    bar.setSize (300, 30);

    EXPECT_GE (lookAndFeel.calls, 1);
    EXPECT_TRUE (bar.getPreviousButton().getBounds().isEmpty());
    EXPECT_TRUE (bar.getPresetNameButton().getBounds().isEmpty());
    // Detaches the look-and-feel before either object goes out of scope.
    bar.setLookAndFeel (nullptr);
}

TEST_F (PresetsBarTest, ArrowsAreDrawnInTheContrastColourOverTheBackground)
{
    // Any drawable that is not a DrawablePath yields a default colour, so a wrong image type fails
    // the comparison rather than crashing.
    const auto fillOf = [] (const juce::Drawable* image)
    {
        const auto* path = dynamic_cast<const juce::DrawablePath*> (image);
        return path != nullptr ? path->getFill().colour : juce::Colour();
    };

    // A dark bar gets lighter arrows, a light bar darker ones: 30 % at rest, 50 % under the
    // mouse, 70 % while pressed.
    const std::pair<juce::Colour, juce::Colour> backgroundsAndContrasts[] = {
        { juce::Colour (0xFF111111), juce::Colours::white },
        { juce::Colour (0xFFE0E0E0), juce::Colours::black },
    };

    for (const auto& [background, contrast] : backgroundsAndContrasts)
    {
        SCOPED_TRACE (background.toDisplayString (true));

        PresetsBar bar (manager, nullptr);
        bar.setColour (PresetsBar::backgroundColourId, background);
        // The expected shade is the background with the contrast colour at the given alpha laid
        // over it.
        const auto expected = [&] (float alpha) { return background.overlaidWith (contrast.withAlpha (alpha)); };

        for (auto* arrow : { &bar.getPreviousButton(), &bar.getNextButton() })
        {
            EXPECT_EQ (fillOf (arrow->getNormalImage()), expected (0.3f));
            EXPECT_EQ (fillOf (arrow->getOverImage()), expected (0.5f));
            EXPECT_EQ (fillOf (arrow->getDownImage()), expected (0.7f));

            // Toggled on, the resting image takes the pressed shade while the hover shade stays at
            // 50 %.
            arrow->setToggleState (true, juce::dontSendNotification);
            EXPECT_EQ (fillOf (arrow->getNormalImage()), expected (0.7f));
            EXPECT_EQ (fillOf (arrow->getOverImage()), expected (0.5f));
            arrow->setToggleState (false, juce::dontSendNotification);
        }

        // The previous arrow is the next one turned round: it points the other way.
        const auto* nextPath = dynamic_cast<const juce::DrawablePath*> (bar.getNextButton().getNormalImage());
        const auto* previousPath = dynamic_cast<const juce::DrawablePath*> (bar.getPreviousButton().getNormalImage());
        ASSERT_TRUE (nextPath != nullptr && previousPath != nullptr);

        const auto nextBounds = nextPath->getPath().getBounds();
        const auto previousBounds = previousPath->getPath().getBounds();
        ASSERT_FALSE (nextBounds.isEmpty());
        // Turning a shape half round about the origin maps x to -right and y to -bottom, which is
        // what these two checks compare.
        EXPECT_NEAR (previousBounds.getX(), -nextBounds.getRight(), 1.0e-4);
        EXPECT_NEAR (previousBounds.getY(), -nextBounds.getBottom(), 1.0e-4);

        // The tip of the next arrow is at its right, at mid-height.
        EXPECT_TRUE (nextPath->getPath().contains (nextBounds.getRight() - 0.5f, nextBounds.getCentreY()));
        EXPECT_FALSE (nextPath->getPath().contains (nextBounds.getX() + 0.5f, nextBounds.getCentreY()));
    }
}

TEST_F (PresetsBarTest, MenuOpensUnderTheNameAndAnAnswerAfterTheBarIsGoneDoesNothing)
{
    const auto preset = writePreset (user ("Only.mkpreset"));

    auto bar = std::make_unique<PresetsBar> (manager, &undoManager);
    bar->setBounds (100, 100, 300, 30);
    bar->addToDesktop (0);
    bar->setVisible (true);

    // An open menu closes itself on what the window system reports while messages run: no window
    // of its process in front (a focus event JUCE has not read yet counts as none), or a move of
    // a window around its target (the window manager still settling the bar's frame). So the
    // menu is opened, looked at and answered with no message handled in between, and the click
    // goes straight to the bar: the button's own click is a posted message.
    const auto openMenu = [&bar]
    {
        bar->buttonClicked (&bar->getPresetNameButton());
        // The SafePointer turns null once the menu window is deleted, which is how the waits below
        // see the menu close.
        return juce::Component::SafePointer<juce::Component> (juce::Component::getCurrentlyModalComponent());
    };

    auto menu = openMenu();
    const auto* window = menu.getComponent();
    ASSERT_TRUE (window != nullptr);
    const auto nameArea = bar->getPresetNameButton().getScreenBounds();
    // The menu's top-left sits at the name button's bottom-left, and the menu is at least as wide
    // as the button.
    EXPECT_EQ (window->getScreenBounds().getTopLeft(), nameArea.getBottomLeft());
    EXPECT_GE (window->getWidth(), nameArea.getWidth());
    // No buildMenu call was made here, so opening the menu rebuilt the preset list.
    EXPECT_EQ (bar->getPresetPaths(), juce::StringArray (preset.getFullPathName()));

    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    ASSERT_TRUE (pumpMessagesUntil ([&menu] { return menu == nullptr; }, 3000));
    // Dismissing returns no item, so no preset is loaded.
    EXPECT_EQ (manager.getCurrentPresetFile(), juce::File()); // dismissed: nothing chosen

    // The preset's own item, chosen once the bar is gone.
    menu = openMenu();
    ASSERT_TRUE (menu != nullptr);
    const auto presetItemId = bar->getFirstPresetItemId();
    // The bar is destroyed while its menu is still open.
    bar.reset();
    auto* openWindow = menu.getComponent();
    ASSERT_TRUE (openWindow != nullptr && openWindow->isCurrentlyModal (false));
    // Ends the menu as if the first preset had been chosen; the callback then finds no bar and
    // loads nothing.
    openWindow->exitModalState (presetItemId);
    ASSERT_TRUE (pumpMessagesUntil ([&menu] { return menu == nullptr; }, 3000));
    EXPECT_EQ (manager.getCurrentPresetFile(), juce::File());

    // The static callback ignores a null bar, whatever the item id.
    PresetsBar::menuItemChosen (5, nullptr);
    EXPECT_EQ (manager.getCurrentPresetFile(), juce::File());
}

TEST_F (PresetsBarTest, ScreenshotOfTheBar)
{
    const auto preset = writePreset (user ("Warm Pad.mkpreset"));
    load (preset);
    // Marked dirty so the screenshot shows the star.
    manager.setDirty (true);

    PresetsBar bar (manager, nullptr);
    bar.setSize (360, 36);
    pumpMessages (100);

    const auto image = renderComponent (bar);
    ASSERT_TRUE (saveScreenshot (image, "presets-bar.png"));

    EXPECT_EQ (bar.getPresetNameButton().getButtonText(), "Warm Pad*");

    // The bar's own background shows between the parts, and each arrow draws something.
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colour (0xFF111111));

    for (auto* arrow : { (juce::Component*) &bar.getPreviousButton(), (juce::Component*) &bar.getNextButton() })
    {
        const auto area = arrow->getBounds();
        auto drawn = false;

        // Scans the arrow's area for any pixel that differs from the background and stops at the
        // first one found.
        for (int y = area.getY(); y < area.getBottom() && ! drawn; ++y)
            for (int x = area.getX(); x < area.getRight() && ! drawn; ++x)
                drawn = image.getPixelAt (x, y) != juce::Colour (0xFF111111);

        EXPECT_TRUE (drawn) << arrow->getName();
    }
}

} // namespace mk::test
