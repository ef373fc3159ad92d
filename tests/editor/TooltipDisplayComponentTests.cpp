#include "EditorTestSupport.h"

#include <sharedKit/editor/TooltipDisplayComponent.h>

#include <gtest/gtest.h>

namespace mk::test
{

using sharedKit::TooltipDisplayComponent;

namespace
{
struct TipComponent : public juce::Component,
                      public juce::SettableTooltipClient
{
};

// Which characters of the laid-out text are drawn bold.
juce::String boldCharacters (const juce::AttributedString& text)
{
    juce::String bold;

    for (int i = 0; i < text.getNumAttributes(); ++i)
    {
        const auto& attribute = text.getAttribute (i);

        if (attribute.colour == juce::Colour (0xFFF2F2F2))
            bold += text.getText().substring (attribute.range.getStart(), attribute.range.getEnd());
    }

    return bold;
}

struct StatusStripTest : public ::testing::Test
{
    ScopedFrameworkLookAndFeel lookAndFeel;
    bool inFront = true;
    TooltipDisplayComponent strip { [this] { return inFront; } };
    TestWindow window { pointerTestArea.withSize (400, 200) };
    TipComponent tipped;
    TipComponent other;

    StatusStripTest()
    {
        strip.setBounds (0, 170, 400, 30);
        tipped.setBounds (10, 10, 100, 100);
        other.setBounds (200, 10, 100, 100);
        window.addAndMakeVisible (strip);
        window.addAndMakeVisible (tipped);
        window.addAndMakeVisible (other);
    }

    void hover (juce::Component& component)
    {
        window.toFront (false);
        ASSERT_TRUE (movePointerTo (component, component.getLocalBounds().getCentre()));
        strip.timerCallback();
    }
};
} // namespace

TEST_F (StatusStripTest, MarkersSwitchBoldOnAndOffAndTheTailIsAlwaysPlain)
{
    ASSERT_TRUE (window.waitUntilMapped());

    struct Case
    {
        const char* tooltip;
        const char* shown;
        const char* bold;
    };

    const Case cases[] = {
        { "Set the **floor** level", "Set the floor level", "floor" },
        { "**Freeze** the view", "Freeze the view", "Freeze" },
        { "One ** marker", "One  marker", "" },
        { "a **b** c **d", "a b c d", "b" },
        { "****", "", "" },
    };

    for (const auto& c : cases)
    {
        tipped.setTooltip (c.tooltip);
        other.setTooltip (c.tooltip);
        hover (tipped);
        hover (other);

        EXPECT_EQ (strip.getAttributedText().getText(), c.shown) << c.tooltip;
        EXPECT_EQ (boldCharacters (strip.getAttributedText()), c.bold) << c.tooltip;
    }
}

TEST_F (StatusStripTest, ShowsDefaultTextOrHidesWhenNoTooltipApplies)
{
    ASSERT_TRUE (window.waitUntilMapped());
    tipped.setTooltip ("Help");

    strip.defaultText = "Ready";
    strip.updateText();
    hover (other);
    EXPECT_EQ (strip.getAttributedText().getText(), "Ready");
    EXPECT_EQ (strip.getAttributedText().getAttribute (0).colour, juce::Colour (0xFFF08080));

    strip.defaultText.clear();
    strip.hideWhenEmpty = true;
    strip.updateText();
    EXPECT_FALSE (strip.isVisible());

    hover (tipped);
    EXPECT_TRUE (strip.isVisible());
    EXPECT_EQ (strip.getAttributedText().getText(), "Help");

    // Another program's window in front: its tooltips are not ours.
    inFront = false;
    hover (tipped);
    hover (tipped);
    EXPECT_FALSE (strip.isVisible());
}

TEST_F (StatusStripTest, FontsAreHalfTheHeightAndOpacityFollowsTheBackground)
{
    tipped.setTooltip ("Plain **bold**");
    ASSERT_TRUE (window.waitUntilMapped());
    hover (tipped);

    const auto& text = strip.getAttributedText();
    ASSERT_EQ (text.getNumAttributes(), 2);
    EXPECT_FLOAT_EQ (text.getAttribute (0).font.getHeight(), 15.0f);
    EXPECT_FLOAT_EQ (text.getAttribute (1).font.getHeight(), 15.0f);
    EXPECT_TRUE (text.getAttribute (1).font.isBold());

    EXPECT_TRUE (strip.isOpaque());
    strip.setColour (TooltipDisplayComponent::backgroundColourId, juce::Colours::transparentBlack);
    EXPECT_FALSE (strip.isOpaque());
}

} // namespace mk::test
