/*
 * Tests the analyser's settings panel: its layout at several sizes, the two-way link between each
 * control and its processor parameter, the colour-map chooser, slider mouse and keyboard gestures,
 * frequency texts that follow the sample rate, and the presets menu. An access struct maps member
 * names to the panel's children so tests can reach them by string. The fixture builds a processor
 * with the analyser's parameter layout and an editor, then makes the panel on demand through
 * createPanel, which must run before the access object is used. Host-side changes go through set,
 * and tests pump messages until the panel catches up, because the panel follows parameters on
 * later message-loop turns. Two menu helpers flatten popup menus into depth-tagged entries for
 * comparison.
 */
#include "UiTestSupport.h"

#include "../editor/EditorTestSupport.h"
#include "../processor/TestProcessor.h"

#include <pavo/analysis/ColourMap.h>
#include <pavo/analysis/ParameterIDs.h>
#include <pavo/analysis/Params.h>
#include <pavo/ui/ColourMapMenuItem.h>
#include <pavo/ui/PluginLookAndFeel.h>
#include <pavo/ui/SettingsComponent.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace mk::pavo
{

/** The panel's children by their member names. */
struct SettingsComponentTestAccess
{
    // The map is filled once and keeps the child pointers the panel holds at that moment, so a new
    // access object is needed for each new panel, as createPanel does.
    explicit SettingsComponentTestAccess (SettingsComponent& p)
        : panel (p),
          children ({
              { "titleLabel", &p.titleLabel },
              { "presetsButton", &p.presetsButton },
              { "analysisLabel", &p.analysisLabel },
              { "modeBar", &p.modeBar },
              { "fftSizeLabel", &p.fftSizeLabel },
              { "fftSizeBox", &p.fftSizeBox },
              { "displayLabel", &p.displayLabel },
              { "retinaLabel", &p.retinaLabel },
              { "drawModeBar", &p.drawModeBar },
              { "autoFreezeToggle", p.autoFreezeToggle.get() },
              { "scaleLabel", &p.scaleLabel },
              { "freqScaleBox", &p.freqScaleBox },
              { "keyboardToggle", p.keyboardToggle.get() },
              { "rulerToggle", p.rulerToggle.get() },
              { "speedLabel", &p.speedLabel },
              { "speedControl", &p.speedControl },
              { "maxFreqLabel", &p.maxFreqLabel },
              { "maxFreqControl", &p.maxFreqControl },
              { "minFreqLabel", &p.minFreqLabel },
              { "minFreqControl", &p.minFreqControl },
              { "colourLabel", &p.colourLabel },
              { "colourBox", &p.colourBox },
              { "colourArrows", &p.colourArrows },
              { "colourPreview", &p.colourPreview },
              { "floorControl", &p.floorControl },
              { "ceilingControl", &p.ceilingControl },
          })
    {
    }

    // std::map::at throws std::out_of_range for an unknown name, so a mistyped name fails the test
    // instead of yielding a null component.
    juce::Component& child (const char* name) { return *children.at (name); }

    // A dynamic_cast to a reference throws std::bad_cast when the named child is of another type,
    // so pairing a name with the wrong accessor fails loudly.
    ButtonBarComponent& bar (const char* name) { return dynamic_cast<ButtonBarComponent&> (child (name)); }
    // The toggle, combo box and slider controls wrap a JUCE widget; these accessors reach that
    // inner widget, which is what presses and value changes act on.
    juce::Button& toggle (const char* name) { return dynamic_cast<sharedKit::PluginToggleControl&> (child (name)).getButton(); }
    juce::ComboBox& box (const char* name) { return dynamic_cast<sharedKit::PluginComboBoxControl&> (child (name)).getComboBox(); }
    juce::Slider& slider (const char* name) { return dynamic_cast<sharedKit::PluginSliderControl&> (child (name)).getSlider(); }
    // These bypass the name map and read the members directly, typed as the tests need them.
    juce::ComboBox& colourBox() { return panel.colourBox.getComboBox(); }
    CyclingArrowsComponent& arrows() { return panel.colourArrows; }
    ColourMapPreviewComponent& preview() { return panel.colourPreview; }
    RetinaParamLabel& retina() { return panel.retinaLabel; }
    juce::DrawableButton& presetsButton() { return panel.presetsButton; }

    // Refers to the panel without owning it; the panel must outlive every use of this object.
    SettingsComponent& panel;
    // Keyed by juce::String, so the const char* names used in lookups are converted on each call.
    std::map<juce::String, juce::Component*> children;
};

} // namespace mk::pavo

namespace mk::test
{

using pavo::SettingsComponent;
using pavo::SettingsComponentTestAccess;
namespace IDs = pavo::ParameterIDs;

namespace
{
using Mods = juce::ModifierKeys;

/** The analyser's parameters on the test product, with preset folders of the test's own. */
struct SettingsFixture : public ::testing::Test
{
    // The preset folders are made up front so that saving into them and listing them find existing
    // directories.
    SettingsFixture()
    {
        locations.userFolder.createDirectory();
        locations.factoryFolder.createDirectory();
    }

    // The panel was constructed from the editor, so it is destroyed first; resetting the editor
    // first would leave the panel referring to a destroyed editor during its own teardown.
    ~SettingsFixture() override
    {
        panel.reset();
        editor.reset();
    }

    // Each call replaces any earlier panel and rebuilds the access map to match. It defaults to
    // the design size, where every design rectangle maps one to one.
    SettingsComponent& createPanel (int width = SettingsComponent::designWidth, int height = SettingsComponent::designHeight)
    {
        // The new panel is built before the old one is released, so for a moment two panels exist
        // on the same editor and processor.
        panel = std::make_unique<SettingsComponent> (*editor, processor);
        panel->setBounds (0, 0, width, height);
        access = std::make_unique<SettingsComponentTestAccess> (*panel);
        return *panel;
    }

    // Both helpers work in plain (denormalised) parameter units, such as hertz percentages or
    // decibels, not the host's 0 to 1 range.
    float get (const juce::ParameterID& id) { return processor.getPlainValue (id.getParamID()); }
    void set (const juce::ParameterID& id, float plain) { processor.setPlainValue (id.getParamID(), plain); }

    /** A new panel in a window of its own, drawn by the analyser's look-and-feel (which gives the
        sliders their text boxes), with the display's own pointer out of the way.
    */
    TestWindow& showPanelInWindow()
    {
        // Held in the fixture's optional so the look-and-feel stays in place for the rest of the
        // test and goes away with the fixture.
        productLookAndFeel.emplace();
        juce::Desktop::setMousePosition ({ 5, 5 });
        // The window is the design size, 402 by 1000, so the panel inside it is laid out at scale
        // 1.
        panelWindow = std::make_unique<TestWindow> (juce::Rectangle<int> (60, 60, 402, 1000));
        panelWindow->addAndMakeVisible (createPanel());
        return *panelWindow;
    }

    /** The preset file at a path below the user folder, written from the current state. */
    juce::File writeUserPreset (const juce::String& path)
    {
        // Intermediate folders are created so nested paths such as "Sub/Deep.mkpreset" can be
        // written.
        const auto file = locations.userFolder.getChildFile (path);
        file.getParentDirectory().createDirectory();
        // EXPECT rather than ASSERT, so a failed save is reported with its path but the file is
        // still returned to the caller.
        EXPECT_TRUE (processor.presetsManager.savePreset (file, false)) << path;
        return file;
    }

    TemporaryFolder folder;
    // Members initialise in declaration order: the temporary folder must exist before the
    // locations are derived from it, and those before the processor that uses them.
    sharedKit::PresetLocations locations = TestProcessor::makeLocations (folder.get());
    TestProcessor processor { locations, {}, {}, pavo::Params::createParameterLayout() };
    // Built from the processor, so it is declared after it; the panel later takes both.
    std::unique_ptr<TestEditor> editor = std::make_unique<TestEditor> (processor);
    std::unique_ptr<SettingsComponent> panel;
    std::unique_ptr<SettingsComponentTestAccess> access;
    std::optional<ScopedProductLookAndFeel> productLookAndFeel;
    std::unique_ptr<TestWindow> panelWindow;
};


// One popup-menu item as seen by the tests; depth is 0 for top-level items and one more for each
// sub-menu level.
struct MenuEntry
{
    int id;
    juce::String text;
    bool enabled, ticked;
    int depth;
};

/** Every entry of a menu, sub-menus flattened after their own entry; separators have id 0 and
    no text.
*/
std::vector<MenuEntry> listMenu (const juce::PopupMenu& menu, int depth = 0)
{
    std::vector<MenuEntry> entries;

    // The iterator walks only this menu's own level; sub-menus are handled by the recursion below
    // so each entry's depth can be recorded.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked, depth });

        // A sub-menu's entries are appended straight after the entry that holds it, giving
        // depth-first order, for example "Presets" at depth 0 followed by "Preset 2" at depth 1.
        if (item.subMenu != nullptr)
            for (const auto& entry : listMenu (*item.subMenu, depth + 1))
                entries.push_back (entry);
    }

    return entries;
}

// Renders each entry as depth, colon, text, for example "1:Preset 2"; a separator becomes "0:".
std::vector<juce::String> texts (const std::vector<MenuEntry>& entries)
{
    std::vector<juce::String> result;

    for (const auto& entry : entries)
        result.push_back (juce::String (entry.depth) + ":" + entry.text);

    return result;
}
} // namespace

//==============================================================================
TEST_F (SettingsFixture, ChildrenLieAtTheirDesignRectanglesAtAnySize)
{
    // One child's rectangle on the 402 by 1000 design canvas.
    struct Row
    {
        const char* child;
        int x, y, w, h;
    };

    // The design canvas is 402 × 1000.
    const Row rows[] = {
        { "titleLabel", 21, 27, 307, 60 },       { "presetsButton", 200, 36, 46, 46 },   { "analysisLabel", 31, 119, 371, 40 },
        { "modeBar", 34, 175, 334, 60 },         { "fftSizeLabel", 0, 251, 183, 56 },     { "fftSizeBox", 199, 251, 169, 56 },
        { "displayLabel", 31, 347, 371, 40 },    { "retinaLabel", 150, 347, 40, 40 },     { "drawModeBar", 34, 403, 278, 60 },
        { "autoFreezeToggle", 324, 403, 40, 56 }, { "scaleLabel", 0, 479, 157, 56 },      { "freqScaleBox", 173, 479, 123, 56 },
        { "speedLabel", 0, 551, 157, 39 },       { "speedControl", 173, 551, 196, 39 },   { "maxFreqLabel", 0, 602, 157, 39 },
        { "maxFreqControl", 173, 602, 196, 39 }, { "minFreqLabel", 0, 653, 157, 39 },     { "minFreqControl", 173, 653, 196, 39 },
        { "colourLabel", 31, 732, 371, 40 },     { "colourBox", 34, 788, 253, 56 },       { "colourArrows", 293, 794, 73, 44 },
        { "colourPreview", 34, 860, 334, 44 },   { "floorControl", 34, 912, 83, 39 },     { "ceilingControl", 284, 912, 83, 39 },
    };

    struct Size
    {
        int width, height;
    };

    // The design size, half of it, and a non-uniform enlargement, twice as wide but only one and a
    // half times as tall, so the x and y scales are checked separately.
    for (const auto size : { Size { 402, 1000 }, Size { 201, 500 }, Size { 804, 1500 } })
    {
        SCOPED_TRACE (juce::String (size.width) + " x " + juce::String (size.height));
        createPanel (size.width, size.height);

        // Horizontal and vertical scale factors relative to the design canvas.
        const auto sx = (double) size.width / 402.0;
        const auto sy = (double) size.height / 1000.0;

        // Positions round down, sizes to the nearest (halves to even).
        const auto expected = [&] (int x, int y, int w, int h)
        {
            // Example at 201 by 500, where both scales are 0.5: titleLabel's x of 21 gives 10.5,
            // floored to 10, and its width of 307 gives 153.5, which rounds to the even 154.
            return juce::Rectangle<int> ((int) std::floor (x * sx), (int) std::floor (y * sy),
                                         (int) std::nearbyint (w * sx), (int) std::nearbyint (h * sy));
        };

        for (const auto& row : rows)
            EXPECT_EQ (access->child (row.child).getBounds(), expected (row.x, row.y, row.w, row.h)) << row.child;

        // The scale row's toggles keep their row and size and end at the mode bar's right edge,
        // the keyboard a tenth of a toggle's width left of the ruler.
        const auto right = access->child ("modeBar").getRight();

        // The x positions are masked out here because the toggles are placed from the mode bar's
        // right edge rather than by design x; that placement is checked just below.
        for (const auto* name : { "rulerToggle", "keyboardToggle" })
        {
            const auto bounds = access->child (name).getBounds();
            EXPECT_EQ (bounds.withX (0), expected (312, 479, 30, 56).withX (0)) << name;
        }

        const auto toggleWidth = access->child ("rulerToggle").getWidth();
        EXPECT_EQ (access->child ("rulerToggle").getRight(), right);
        // At design size the mode bar ends at 34 + 334 = 368 and a toggle is 30 wide, so the ruler
        // spans 338 to 368 and the keyboard starts at 368 − 30 − 33 = 305, leaving a gap of 3.
        EXPECT_EQ (access->child ("keyboardToggle").getX(), right - toggleWidth - juce::roundToInt (1.1f * (float) toggleWidth));
    }
}

// The label starts hidden, and its visibility follows only the flag passed to
// retinaDisplayChanged.
TEST_F (SettingsFixture, RetinaLabelShowsOnlyOnADoubleResolutionDisplay)
{
    auto& settings = createPanel();
    EXPECT_FALSE (access->retina().isVisible());

    settings.retinaDisplayChanged (*editor->moveDetector, true);
    EXPECT_TRUE (access->retina().isVisible());

    settings.retinaDisplayChanged (*editor->moveDetector, false);
    EXPECT_FALSE (access->retina().isVisible());
}

//==============================================================================
TEST_F (SettingsFixture, EveryControlChangesItsParameterAndFollowsTheHost)
{
    createPanel();

    // userValue is the plain value the act should produce; hostValue is then set from the host
    // side, and shown reads the control back in the same plain units.
    struct Case
    {
        const juce::ParameterID& id;
        float userValue;
        std::function<void()> act;
        float hostValue;
        std::function<float()> shown;
    };

    auto& a = *access;
    // Returns the index of the first button in the bar whose toggle state is on, or −1 when none
    // is, a value no choice parameter takes.
    const auto barIndex = [&a] (const char* name)
    {
        auto& bar = a.bar (name);

        for (int i = 0; i < bar.getNumButtons(); ++i)
            if (bar.getButton (i).getToggleState())
                return (float) i;

        return -1.0f;
    };

    // The slider is set in plain units, so a slider value and the parameter's plain value share
    // one scale and can be compared directly.
    const auto sliderCase = [&a] (const juce::ParameterID& id, const char* name, float userValue, float hostValue) -> Case
    {
        return { id, userValue, [&a, name, userValue] { a.slider (name).setValue (userValue, juce::sendNotificationSync); },
                 hostValue, [&a, name] { return (float) a.slider (name).getValue(); } };
    };

    // Combo box item IDs are choice index + 1, since JUCE reserves ID 0 for no selection:
    // setSelectedId (5) selects choice 4. In every case hostValue differs from userValue, so the
    // second check cannot pass on leftover state.
    const Case cases[] = {
        { IDs::mode, 0.0f, [&a] { press (a.bar ("modeBar").getButton (0)); }, 1.0f, [=] { return barIndex ("modeBar"); } },
        { IDs::drawMode, 1.0f, [&a] { press (a.bar ("drawModeBar").getButton (1)); }, 0.0f, [=] { return barIndex ("drawModeBar"); } },
        { IDs::freqScale, 4.0f, [&a] { a.box ("freqScaleBox").setSelectedId (5, juce::sendNotificationSync); }, 2.0f,
          [&a] { return (float) a.box ("freqScaleBox").getSelectedId() - 1.0f; } },
        { IDs::fftSize, 5.0f, [&a] { a.box ("fftSizeBox").setSelectedId (6, juce::sendNotificationSync); }, 0.0f,
          [&a] { return (float) a.box ("fftSizeBox").getSelectedId() - 1.0f; } },
        { IDs::autoFreeze, 1.0f, [&a] { press (a.toggle ("autoFreezeToggle")); }, 0.0f,
          [&a] { return a.toggle ("autoFreezeToggle").getToggleState() ? 1.0f : 0.0f; } },
        { IDs::keyboard, 1.0f, [&a] { press (a.toggle ("keyboardToggle")); }, 0.0f,
          [&a] { return a.toggle ("keyboardToggle").getToggleState() ? 1.0f : 0.0f; } },
        { IDs::ruler, 1.0f, [&a] { press (a.toggle ("rulerToggle")); }, 0.0f,
          [&a] { return a.toggle ("rulerToggle").getToggleState() ? 1.0f : 0.0f; } },
        sliderCase (IDs::speed, "speedControl", 75.0f, 10.0f),
        sliderCase (IDs::minFreq, "minFreqControl", 5.0f, 1.0f),
        sliderCase (IDs::maxFreq, "maxFreqControl", 50.0f, 90.0f),
        sliderCase (IDs::floor, "floorControl", -120.0f, -80.0f),
        sliderCase (IDs::ceiling, "ceilingControl", -10.0f, -20.0f),
        { IDs::colourMap, 5.0f, [&a] { a.colourBox().setSelectedId (6, juce::sendNotificationSync); }, 9.0f,
          [&a] { return (float) a.colourBox().getSelectedId() - 1.0f; } },
        { IDs::hiDPI, 1.0f, [&a] { press (a.retina()); }, 0.0f,
          [&a] { return a.retina().findColour (juce::Label::textColourId) == juce::Colours::white ? 1.0f : 0.0f; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id.getParamID());

        c.act();
        // The frequency ranges are skewed: values come back through the skew within rounding.
        const auto near = [] (float actual, float expected) { return std::abs (actual - expected) <= 1.0e-4f * juce::jmax (1.0f, std::abs (expected)); };

        // The parameter may follow a control only once messages are processed, so the check pumps
        // messages until it holds or the wait of 1000 runs out.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return near (get (c.id), c.userValue); }, 1000)) << get (c.id);

        set (c.id, c.hostValue);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return near (c.shown(), c.hostValue); }, 1000)) << c.shown();
    }
}

// Right-button presses and Ctrl+Alt left presses are the host's gestures; none may flip an icon
// toggle.
TEST_F (SettingsFixture, HostPressesOnTheIconTogglesChangeNothing)
{
    createPanel();

    for (const auto* name : { "autoFreezeToggle", "keyboardToggle", "rulerToggle" })
    {
        press (access->toggle (name), Mods (Mods::rightButtonModifier));
        press (access->toggle (name), Mods (Mods::leftButtonModifier | Mods::ctrlModifier | Mods::altModifier));
        // The sum of the three parameters being zero shows that none of them was set by any of the
        // six presses.
        EXPECT_FALSE (access->toggle (name).getToggleState()) << name;
    }

    EXPECT_EQ (get (IDs::autoFreeze) + get (IDs::keyboard) + get (IDs::ruler), 0.0f);
}

TEST_F (SettingsFixture, RetinaLabelFlipsHighResolutionAsOneUndoableGesture)
{
    createPanel();
    auto& hiDpi = *processor.parameters.getParameter (IDs::hiDPI.getParamID());
    // Counts the gesture begins and ends the parameter reports, so the flip can be shown to be
    // exactly one gesture.
    HostRecord host (hiDpi);

    // In the off state the label reads "2x" in a colour other than white; white marks the on
    // state, as the later check shows.
    EXPECT_EQ (access->retina().getText(), "2x");
    EXPECT_EQ (access->retina().findColour (juce::Label::textColourId), juce::Colour (0xFF808080));

    // The parameter tree takes a new value on its own timer; that is what the undo manager records.
    const auto storedValue = [this]
    {
        return (float) processor.parameters.state.getChildWithProperty ("id", IDs::hiDPI.getParamID()).getProperty ("value");
    };

    // Each flip gets its own transaction so that undo reverts only the most recent one.
    processor.undoManager.beginNewTransaction();
    press (access->retina(), Mods (Mods::rightButtonModifier));
    EXPECT_EQ (get (IDs::hiDPI), 1.0f) << "any button flips it";
    EXPECT_EQ (host.gestureStarts, 1);
    EXPECT_EQ (host.gestureEnds, 1);
    // The next transaction must not start before the tree has stored this value, or the change
    // could be recorded in the wrong transaction.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return storedValue() == 1.0f; }, 1000));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return access->retina().findColour (juce::Label::textColourId) == juce::Colours::white; }, 1000));

    processor.undoManager.beginNewTransaction();
    press (access->retina());
    EXPECT_EQ (get (IDs::hiDPI), 0.0f);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return storedValue() == 0.0f; }, 1000));

    // Undo reverts the second transaction only, so the parameter returns to the value the first
    // flip set.
    processor.undoManager.undo();
    EXPECT_EQ (get (IDs::hiDPI), 1.0f);
}

//==============================================================================
TEST_F (SettingsFixture, ColourMenuListsGrayFirstThenTheOthersInNaturalOrderWithIdsByIndex)
{
    createPanel();
    auto& box = access->colourBox();
    const auto names = pavo::getColourMapNames();

    // The count covers every colour map the analyser offers.
    ASSERT_EQ (box.getNumItems(), 46);
    EXPECT_EQ (box.getItemText (0), "gray");
    EXPECT_EQ (box.getItemId (0), 1);

    juce::StringArray shown;

    for (int i = 0; i < box.getNumItems(); ++i)
    {
        // An item's ID minus one indexes the map-name list, so the chooser's order and the
        // parameter's index can differ.
        EXPECT_EQ (names[box.getItemId (i) - 1], box.getItemText (i)) << "an item's ID is its map index + 1";
        shown.add (box.getItemText (i));
    }

    // These names hold no digits: natural order is alphabetical order.
    for (int i = 2; i < shown.size(); ++i)
        EXPECT_LT (shown[i - 1].compareIgnoreCase (shown[i]), 0) << shown[i - 1] << " / " << shown[i];

    EXPECT_LT (shown.indexOf ("magma"), shown.indexOf ("viridis"));

    // Each entry is a gradient preview of its own map.
    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
    {
        // Each menu item carries a custom component; a missing one would make the cast yield null
        // and stop the test.
        auto* item = dynamic_cast<pavo::ColourMapMenuItem*> (it.getItem().customComponent.get());
        ASSERT_NE (item, nullptr);
        EXPECT_EQ (item->getPreview().getMapIndex(), it.getItem().itemID - 1);
    }
}

TEST_F (SettingsFixture, ChoosingAMapSetsTheParameterThePreviewAndTheUsersPreference)
{
    createPanel();
    // Reads the stored per-user settings, where the preferred map is kept as map index + 1.
    sharedKit::PluginGlobalSettings settings;
    auto& box = access->colourBox();
    const auto magma = pavo::getColourMapIndexForName ("magma");

    // Selecting by ID magma + 1 picks magma's map index through the ID rule checked above.
    box.setSelectedId (magma + 1, juce::sendNotificationSync);

    EXPECT_EQ (get (IDs::colourMap), (float) magma);
    EXPECT_EQ ((int) settings.getSettings().getProperty (sharedKit::PluginGlobalSettings::preferedMap), magma + 1);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return access->preview().getMapIndex() == magma; }, 1000));
    EXPECT_EQ (access->preview().getNameLabel().getText(), "magma");

    // A change from the host (a preset, automation) is the user's preference too.
    set (IDs::colourMap, 7.0f);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return access->preview().getMapIndex() == 7; }, 1000));
    EXPECT_EQ ((int) settings.getSettings().getProperty (sharedKit::PluginGlobalSettings::preferedMap), 8);

    // Values beyond the maps (the parameter keeps room for more) show the first map.
    set (IDs::colourMap, 100.0f);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return access->preview().getMapIndex() == 0; }, 1000));
}

// The empty choices that keep room in the host's value range show what they select; a colour map
// shown is also the user's preferred one.
TEST_F (SettingsFixture, ChoicesPastTheLastShowWhatTheySelect)
{
    createPanel();
    auto& a = *access;
    sharedKit::PluginGlobalSettings settings;

    struct Case
    {
        const juce::ParameterID& id;
        std::function<juce::ComboBox&()> box;
        float padded;
        const char* shown;
    };

    // Each padded value lies past the last real choice, and the text is what the panel shows for
    // it; for the colour map both 46 and 127 show the first map.
    const Case cases[] {
        { IDs::freqScale, [&a]() -> juce::ComboBox& { return a.box ("freqScaleBox"); }, 5.0f, "ERB" },
        { IDs::fftSize, [&a]() -> juce::ComboBox& { return a.box ("fftSizeBox"); }, 9.0f, "8192" },
        { IDs::colourMap, [&a]() -> juce::ComboBox& { return a.colourBox(); }, 46.0f, "gray" },
        { IDs::colourMap, [&a]() -> juce::ComboBox& { return a.colourBox(); }, 127.0f, "gray" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id.getParamID() + " " + juce::String (c.padded));
        // Setting 1 first makes the padded value a real change, so the box cannot pass by already
        // showing the expected text.
        set (c.id, 1.0f);
        set (c.id, c.padded);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return c.box().getText() == c.shown; }, 1000)) << c.box().getText();
    }

    // Stored as index + 1, so 1 is map 0: the padded values were recorded as the map actually
    // shown, not as their raw number.
    EXPECT_EQ ((int) settings.getSettings().getProperty (sharedKit::PluginGlobalSettings::preferedMap), 1);
}

TEST_F (SettingsFixture, ArrowsStepThroughTheMenuOrderAndWrapAtBothEnds)
{
    createPanel();
    auto& box = access->colourBox();
    auto& arrows = access->arrows();
    const auto last = box.getNumItems() - 1;

    // Presses an arrow, then waits until the parameter holds the map at the expected menu
    // position; the arrows walk the menu's order, not map index order.
    const auto step = [&] (juce::Button& arrow, int expectedIndex)
    {
        press (arrow);
        const auto expectedMap = (float) (box.getItemId (expectedIndex) - 1);
        return pumpMessagesUntil ([&] { return get (IDs::colourMap) == expectedMap; }, 1000);
    };

    // "gray" leads: one step back wraps to the last entry, one forward comes back.
    EXPECT_EQ (box.getSelectedItemIndex(), 0);
    // From the first entry, stepping back wraps to the last menu position.
    EXPECT_TRUE (step (arrows.getPreviousButton(), last));
    EXPECT_TRUE (step (arrows.getNextButton(), 0));
    EXPECT_TRUE (step (arrows.getNextButton(), 1));

    // Jumping to the last entry and stepping forward wraps to the first.
    box.setSelectedItemIndex (last, juce::sendNotificationSync);
    EXPECT_TRUE (step (arrows.getNextButton(), 0));
}

TEST_F (SettingsFixture, ClickingThePreviewOpensTheColourMenu)
{
    ScopedProductLookAndFeel lookAndFeel;
    TestWindow window ({ 60, 60, 402, 1000 });
    // Events sent before the window is mapped could be lost, so the test waits for it first.
    ASSERT_TRUE (window.waitUntilMapped());
    window.addAndMakeVisible (createPanel());

    // Through the window's peer, as the system delivers a click, so that the panel hears the
    // preview's mouse as its listener.
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto& preview = access->preview();
    // The preview's centre, converted into the window's coordinates, which the peer expects.
    const auto where = window.getLocalPoint (&preview, preview.getLocalBounds().getCentre()).toFloat();
    const auto click = [peer, where] (Mods mods)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, mods, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    };

    EXPECT_FALSE (access->colourBox().isPopupActive());
    // A press with the left button followed by an event with no buttons down makes a click; the
    // chooser's popup must be open afterwards.
    click (Mods (Mods::leftButtonModifier));
    click (Mods());
    EXPECT_TRUE (access->colourBox().isPopupActive());

    // The popup is closed and the message loop pumped briefly so no menu stays open into later
    // tests.
    access->colourBox().hidePopup();
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages (50);
}

//==============================================================================
namespace
{
/** The five value sliders: each takes no clicks itself, its text over the bar takes them. */
struct SliderRow
{
    // The row's control name in the access map, its parameter, and whether the slider is marked as
    // drawing its bar mirrored.
    const char* control;
    const juce::ParameterID& id;
    bool reversed;
};

// Each of the five value sliders is checked against every gesture in the slider tests below.
const SliderRow sliderRows[] = {
    { "speedControl", IDs::speed, false }, { "minFreqControl", IDs::minFreq, true }, { "maxFreqControl", IDs::maxFreq, false },
    { "floorControl", IDs::floor, true },  { "ceilingControl", IDs::ceiling, false },
};
} // namespace

TEST_F (SettingsFixture, SlidersFollowDragsAndTheWheelOnTheirText)
{
    auto& shown = showPanelInWindow();
    ASSERT_TRUE (shown.waitUntilMapped());
    WindowPointer pointer (shown);

    struct Gesture
    {
        const char* what;
        std::function<void()> act;
        float change; // of the normalised value
    };

    // The whole range takes 125 pixels of drag, rightwards and upwards alike; a wheel turn of 0.5
    // moves JUCE's 0.15 of the range per unit. "reversed" only mirrors the bar, which then grows
    // from the right up to the value: its free edge follows the pointer just the same, so every
    // slider rises to the right. A right-button drag is the host's.
    const Gesture gestures[] = {
        { "dragged right", [&] { pointer.drag ({ 25, 0 }); }, 0.2f },
        { "dragged down", [&] { pointer.drag ({ 0, 25 }); }, -0.2f },
        { "dragged up and left", [&] { pointer.drag ({ -10, -20 }); }, 0.08f },
        { "wheel up", [&] { pointer.wheel (0.5f); }, 0.075f },
        { "wheel down", [&] { pointer.wheel (-0.5f); }, -0.075f },
        { "dragged with the right button", [&] { pointer.drag ({ 25, 0 }, Mods (Mods::rightButtonModifier)); }, 0.0f },
    };

    for (const auto& row : sliderRows)
    {
        auto& control = access->child (row.control);
        auto& slider = access->slider (row.control);
        auto& parameter = *processor.parameters.getParameter (row.id.getParamID());
        // The "reversed" property must match the row, so a flag change in the panel shows up here
        // first.
        ASSERT_EQ ((bool) slider.getProperties()["reversed"], row.reversed) << row.control;

        for (const auto& gesture : gestures)
        {
            SCOPED_TRACE (juce::String (row.control) + " " + gesture.what);
            // Each gesture starts from the middle of the range, so every change stays in range and
            // is measured from a known value.
            parameter.setValueNotifyingHost (0.5f);
            // The pointer starts at the control's centre, over the text that takes the mouse.
            pointer.moveTo (control, control.getLocalBounds().getCentre());

            gesture.act();

            EXPECT_NEAR (parameter.getValue(), 0.5f + gesture.change, 1.0e-3f);
            // The slider's position along its length must match the parameter's normalised value
            // after each gesture.
            EXPECT_NEAR (slider.valueToProportionOfLength (slider.getValue()), parameter.getValue(), 1.0e-3f) << "the bar shows the value";
        }
    }
}

TEST_F (SettingsFixture, AClickOnASlidersTextOpensItForTypingAValue)
{
    auto& shown = showPanelInWindow();
    ASSERT_TRUE (shown.waitUntilMapped());
    // Keystrokes go to the focused window, so the window is brought to the front and the test
    // waits until its peer reports focus.
    shown.toFront (true);
    auto* peer = shown.getPeer();
    ASSERT_TRUE (pumpMessagesUntil ([peer] { return peer->isFocused(); }, 3000)) << "the typing goes to the focused window";
    WindowPointer pointer (shown);

    for (const auto& row : sliderRows)
    {
        SCOPED_TRACE (row.control);
        auto& control = access->child (row.control);
        auto& slider = access->slider (row.control);
        auto& parameter = *processor.parameters.getParameter (row.id.getParamID());
        // The slider's first child is the look-and-feel's text label; without it the test stops
        // here.
        auto* text = dynamic_cast<pavo::PluginLookAndFeel::SliderLabelComp*> (slider.getChildComponent (0));
        ASSERT_NE (text, nullptr);

        parameter.setValueNotifyingHost (0.5f);
        pointer.moveTo (control, control.getLocalBounds().getCentre());
        // A press and release without movement opens the text for typing rather than changing the
        // value.
        pointer.press();
        pointer.release();
        ASSERT_TRUE (text->isBeingEdited());

        // Types the slider's own text for the normalised value 0.25, so the typed form is one the
        // slider can parse back, whatever format it uses.
        for (const auto character : slider.getTextFromValue (parameter.convertFrom0to1 (0.25f)))
            peer->handleKeyPress (juce::KeyPress (character, {}, character));

        // Return commits the typed text and ends editing.
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (pumpMessagesUntil ([text] { return ! text->isBeingEdited(); }, 1000)) << "Return ends the typing";
        EXPECT_NEAR (parameter.getValue(), 0.25f, 1.0e-3f);
    }
}

//==============================================================================
TEST_F (SettingsFixture, FrequencySlidersReadAndTakeHertzAtTheCurrentSampleRate)
{
    createPanel();
    auto& low = access->slider ("minFreqControl");
    auto& high = access->slider ("maxFreqControl");

    // Before the host prepares, the parameter's own texts show.
    EXPECT_FALSE (low.getTextFromValue (1.0).endsWith ("Hz"));

    // After preparing at 48 kHz the Nyquist frequency is 24000 Hz, so the value 1.0 reads 1 % of
    // it, 240 Hz.
    processor.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return low.getTextFromValue (1.0) == "240 Hz"; }, 1000));

    // A value is a percentage of the Nyquist frequency.
    EXPECT_EQ (high.getTextFromValue (100.0), "24000 Hz");
    EXPECT_EQ (high.getTextFromValue (0.0), "0 Hz");

    struct Typed
    {
        const char* text;
        double hz;
    };

    // Only digits and dots count.
    for (const auto& typed : { Typed { "1000 Hz", 1000.0 }, Typed { "1000", 1000.0 }, Typed { "2k", 2.0 }, Typed { "12.5Hz", 12.5 } })
        EXPECT_NEAR (low.getValueFromText (typed.text), 200.0 / 48000.0 * typed.hz, 1.0e-6) << typed.text;

    // Typed into the slider's own text box, a frequency reaches the parameter: 1000 Hz at 48 kHz
    // is 1000 / 24000 of the Nyquist frequency, 4.1667 %.
    juce::Label* textBox = nullptr;

    // Keeps the last Label among the slider's children as its text box.
    for (auto* child : low.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            textBox = label;

    ASSERT_NE (textBox, nullptr);
    // Setting the text with synchronous notification commits it as typed input would.
    textBox->setText ("1000 Hz", juce::sendNotificationSync);
    EXPECT_NEAR (get (IDs::minFreq), 100.0f * 1000.0f / 24000.0f, 1.0e-3f);
    EXPECT_EQ (low.getTextFromValue (low.getValue()), "1000 Hz");

    // A new rate changes the texts within the panel's poll, without moving the sliders.
    set (IDs::minFreq, 1.0f);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return std::abs (low.getValue() - 1.0) < 1.0e-5; }, 1000));
    const auto sliderValue = low.getValue();
    const auto parameterValue = get (IDs::minFreq);
    processor.prepareToPlay (96000.0, 512);

    // At 96 kHz the Nyquist frequency is 48000 Hz, so 1 % now reads 480 Hz.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return low.getTextFromValue (1.0) == "480 Hz"; }, 1000));
    EXPECT_EQ (low.getValue(), sliderValue);
    EXPECT_EQ (get (IDs::minFreq), parameterValue);
    // The unit comes from the text alone; a suffix adding a second unit would break this equality.
    EXPECT_EQ (low.getTextValueSuffix() + low.getTextFromValue (low.getValue()), "480 Hz");
}

//==============================================================================
TEST_F (SettingsFixture, PresetsMenuWithoutUserPresetsOffersSavingInitAndTheManual)
{
    // The init preset lives in the factory folder and is never listed among the presets.
    processor.presetsManager.savePreset (locations.initPresetFile, false);
    createPanel();

    const auto entries = listMenu (panel->buildPresetsMenu());

    // Two save items, a separator, Init, a separator and Manual; no Presets sub-menu appears
    // without user presets.
    EXPECT_EQ (texts (entries), (std::vector<juce::String> { "0:Save Preset", "0:Save Preset as...", "0:", "0:Init", "0:", "0:Manual" }));
    EXPECT_FALSE (entries[0].enabled) << "the current preset is no user preset";
    EXPECT_EQ (entries[3].id, SettingsComponent::initItemId);
    EXPECT_EQ (entries[5].id, SettingsComponent::manualItemId);
}

TEST_F (SettingsFixture, PresetsMenuListsTheUserFolderInNaturalOrderAndLoadsAChoice)
{
    // Each preset is saved with a different speed, so loading one can be identified by the speed
    // it restores.
    set (IDs::speed, 10.0f);
    writeUserPreset ("Preset 10.mkpreset");
    set (IDs::speed, 20.0f);
    const auto second = writeUserPreset ("Preset 2.mkpreset");
    set (IDs::speed, 30.0f);
    writeUserPreset ("Sub/Deep.mkpreset");
    // This folder holds only a hidden preset, so it has nothing to show and must be left out of
    // the menu.
    writeUserPreset ("Empty/.hidden.mkpreset");
    locations.userFolder.getChildFile ("notes.txt").replaceWithText ("not a preset");
    locations.userFolder.getChildFile (".Hidden.mkpreset").replaceWithText ("<x/>");

    // A link back up the tree must not nest menus without end.
    ASSERT_TRUE (locations.userFolder.createSymbolicLink (locations.userFolder.getChildFile ("Sub/Loop"), true));

    processor.presetsManager.setCurrentPresetFile (second);
    createPanel();

    const auto entries = listMenu (panel->buildPresetsMenu());
    const auto shown = texts (entries);

    // Init shows whenever its path is a preset's, whether or not the file exists yet.
    const std::vector<juce::String> expectedStart { "0:Save Preset", "0:Save Preset as...", "0:", "0:Init", "0:Presets",
                                                    "1:Preset 2", "1:Preset 10", "1:Sub", "2:Deep" };
    ASSERT_GE (shown.size(), expectedStart.size() + 2);
    EXPECT_EQ (std::vector<juce::String> (shown.begin(), shown.begin() + (long) expectedStart.size()), expectedStart);
    EXPECT_EQ (shown.back(), "0:Manual");
    EXPECT_TRUE (entries[0].enabled) << "the current preset is a user preset";

    EXPECT_EQ (std::count (shown.begin(), shown.end(), "0:Init"), 1);

    // The list order matches the menu: the item with ID firstPresetItemId + i loads files[i].
    const auto& files = panel->getPresetFiles();
    ASSERT_GE (files.size(), 3);
    EXPECT_EQ (files[0], second);
    // entries[5] is "Preset 2", the current preset file set above.
    EXPECT_TRUE (entries[5].ticked) << "the current preset is ticked";
    EXPECT_FALSE (entries[6].ticked);

    for (const auto& entry : entries)
        EXPECT_FALSE (entry.text.containsIgnoreCase ("hidden") || entry.text == "notes" || entry.text == "Empty") << entry.text;

    // Choosing an entry loads it.
    panel->handlePresetsMenuResult (SettingsComponent::firstPresetItemId + 1);
    EXPECT_EQ (get (IDs::speed), 10.0f);
    EXPECT_EQ (processor.presetsManager.getCurrentPresetFile(), files[1]);

    // Dismissing the menu or an entry beyond the list does nothing.
    set (IDs::speed, 55.0f);
    panel->handlePresetsMenuResult (0);
    // This ID is one past the last preset, so it must be ignored like a dismissed menu.
    panel->handlePresetsMenuResult (SettingsComponent::firstPresetItemId + files.size());
    EXPECT_EQ (get (IDs::speed), 55.0f);
}

TEST_F (SettingsFixture, SavingOverwritesTheCurrentUserPreset)
{
    set (IDs::speed, 10.0f);
    const auto file = writeUserPreset ("Mine.mkpreset");
    // Loading the file makes it the current preset, which the Save Preset item then overwrites.
    processor.presetsManager.loadPresetFile (file, nullptr);
    createPanel();

    set (IDs::speed, 66.0f);
    // The menu is built first, as a real click would do, before its result is handled.
    panel->buildPresetsMenu();
    panel->handlePresetsMenuResult (SettingsComponent::savePresetItemId);

    set (IDs::speed, 1.0f);
    processor.presetsManager.loadPresetFile (file, nullptr);
    EXPECT_EQ (get (IDs::speed), 66.0f);
}

TEST_F (SettingsFixture, InitResetsEverythingButTheColourMap)
{
    set (IDs::speed, 40.0f);
    set (IDs::colourMap, 0.0f);
    ASSERT_TRUE (processor.presetsManager.savePreset (locations.initPresetFile, false));

    set (IDs::speed, 90.0f);
    set (IDs::colourMap, 7.0f);
    createPanel();

    panel->buildPresetsMenu();
    // Init restores speed from the init file but keeps the colour map the user has now: 7, not the
    // saved 0.
    panel->handlePresetsMenuResult (SettingsComponent::initItemId);

    EXPECT_EQ (get (IDs::speed), 40.0f);
    EXPECT_EQ (get (IDs::colourMap), 7.0f);

    // Without an init preset file Init does nothing.
    locations.initPresetFile.deleteFile();
    set (IDs::speed, 90.0f);
    panel->handlePresetsMenuResult (SettingsComponent::initItemId);
    EXPECT_EQ (get (IDs::speed), 90.0f);
}

TEST_F (SettingsFixture, ManualOpensTheVersionsManualPage)
{
    // Records the URL the panel asks to open, instead of opening a browser.
    FakeBrowserOpener browser;
    createPanel();

    panel->handlePresetsMenuResult (SettingsComponent::manualItemId);

    const auto opened = browser.waitForOpening (5000);
    ASSERT_TRUE (opened.has_value());
    // The address is the release-notes URL with the manual page, a product tag and the full
    // version string.
    EXPECT_EQ (opened->joinIntoString (" "),
               processor.releaseNotesUrl + "/manual.html?s=pavo&v=" + processor.getVersionString (true));
}

TEST_F (SettingsFixture, PresetsButtonOpensTheMenuBesideIt)
{
    ScopedProductLookAndFeel lookAndFeel;
    TestWindow window ({ 60, 60, 402, 1000 });
    ASSERT_TRUE (window.waitUntilMapped());
    window.addAndMakeVisible (createPanel());

    auto& desktop = juce::Desktop::getInstance();
    // An open popup menu adds a top-level component to the desktop, so the count before the press
    // is the baseline.
    const auto windowsBefore = desktop.getNumComponents();

    press (access->presetsButton());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return desktop.getNumComponents() > windowsBefore; }, 2000));
    // dismissAllActiveMenus returns true only when a menu was open, which confirms the new window
    // was the presets menu.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the presets menu was open";
    pumpMessages (50);
}

TEST (SettingsPanel, AProcessorWithoutTheAnalysersParametersNeverCrashesIt)
{
    // A processor without the analyser's parameter layout: every control in the panel finds no
    // parameter to attach to.
    TestProcessor processor;
    TestEditor editor (processor);
    pavo::PluginLookAndFeel lookAndFeel;
    SettingsComponent panel (editor, processor);
    panel.setLookAndFeel (&lookAndFeel);
    panel.setSize (402, 1000);
    SettingsComponentTestAccess access (panel);

    // With no colour-map parameter the chooser is empty, and with no draw-mode parameter the bar
    // has no buttons.
    EXPECT_EQ (access.colourBox().getNumItems(), 0);
    EXPECT_EQ (access.bar ("drawModeBar").getNumButtons(), 0);

    // Stepping through an empty chooser and clicking everything changes nothing.
    press (access.arrows().getNextButton());
    press (access.arrows().getPreviousButton());
    press (access.retina());
    press (access.toggle ("rulerToggle"));
    access.slider ("speedControl").setValue (0.7, juce::sendNotificationSync);
    panel.buildPresetsMenu();
    panel.handlePresetsMenuResult (SettingsComponent::initItemId);
    // Two poll intervals let the sample-rate poll run at least once against the missing
    // parameters.
    pumpMessages (2 * SettingsComponent::sampleRatePollIntervalMs);
    EXPECT_TRUE (renderComponent (panel).isValid());
    // The look-and-feel is detached before the test ends.
    panel.setLookAndFeel (nullptr);
}

//==============================================================================
TEST_F (SettingsFixture, ScreenshotShowsThePanelAndItsCaptionsInPlace)
{
    pavo::PluginLookAndFeel lookAndFeel;
    // A wider editor holds the panel, so the panel is drawn at its design size inside a real
    // editor layout.
    SizedEditor reference (processor, 1818, 1000);
    reference.setLookAndFeel (&lookAndFeel);
    reference.addAndMakeVisible (createPanel());
    // A component added under a look-and-feel hears of it only when told, as an editor tells
    // its children once it is built.
    reference.sendLookAndFeelChange();
    // Marks the display as double resolution so the "2x" label is visible in the image.
    panel->retinaDisplayChanged (*editor->moveDetector, true);
    processor.prepareToPlay (48000.0, 512);
    // Two poll intervals let the panel pick up the 48 kHz rate before rendering.
    pumpMessages (2 * SettingsComponent::sampleRatePollIntervalMs);

    const auto image = renderComponent (*panel);
    EXPECT_TRUE (saveScreenshot (image, "settings-panel.png"));

    // The panel's own background, and the line along its right edge.
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colour (0xFF323232));
    // The rightmost pixel column at mid-height is the edge line; the top-left pixel is the panel's
    // background.
    EXPECT_EQ (image.getPixelAt (panel->getWidth() - 1, panel->getHeight() / 2), juce::Colour (0xFF1A1A1A));

    // Titles start at the left, "2x" is centred, the rows' captions end at the right beside their
    // controls.
    const auto left = juce::Justification (juce::Justification::centredLeft);
    const auto right = juce::Justification (juce::Justification::centredRight);
    const std::pair<const char*, juce::Justification> captions[] = {
        { "titleLabel", left },    { "analysisLabel", left },   { "displayLabel", left },      { "colourLabel", left },
        { "retinaLabel", juce::Justification::centred },          { "fftSizeLabel", right },     { "scaleLabel", right },
        { "speedLabel", right },   { "maxFreqLabel", right },   { "minFreqLabel", right },
    };

    // Each caption must show text inside its own bounds with the stated justification.
    for (const auto& [name, justification] : captions)
        EXPECT_TRUE (showsTextAt (image, access->child (name).getBounds(), justification)) << name;
    // The panel is detached from the reference editor and the look-and-feel cleared before the
    // fixture destroys the panel.
    reference.removeChildComponent (panel.get());
    reference.setLookAndFeel (nullptr);
}

} // namespace mk::test
