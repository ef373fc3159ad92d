/*
 * Tests for the choice controls. They cover ButtonBarComponent's layout, its link to its parameter
 * and its edging, colour map name lookup, and the layout and drawing of ColourMapPreviewComponent.
 * They also cover menu item sizing inside an editor, the cycling arrows, and controls built on
 * parameters that do not exist. ChoiceFixture supplies a TestProcessor with the analyser's
 * parameter layout, and its get and set helpers read and write plain values by parameter ID.
 */
#include "UiTestSupport.h"

#include "../editor/EditorTestSupport.h"
#include "../processor/TestProcessor.h"

#include <pavo/analysis/ColourMap.h>
#include <pavo/analysis/ParameterIDs.h>
#include <pavo/analysis/Params.h>
#include <pavo/ui/ButtonBarComponent.h>
#include <pavo/ui/ColourComboBoxControl.h>
#include <pavo/ui/ColourMapMenuItem.h>
#include <pavo/ui/CyclingArrowsComponent.h>
#include <pavo/ui/PluginLookAndFeel.h>
#include <pavo/ui/RetinaParamLabel.h>

#include <gtest/gtest.h>

namespace mk::test
{

using pavo::ButtonBarComponent;
using pavo::ColourMapPreviewComponent;
namespace IDs = pavo::ParameterIDs;

namespace
{
using Mods = juce::ModifierKeys;
using Rect = juce::Rectangle<int>;
using RectF = juce::Rectangle<float>;

struct ChoiceFixture : public ::testing::Test
{
    // Plain values, not normalised ones: for a choice parameter 1.0 is the second choice.
    float get (const juce::ParameterID& id) { return processor.getPlainValue (id.getParamID()); }
    void set (const juce::ParameterID& id, float plain) { processor.setPlainValue (id.getParamID(), plain); }

    // Built with pavo's layout so every IDs:: parameter below exists; the ChoiceControls test uses
    // the default TestProcessor, which lacks them.
    TestProcessor processor { TestProcessor::defaultLocations(), {}, {}, pavo::Params::createParameterLayout() };
};

} // namespace

//==============================================================================
TEST_F (ChoiceFixture, ButtonBarHasOneButtonPerChoiceAndNeighboursOverlapByAPixel)
{
    struct Case
    {
        const juce::ParameterID& id;
        int width;
        std::vector<Rect> expected;
    };

    // "freqScale" keeps empty choices for later scales: they get no button.
    const Case cases[] = {
        { IDs::drawMode, 300, { { 0, 0, 151, 40 }, { 149, 0, 151, 40 } } },
        { IDs::freqScale, 101, { { 0, 0, 21, 40 }, { 20, 0, 21, 40 }, { 40, 0, 21, 40 }, { 60, 0, 21, 40 }, { 79, 0, 22, 40 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id.getParamID());
        ButtonBarComponent bar (processor.parameters, c.id.getParamID());
        bar.setSize (c.width, 40);

        // ASSERT stops the case before the loop could index past the expected rectangles.
        ASSERT_EQ (bar.getNumButtons(), (int) c.expected.size());

        for (int i = 0; i < bar.getNumButtons(); ++i)
            EXPECT_EQ (bar.getButton (i).getBounds(), c.expected[(size_t) i]) << i;
    }
}

TEST_F (ChoiceFixture, ButtonBarSelectsItsParameterAndFollowsTheHost)
{
    ButtonBarComponent bar (processor.parameters, IDs::mode.getParamID());
    // Three tooltips for two buttons: the extra one is expected to go unused.
    bar.setTooltips ({ "first", "second", "beyond the buttons" });

    EXPECT_EQ (bar.getButton (0).getButtonText(), "Classic");
    EXPECT_EQ (bar.getButton (1).getButtonText(), "Enhanced");
    EXPECT_EQ (bar.getButton (0).getTooltip(), "first");
    EXPECT_EQ (bar.getButton (1).getTooltip(), "second");
    // The test expects the parameter's default to be the second choice.
    EXPECT_TRUE (bar.getButton (1).getToggleState()) << "the current choice is on";

    // Pressing a button writes its index to the parameter as a plain value, and the toggles
    // follow.
    press (bar.getButton (0));
    EXPECT_EQ (get (IDs::mode), 0.0f);
    EXPECT_TRUE (bar.getButton (0).getToggleState());
    EXPECT_FALSE (bar.getButton (1).getToggleState());

    // A change from the processor side reaches the bar through the message loop, so the check
    // pumps messages for up to a second instead of testing at once.
    set (IDs::mode, 1.0f);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return bar.getButton (1).getToggleState(); }, 1000));
    EXPECT_FALSE (bar.getButton (0).getToggleState());
}

TEST_F (ChoiceFixture, TextButtonsInsideABarAreEdgedInTheBarsColour)
{
    pavo::PluginLookAndFeel lookAndFeel;
    ButtonBarComponent bar (processor.parameters, IDs::mode.getParamID());
    bar.setLookAndFeel (&lookAndFeel);
    bar.setSize (200, 40);

    juce::TextButton loose ("loose");
    loose.setLookAndFeel (&lookAndFeel);
    loose.setSize (100, 40);

    // The 2-pixel edge is centred on the fill's border 1.5 pixels in: row 1 lies wholly inside it.
    const auto barColour = lookAndFeel.findColour (ButtonBarComponent::backgroundColourId);
    // ASSERT fixes the bar colour so the pixel comparison below has a known value.
    ASSERT_EQ (barColour, juce::Colour (0xFF232323));

    auto& inBar = bar.getButton (0);
    const auto edged = inBar.createComponentSnapshot (inBar.getLocalBounds());
    EXPECT_EQ (edged.getPixelAt (inBar.getWidth() / 2, 1), barColour);

    const auto plain = loose.createComponentSnapshot (loose.getLocalBounds());
    EXPECT_LT (plain.getPixelAt (50, 1).getAlpha(), 255) << "a button outside a bar has no edge";

    // The look-and-feel is detached from both components before the locals are destroyed.
    loose.setLookAndFeel (nullptr);
    bar.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (ColourMaps, IndexForNameIsExactAndFallsBackToTheFirstMap)
{
    const auto names = pavo::getColourMapNames();

    // Every listed name maps back to its own position.
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (pavo::getColourMapIndexForName (names[i]), i) << names[i];

    // The lookup is exact, so any string not in the list, the empty one included, gives index 0.
    for (const auto* unknown : { "", "Gray", "MAGMA", "no such map" })
        EXPECT_EQ (pavo::getColourMapIndexForName (unknown), 0) << unknown;
}

TEST (ColourMaps, PreviewPlacesItsGradientAndName)
{
    struct Case
    {
        bool showName;
        int width, height;
        RectF gradient;
        Rect label;
    };

    // With its name: the label takes 45 %, and the gradient is inset by int (50 × 0.1333) = 6.
    const Case cases[] = {
        { false, 334, 44, { 2.5f, 2.5f, 329.0f, 39.0f }, {} },
        { true, 350, 50, { 8.5f, 8.5f, 176.0f, 33.0f }, { 193, 0, 157, 50 } },
        { true, 4, 4, { 2.5f, 2.5f, 0.0f, 0.0f }, { 3, 0, 1, 4 } },
    };

    for (const auto& c : cases)
    {
        ColourMapPreviewComponent preview (3, c.showName);
        preview.setSize (c.width, c.height);

        EXPECT_EQ (preview.getGradientArea(), c.gradient) << c.width;
        // The label holds the map's name even when it is hidden.
        EXPECT_EQ (preview.getNameLabel().isVisible(), c.showName);
        EXPECT_EQ (preview.getNameLabel().getText(), pavo::getColourMapNames()[3]);

        if (c.showName)
        {
            EXPECT_EQ (preview.getNameLabel().getBounds(), c.label) << c.width;
        }
    }

    // An index outside the maps shows the first.
    ColourMapPreviewComponent outside (999, false);
    // Map index 999 is stored as 0.
    EXPECT_EQ (outside.getMapIndex(), 0);
}

TEST (ColourMaps, PreviewDrawsTheMapsGradientFromEndToEnd)
{
    pavo::PluginLookAndFeel lookAndFeel;
    ColourMapPreviewComponent preview (0, false);
    preview.setLookAndFeel (&lookAndFeel);
    preview.setSize (334, 44);

    const auto image = renderComponent (preview);
    // Spanning the gradient over 0..1 makes a position equal to a proportion of the map.
    const auto gradient = pavo::createColourMapGradient (0, { 0.0f, 0.0f }, { 1.0f, 0.0f });

    // Away from the rounded corners the picture follows the map from its first to its last colour.
    for (const auto proportion : { 0.1, 0.5, 0.9 })
    {
        // For 0.5: x = round (2.5 + 164.5) = 167, and the expected colour is read at (167 + 0.5 −
        // 2.5) / 329, the pixel's centre measured from the gradient's start.
        const auto x = juce::roundToInt (2.5 + proportion * 329.0);
        const auto expected = gradient.getColourAtPosition (((double) x + 0.5 - 2.5) / 329.0);
        const auto actual = image.getPixelAt (x, 22);
        // Each channel may differ by up to 3 to allow for rounding in the renderer.
        EXPECT_NEAR (actual.getRed(), expected.getRed(), 3) << proportion;
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 3) << proportion;
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 3) << proportion;
    }

    // x 1 lies inside the 2.5-pixel inset, so it shows the background colour.
    EXPECT_EQ (image.getPixelAt (1, 22), juce::Colour (0xFF232323)) << "the background rims the gradient";
    preview.setLookAndFeel (nullptr);
}

TEST_F (ChoiceFixture, MenuItemsScaleWithTheEditorWidth)
{
    pavo::ColourMapMenuItem alone (5);
    auto width = 0, height = 0;
    alone.getIdealSize (width, height);
    // Outside an editor the item keeps its full 350×50 size.
    EXPECT_EQ (Rect (width, height, 0, 0), Rect (350, 50, 0, 0));

    SizedEditor editor (processor, 909, 500);
    pavo::ColourMapMenuItem inside (5);
    editor.addAndMakeVisible (inside);
    inside.getIdealSize (width, height);
    // Inside a 909-wide editor the ideal size halves to 175×25.
    EXPECT_EQ (Rect (width, height, 0, 0), Rect (175, 25, 0, 0));

    inside.setSize (175, 25);
    EXPECT_EQ (inside.getPreview().getBounds(), Rect (0, 0, 175, 25));
    EXPECT_EQ (inside.getPreview().getMapIndex(), 5);
    // The item is detached before the locals are destroyed.
    editor.removeChildComponent (&inside);
}

TEST (ColourMaps, ArrowsSplitTheirWidthAndReportTheirSteps)
{
    pavo::CyclingArrowsComponent arrows;
    arrows.setSize (73, 44);
    EXPECT_EQ (arrows.getPreviousButton().getBounds(), Rect (0, 0, 36, 44));
    // With 73 pixels, each button gets 36 and a 1-pixel gap at x 36 separates them.
    EXPECT_EQ (arrows.getNextButton().getBounds(), Rect (37, 0, 36, 44));
    EXPECT_TRUE (arrows.isOpaque());

    // Unset reactions do nothing.
    press (arrows.getPreviousButton());

    juce::String steps;
    arrows.onPrevious = [&] { steps << "<"; };
    arrows.onNext = [&] { steps << ">"; };
    press (arrows.getPreviousButton());
    press (arrows.getNextButton());
    press (arrows.getNextButton());
    // Each press calls its reaction once, in the order of the presses.
    EXPECT_EQ (steps, "<>>");
}

//==============================================================================
TEST (ChoiceControls, UnknownParametersLeaveEmptyControlsThatNeverCrash)
{
    // The framework's test product has none of the analyser's parameters.
    ScopedProductLookAndFeel lookAndFeel;
    TestProcessor processor;

    // A bar on a parameter that is not a choice, or on none.
    ButtonBarComponent bar (processor.parameters, "gain");
    bar.setSize (100, 20);
    bar.setTooltips ({ "a", "b" });
    EXPECT_EQ (bar.getNumButtons(), 0);

    ButtonBarComponent missing (processor.parameters, IDs::drawMode.getParamID());
    EXPECT_EQ (missing.getNumButtons(), 0);

    pavo::ColourComboBoxControl colours (processor, IDs::colourMap.getParamID());
    colours.setSize (100, 20);
    EXPECT_EQ (colours.getComboBox().getNumItems(), 0);

    pavo::RetinaParamLabel retina (processor);
    press (retina);
    // Pressing the label with no parameter behind it leaves its text colour at 0xFF808080.
    EXPECT_EQ (retina.findColour (juce::Label::textColourId), juce::Colour (0xFF808080));

    const auto image = renderComponent (bar);
    // Painting a bar with no buttons still produces a valid image.
    EXPECT_TRUE (image.isValid());
}

} // namespace mk::test
