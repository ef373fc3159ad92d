/*
 * Checks the status strip that shows the tooltip of the component under the pointer, driving it
 * with the real pointer over a test window. The fixture places two tooltip components and the
 * strip in one window. It polls the strip by calling its timer callback right after moving the
 * pointer, so each check sees the result of one known poll. The tests cover double-asterisk
 * markers switching bold, default text and hiding, font size and opacity, when a poll repaints,
 * modal blocking, and the text margin measured in a rendered image.
 */
#include "EditorTestSupport.h"

#include <sharedKit/editor/TooltipDisplayComponent.h>

#include <gtest/gtest.h>

namespace mk::test
{

using sharedKit::TooltipDisplayComponent;

namespace
{
// Gives the tests components whose tooltip they can set.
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

        // Attributes in this colour are the ones the tests treat as bold; their ranges are joined
        // in order, so "a **b** c" gives "b".
        if (attribute.colour == juce::Colour (0xFFF2F2F2))
            bold += text.getText().substring (attribute.range.getStart(), attribute.range.getEnd());
    }

    return bold;
}

/** Counts the repaints a component asks for, whatever the window system makes of them (windows
    of other tests may uncover ours and draw it again).
*/
struct RepaintCounter : public juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    // Each invalidation counts as one repaint request; paint draws nothing, so the counter only
    // observes.
    bool invalidateAll() override { return ++repaints > 0; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++repaints > 0; }
    void releaseResources() override {}

    int repaints = 0;
};

// The first column, from the left, in which the strip drew text brighter than its background.
int firstTextColumn (const juce::Image& image)
{
    // Scans column by column, each from top to bottom, and returns -1 when no pixel is brighter
    // than 0.3; the tests pair it with a black background and light text.
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getBrightness() > 0.3f)
                return x;

    return -1;
}

struct StatusStripTest : public ::testing::Test
{
    ScopedFrameworkLookAndFeel lookAndFeel;
    bool inFront = true;
    // The callback tells the strip whether the application counts as in front; tests clear inFront
    // to act as if another program's window were.
    TooltipDisplayComponent strip { [this] { return inFront; } };
    TestWindow window { pointerTestArea.withSize (400, 200) };
    TipComponent tipped;
    TipComponent other;

    StatusStripTest()
    {
        // The strip runs along the bottom 30 pixels, under two tooltip components that do not
        // overlap, so the centre of each lies over that component alone.
        strip.setBounds (0, 170, 400, 30);
        tipped.setBounds (10, 10, 100, 100);
        other.setBounds (200, 10, 100, 100);
        window.addAndMakeVisible (strip);
        window.addAndMakeVisible (tipped);
        window.addAndMakeVisible (other);
    }

    void hover (juce::Component& component)
    {
        // Raising the window first keeps other tests' windows from sitting under the pointer. The
        // poll is then run by hand instead of waiting for the timer. A failed move ends only this
        // helper, not the test.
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

    // An unclosed marker leaves the rest plain: in "a **b** c **d" the final d is not bold, and a
    // lone "**" is removed while both spaces around it stay.
    const Case cases[] = {
        { "Set the **floor** level", "Set the floor level", "floor" },
        { "**Freeze** the view", "Freeze the view", "Freeze" },
        { "One ** marker", "One  marker", "" },
        { "a **b** c **d", "a b c d", "b" },
        { "****", "", "" },
    };

    // Each case ends with a poll over tipped and then one over other, so the last poll always sees
    // a change of component and parses the tooltip afresh, although both carry the same text.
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
    // The default text takes its own colour rather than the tooltip colour.
    EXPECT_EQ (strip.getAttributedText().getAttribute (0).colour, juce::Colour (0xFFF08080));

    strip.defaultText.clear();
    strip.hideWhenEmpty = true;
    strip.updateText();
    // With no default text and no tooltip to show, hideWhenEmpty hides the strip.
    EXPECT_FALSE (strip.isVisible());

    hover (tipped);
    EXPECT_TRUE (strip.isVisible());
    EXPECT_EQ (strip.getAttributedText().getText(), "Help");

    // Another program's window in front: its tooltips are not ours.
    inFront = false;
    // Two polls over the same component; with the application not in front the strip hides, even
    // though the tooltip has not changed.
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
    // The strip is 30 pixels high, so the plain part and the bold part both get 15-pixel fonts.
    EXPECT_FLOAT_EQ (text.getAttribute (0).font.getHeight(), 15.0f);
    EXPECT_FLOAT_EQ (text.getAttribute (1).font.getHeight(), 15.0f);
    EXPECT_TRUE (text.getAttribute (1).font.isBold());

    EXPECT_TRUE (strip.isOpaque());
    // Opacity follows the background colour: a transparent background makes the strip report
    // itself as not opaque.
    strip.setColour (TooltipDisplayComponent::backgroundColourId, juce::Colours::transparentBlack);
    EXPECT_FALSE (strip.isOpaque());
}

TEST_F (StatusStripTest, OnlyAChangeOfTooltipOrComponentRedrawsTheStrip)
{
    tipped.setTooltip ("Same **tip**");
    other.setTooltip ("Same **tip**");
    ASSERT_TRUE (window.waitUntilMapped());

    // The test polls by hand, once the window system agrees where the pointer is: a window of
    // another test passing over ours would otherwise count as a change of component.
    strip.stopTimer();
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Pumps messages for up to three seconds, raising the window each time, until the desktop's
    // main mouse source reports c under the pointer.
    const auto pointerIsOver = [&] (juce::Component& c)
    {
        return pumpMessagesUntil ([&]
                                  {
                                      window.toFront (false);
                                      return source.getComponentUnderMouse() == &c;
                                  },
                                  3000);
    };

    hover (tipped);
    ASSERT_TRUE (pointerIsOver (tipped));
    strip.timerCallback();

    // The component takes ownership of the cached image, so the raw pointer stays valid for the
    // test and is not deleted here.
    auto* counter = new RepaintCounter();
    strip.setCachedComponentImage (counter);
    counter->repaints = 0; // installing it repaints

    // Staying over one component: the poll finds nothing new.
    strip.timerCallback();
    strip.timerCallback();
    EXPECT_EQ (counter->repaints, 0);

    // Another component with the same tooltip is a change.
    ASSERT_TRUE (movePointerTo (other, other.getLocalBounds().getCentre()));
    ASSERT_TRUE (pointerIsOver (other));
    counter->repaints = 0;
    // Exactly one repaint: the poll notices the new component, and the text is the same tooltip
    // without its markers.
    strip.timerCallback();
    EXPECT_EQ (counter->repaints, 1);
    EXPECT_EQ (strip.getAttributedText().getText(), "Same tip");
}

TEST_F (StatusStripTest, AComponentBlockedByAModalOneHasNoTooltip)
{
    tipped.setTooltip ("Blocked");
    strip.defaultText = "Ready";
    strip.updateText();
    ASSERT_TRUE (window.waitUntilMapped());

    // While other is modal, input to tipped is blocked, so its tooltip is ignored and the default
    // text shows.
    other.enterModalState (false);
    hover (tipped);
    EXPECT_EQ (strip.getAttributedText().getText(), "Ready");

    other.exitModalState (0);
    hover (tipped);
    EXPECT_EQ (strip.getAttributedText().getText(), "Blocked");
}

TEST (StatusStripLayout, FontsAreHalfTheHeightAndTextStartsAThirdOfTheHeightIn)
{
    ScopedFrameworkLookAndFeel lookAndFeel;

    // The margin is a third of the height: 30 gives 10 and 60 gives 20. A zero height still yields
    // the 0.1 minimum font height.
    struct Case
    {
        int height;
        float fontHeight;
        int margin;
    };

    // Font heights stay within JUCE's limits of 0.1..10000.
    for (const auto c : { Case { 30, 15.0f, 10 }, Case { 60, 30.0f, 20 }, Case { 3, 1.5f, 1 }, Case { 0, 0.1f, 0 } })
    {
        TooltipDisplayComponent strip ([] { return true; });
        strip.setColour (TooltipDisplayComponent::backgroundColourId, juce::Colours::black);
        strip.setColour (TooltipDisplayComponent::defaultTextColourId, juce::Colours::white);
        strip.defaultText = "HHHH";
        strip.setSize (400, c.height);

        // A single attribute, since the default text has no markers.
        ASSERT_EQ (strip.getAttributedText().getNumAttributes(), 1);
        EXPECT_FLOAT_EQ (strip.getAttributedText().getAttribute (0).font.getHeight(), c.fontHeight) << c.height;

        // The stem of an H starts at most a pixel or two after the margin.
        if (c.height >= 30)
        {
            // Measured only for heights of 30 and more. The allowed column runs from the margin to
            // a tenth of the height past it, e.g. 10 to 13 for a height of 30.
            const auto column = firstTextColumn (renderComponent (strip));
            EXPECT_GE (column, c.margin) << c.height;
            EXPECT_LE (column, c.margin + c.height / 10) << c.height;
        }
    }
}

TEST (StatusStripLayout, AStripMadeVisibleWhileEmptyShowsOnlyItsBackground)
{
    ScopedFrameworkLookAndFeel lookAndFeel;
    TooltipDisplayComponent strip ([] { return true; });
    strip.setColour (TooltipDisplayComponent::backgroundColourId, juce::Colours::black);
    strip.setSize (200, 30);

    // What the spectrogram container does: hide while empty, lay out, then show it anyway.
    strip.hideWhenEmpty = true;
    strip.updateText();
    EXPECT_FALSE (strip.isVisible());
    // Forced visible while it still has nothing to show.
    strip.setVisible (true);

    EXPECT_EQ (strip.getAttributedText().getText(), "");
    // No pixel passes the brightness threshold, so only the black background is drawn.
    EXPECT_EQ (firstTextColumn (renderComponent (strip)), -1);
}

} // namespace mk::test
