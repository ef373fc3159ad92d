/*
 * Tests for PluginLookAndFeel. They cover its embedded fonts, its palette against the framework's
 * defaults, and size scaling with the editor width. They also cover combo box popup options,
 * drawing of button sliders, slider text box justification, and popup menu sizing. The fixture
 * holds one look-and-feel per test. InHalfSizeEditor places a control inside a 909×500 SizedEditor
 * that uses that look-and-feel, and clears the editor's look-and-feel again when it is destroyed.
 */
#include "UiTestSupport.h"

#include "../editor/EditorTestSupport.h"
#include "../processor/TestProcessor.h"

#include <pavo/ui/PluginLookAndFeel.h>
#include <sharedKit/editor/TooltipDisplayComponent.h>

#include <gtest/gtest.h>

namespace mk::test
{

using pavo::PluginLookAndFeel;

namespace
{
struct PluginLookAndFeelTest : public ::testing::Test
{
    PluginLookAndFeel lookAndFeel;
};

/** A control inside an editor half the reference size, drawn with the product look-and-feel. */
template <typename ComponentType>
struct InHalfSizeEditor
{
    explicit InHalfSizeEditor (juce::LookAndFeel& lookAndFeel)
    {
        editor.setLookAndFeel (&lookAndFeel);
        editor.addAndMakeVisible (control);
    }

    ~InHalfSizeEditor() { editor.setLookAndFeel (nullptr); }

    // The members are built in order: the editor needs the processor, and the control is destroyed
    // before the editor that holds it.
    TestProcessor processor;
    SizedEditor editor { processor, 909, 500 };
    ComponentType control;
};
} // namespace

TEST_F (PluginLookAndFeelTest, FontsAreTheEmbeddedAnalyserFaces)
{
    // Fonts is shared through SharedResourcePointer, so this is the instance the look-and-feel
    // uses.
    const PluginLookAndFeel::Fonts& fonts = *juce::SharedResourcePointer<PluginLookAndFeel::Fonts>();

    EXPECT_EQ (fonts.regular.getTypefaceName(), "Red Hat Text");
    EXPECT_EQ (fonts.regular.getTypefaceStyle(), "Regular");
    // Weight is searched in the name and the style together, since it may appear in either.
    EXPECT_TRUE (fonts.medium.getTypefaceName().startsWith ("Red Hat Text"));
    EXPECT_TRUE ((fonts.medium.getTypefaceName() + " " + fonts.medium.getTypefaceStyle()).contains ("Medium"));
    EXPECT_TRUE (fonts.monoLight.getTypefaceName().startsWith ("Azeret Mono"));
    EXPECT_TRUE ((fonts.monoLight.getTypefaceName() + " " + fonts.monoLight.getTypefaceStyle()).contains ("Light"));
    EXPECT_EQ (lookAndFeel.monoFont.getTypefaceName(), fonts.monoLight.getTypefaceName());

    // Monospaced: every digit as wide as the next.
    EXPECT_FLOAT_EQ (lookAndFeel.monoFont.getStringWidthFloat ("1111"), lookAndFeel.monoFont.getStringWidthFloat ("8888"));
}

TEST_F (PluginLookAndFeelTest, PaletteOverridesTheFrameworkWhereItSaysAndKeepsTheRest)
{
    // Derived colours: 0x55 / 1.1 truncated, and 0x32 overlaid with white at 0.9.
    EXPECT_EQ (lookAndFeel.findColour (0x02733305).getARGB(), 0xFF4D4D4Du);
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::textColourId).getARGB(), 0xFFEAEAEAu);

    EXPECT_EQ (lookAndFeel.findColour (sharedKit::TooltipDisplayComponent::backgroundColourId).getARGB(), 0x80232323u);
    EXPECT_EQ (lookAndFeel.findColour (sharedKit::TooltipDisplayComponent::textColourId).getARGB(), 0xFFAAAAAAu)
        << "the framework's own entry stays";
    EXPECT_EQ (lookAndFeel.findColour (juce::Slider::textBoxOutlineColourId).getARGB(), 0x00000000u);
}

TEST_F (PluginLookAndFeelTest, TextAndCornersScaleWithTheEditorWidth)
{
    InHalfSizeEditor<juce::Label> ui (lookAndFeel);
    ui.control.getProperties().set ("cat", 0);

    EXPECT_NEAR (lookAndFeel.getLabelFont (ui.control).getHeight(), 27.5f, 1.0e-4f);
    // In the 909-wide editor, sizes scale by a half: 10 becomes 5.
    EXPECT_NEAR (PluginLookAndFeel::scaleToEditorWidth (ui.control, 10.0f), 5.0f, 1.0e-5f);

    juce::Label orphan;
    // A label that is not inside an editor is not scaled.
    EXPECT_FLOAT_EQ (PluginLookAndFeel::scaleToEditorWidth (orphan, 10.0f), 10.0f);
}

TEST_F (PluginLookAndFeelTest, ComboBoxMenusTakeTheirColumnsFromTheBox)
{
    InHalfSizeEditor<juce::ComboBox> ui (lookAndFeel);
    ui.control.setBounds (0, 0, 120, 40);
    // The items get IDs 10 to 13, so 11 selects "b".
    ui.control.addItemList ({ "a", "b", "c", "d" }, 10);
    ui.control.setSelectedId (11);
    juce::Label label;
    label.setSize (120, 40);

    auto options = lookAndFeel.getOptionsForComboBoxPopupMenu (ui.control, label);
    EXPECT_EQ (options.getMinimumNumColumns(), 1);
    EXPECT_EQ (options.getMaximumNumColumns(), 0) << "no maximum";
    EXPECT_EQ (options.getParentComponent(), &ui.editor);
    EXPECT_EQ (options.getInitiallySelectedItemId(), 11);
    // The item that must be visible is 13, the ID of the last item.
    EXPECT_EQ (options.getItemThatMustBeVisible(), 13) << "the last item";
    EXPECT_EQ (options.getStandardItemHeight(), 34);

    // The "numCol" property fixes both the minimum and the maximum number of columns.
    ui.control.getProperties().set ("numCol", 3);
    options = lookAndFeel.getOptionsForComboBoxPopupMenu (ui.control, label);
    EXPECT_EQ (options.getMinimumNumColumns(), 3);
    EXPECT_EQ (options.getMaximumNumColumns(), 3);
}

TEST_F (PluginLookAndFeelTest, ButtonSliderFillsItsBarFromEitherSide)
{
    juce::Slider slider (juce::Slider::Rotary, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&lookAndFeel);
    slider.getProperties().set ("buttonSlider", true);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.25);
    slider.setBounds (0, 0, 100, 30);

    const auto base = lookAndFeel.findColour (juce::Slider::thumbColourId);
    // The filled part of the bar is the thumb colour brightened by 0.06, and the rest keeps the
    // plain colour.
    const auto bar = base.brighter (0.06f);

    // A bar of (int) (100 × 0.25) = 25 pixels from the left edge of the inner area at 2.5.
    auto image = renderComponent (slider);
    // The bar spans 2.5 to 27.5, so x 14 is inside it and x 60 is past it.
    EXPECT_EQ (image.getPixelAt (14, 15), bar);
    EXPECT_EQ (image.getPixelAt (60, 15), base);

    // Reversed: 75 pixels reaching the right edge at 97.5.
    slider.getProperties().set ("reversed", true);
    image = renderComponent (slider);
    EXPECT_EQ (image.getPixelAt (14, 15), base);
    // Reversed, the 75-pixel bar covers 22.5 to 97.5, so the two pixels swap colours.
    EXPECT_EQ (image.getPixelAt (60, 15), bar);

    // The value lies over the whole bar.
    const auto layout = lookAndFeel.getSliderLayout (slider);
    EXPECT_EQ (layout.sliderBounds, slider.getLocalBounds());
    EXPECT_EQ (layout.textBoxBounds, slider.getLocalBounds());

    slider.setLookAndFeel (nullptr);
}

TEST_F (PluginLookAndFeelTest, SliderTextBoxesAlignByStyleThenByProperty)
{
    struct Case
    {
        juce::Slider::SliderStyle style;
        const char* justification;
        juce::Justification expected;
    };

    // Horizontal linear styles align right whatever the property says, Rotary follows "left" and
    // "right", and vertical styles are centred.
    const Case cases[] = {
        { juce::Slider::LinearHorizontal, "left", juce::Justification::centredRight },
        { juce::Slider::LinearBar, "", juce::Justification::centredRight },
        { juce::Slider::Rotary, "left", juce::Justification::centredLeft },
        { juce::Slider::Rotary, "right", juce::Justification::centredRight },
        { juce::Slider::LinearVertical, "", juce::Justification::centred },
    };

    for (const auto& c : cases)
    {
        juce::Slider slider (c.style, juce::Slider::TextBoxLeft);
        slider.getProperties().set ("justification", c.justification);

        const std::unique_ptr<juce::Label> label (lookAndFeel.createSliderTextBox (slider));
        EXPECT_EQ (label->getJustificationType(), c.expected) << c.style << " " << c.justification;
        EXPECT_TRUE (label->getBorderSize().isEmpty());
        // Ordinary sliders give their text box no border and no "cat" property.
        EXPECT_FALSE (label->getProperties().contains ("cat"));
    }

    juce::Slider buttonSlider (juce::Slider::Rotary, juce::Slider::TextBoxLeft);
    buttonSlider.getProperties().set ("buttonSlider", true);
    const std::unique_ptr<juce::Label> label (lookAndFeel.createSliderTextBox (buttonSlider));
    EXPECT_EQ ((int) label->getProperties()["cat"], 4) << "a button slider's value is small text";
}

TEST_F (PluginLookAndFeelTest, PopupMenusAreCompactButStayReadable)
{
    int width = 0, height = 0;
    // A separator with a standard height of 25 is 2 pixels tall and 50 wide.
    lookAndFeel.getIdealPopupMenuItemSize ({}, true, 25, width, height);
    EXPECT_EQ (width, 50);
    EXPECT_EQ (height, 2);

    lookAndFeel.getIdealPopupMenuItemSize ({}, true, 0, width, height);
    // With a standard height of 0 the separator is 10 pixels tall.
    EXPECT_EQ (height, 10);

    lookAndFeel.getIdealPopupMenuItemSize ("x", false, 30, width, height);
    EXPECT_EQ (height, 30);
    // The text "x" is narrow, so the width comes from the twice-the-height minimum: 60.
    EXPECT_EQ (width, 60) << "at least twice the height";

    // The popup menu font height at editor widths of 100 and 1750.
    for (const auto& [editorWidth, expected] : { std::pair { 100, 11.0f }, std::pair { 1750, 50.0f } })
    {
        lookAndFeel.editorWidth = editorWidth;
        EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), expected) << editorWidth;
    }

    EXPECT_EQ (lookAndFeel.getPopupMenuBorderSizeWithOptions ({}), 3);
}

} // namespace mk::test
