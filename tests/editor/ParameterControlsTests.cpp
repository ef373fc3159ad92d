/*
 * Tests for the parameter-bound controls: the toggle and slider controls, the two-value slider
 * with its value labels, the base that carries parameter changes to controls, and how the editor
 * maps a component to a parameter index. A processor built from an extended test layout backs
 * every case. Host writes from the message thread reach a control at once. Writes from other
 * threads reach it only once the message thread collects them, which is why many checks pump
 * messages until a condition holds or a time limit runs out. Mouse input is driven by calling the
 * components' handlers with made-up events.
 */
#include "EditorTestSupport.h"

#include "../processor/TestProcessor.h"

#include <sharedKit/editor/AttachedParamsControlBase.h>
#include <sharedKit/editor/ComponentIgnoringRightButton.h>
#include <sharedKit/editor/ParameterSlider.h>
#include <sharedKit/editor/PluginSliderControl.h>
#include <sharedKit/editor/PluginToggleControl.h>
#include <sharedKit/editor/TwoValueSliderAttachment.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <thread>

namespace mk::test
{

using sharedKit::ParameterSlider;
using sharedKit::PluginSliderControl;
using sharedKit::PluginToggleControl;

namespace
{
using Mods = juce::ModifierKeys;

// Presses that carry this modifier set are the ones the controls act on; right-button and modified
// presses below must change nothing.
const auto leftButton = Mods (Mods::leftButtonModifier);

/** The test product with a level in dB and a pair of bounds on 0..100 for the two-value slider. */
juce::AudioProcessorValueTreeState::ParameterLayout createControlsLayout()
{
    // Extends the shared test layout, whose "freeze" and "mode" parameters are used below, with
    // three float parameters. "level" runs from -60 to 0 in 0.5 steps with a " dB" label. "low"
    // and "high" share 0..100 and start at 20 and 80, so the two thumbs begin apart.
    auto layout = TestProcessor::createLayout();
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "level", 1 }, "Level",
                                                             juce::NormalisableRange<float> (-60.0f, 0.0f, 0.5f), -12.0f,
                                                             juce::AudioParameterFloatAttributes().withLabel (" dB")));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "low", 1 }, "Low",
                                                             juce::NormalisableRange<float> (0.0f, 100.0f), 20.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "high", 1 }, "High",
                                                             juce::NormalisableRange<float> (0.0f, 100.0f), 80.0f));
    return layout;
}

struct ControlsFixture : public ::testing::Test
{
    // gtest builds a new fixture for each test, so every test starts from the layout defaults.
    TestProcessor processor { TestProcessor::defaultLocations(), {}, {}, createControlsLayout() };

    // Dereferences without a check, so only ids that are in the layout may be passed.
    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.parameters.getParameter (id); }
    // Both helpers work in plain units, such as -12 dB or 0..100, not in the parameters' 0..1
    // form.
    float get (const juce::String& id) { return processor.getPlainValue (id); }
    void set (const juce::String& id, float plain) { processor.setPlainValue (id, plain); }
};

/** A two-value slider control on "low" and "high", laid out as a horizontal bar. */
struct TwoValueFixture : public ControlsFixture
{
    // Every two-value setup here follows the same order: switch the style, send a look-and-feel
    // change, then set the bounds. The layout numbers checked below are worked out from the 220 x
    // 60 size.
    TwoValueFixture()
    {
        control.getSlider().setSliderStyle (juce::Slider::TwoValueHorizontal);
        control.sendLookAndFeelChange();
        control.setBounds (0, 0, 220, 60);
    }

    // Must stay declared before slider: members initialise in declaration order, and slider binds
    // to this control's slider.
    PluginSliderControl control { processor, juce::StringArray { "low", "high" }, "Range" };
    ParameterSlider& slider = control.getSlider();

    /** A value label, looked up afresh: a look-and-feel change replaces them. */
    juce::Label& valueLabel (int index) const
    {
        // A missing label throws rather than being dereferenced as null, so gtest records the
        // failure and the run goes on.
        if (auto* label = control.getValueLabel (index))
            return *label;

        throw std::runtime_error ("missing value label");
    }

    /** Where a value lies on the slider, as the mouse would find it. */
    float positionOf (double value) const { return slider.getPositionOfValue (value); }
};

// Rounds both float points to whole pixels for makeMouseEvent, so the press point and the current
// point may each move by up to half a pixel.
juce::MouseEvent eventAt (juce::Component& component, juce::Point<float> down, juce::Point<float> now, Mods mods)
{
    return makeMouseEvent (component, down.roundToInt(), now.roundToInt(), mods);
}
} // namespace

//==============================================================================
TEST_F (ControlsFixture, ToggleControlBindsItsButtonBothWaysAndItsTooltipFollowsTheState)
{
    // The test keeps only a raw pointer to this button and never deletes it; the toggle is handed
    // it on the next line.
    auto* button = new sharedKit::ComponentIgnoringRightButton<juce::DrawableButton> (juce::String(), juce::DrawableButton::ImageFitted);
    PluginToggleControl toggle (processor, "freeze", button, "Freeze", "Unfreeze");
    toggle.setBounds (0, 0, 40, 40);

    // The button fills the whole control.
    EXPECT_EQ (button->getBounds(), toggle.getLocalBounds());
    EXPECT_FALSE (button->getToggleState());
    EXPECT_EQ (button->getTooltip(), "Freeze");

    // A press alone switches it: the control fires on mouse-down.
    button->mouseDown (makeMouseEvent (*button, leftButton));
    // A press with no release is enough to set the parameter to 1. The tooltip then switches to
    // the second text, so the first text belongs to the off state and the second to the on state.
    EXPECT_TRUE (button->getToggleState());
    EXPECT_EQ (get ("freeze"), 1.0f);
    EXPECT_EQ (button->getTooltip(), "Unfreeze");
    // Releases the press so the next press starts from a clean state.
    button->mouseUp (makeMouseEvent (*button, Mods()));

    // The host's change reaches the button on the message thread.
    set ("freeze", 0.0f);
    // A host write reaches the button asynchronously, so the check polls for up to 1000 ms.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! button->getToggleState(); }, 1000));
    EXPECT_EQ (button->getTooltip(), "Freeze");

    // The host keeps the right button.
    button->mouseDown (makeMouseEvent (*button, Mods (Mods::rightButtonModifier)));
    // A right-button press leaves both the button and the parameter unchanged.
    EXPECT_FALSE (button->getToggleState());
    EXPECT_EQ (get ("freeze"), 0.0f);
}

// With no parameter behind them, the controls must still behave as widgets, and no write in either
// direction may fail.
TEST_F (ControlsFixture, ControlsForUnknownParametersWorkButChangeNothing)
{
    auto* button = new juce::TextButton ("b");
    PluginToggleControl toggle (processor, "noSuchToggle", button, "off", "on");
    // Called through Component, where mouseDown is public, because the call cannot go through
    // TextButton itself here.
    static_cast<juce::Component&> (*button).mouseDown (makeMouseEvent (*button, leftButton));
    EXPECT_TRUE (button->getToggleState());
    EXPECT_EQ (button->getTooltip(), "on");

    // Covers a single unknown id, two unknown ids, and each mix of one known and one unknown
    // bound.
    for (const auto& ids : { juce::StringArray { "noSuchSlider" }, juce::StringArray { "noSuchLow", "noSuchHigh" },
                             juce::StringArray { "low", "noSuchHigh" }, juce::StringArray { "noSuchLow", "high" } })
    {
        SCOPED_TRACE (ids.joinIntoString (","));

        PluginSliderControl control (processor, ids, "Caption");
        control.getSlider().setSliderStyle (juce::Slider::TwoValueHorizontal);
        control.sendLookAndFeelChange();
        control.setBounds (0, 0, 200, 60);

        control.getSlider().setMinValue (30.0, juce::sendNotificationSync);
        control.getSlider().setMaxValue (40.0, juce::sendNotificationSync);
        set ("low", 25.0f);
        set ("high", 75.0f);
        // Two poll intervals make sure at least one poll runs while this control still exists.
        pumpMessages (2 * sharedKit::ParameterValueMailbox::pollIntervalMs);
    }
}

//==============================================================================
TEST_F (ControlsFixture, OneParameterSliderFollowsItsParameterAndShowsItsUnit)
{
    // With a single id, the control picks the rotary style and starts at the parameter's value.
    PluginSliderControl control (processor, "level", "Level");
    auto& slider = control.getSlider();

    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_DOUBLE_EQ (slider.getValue(), -12.0);

    auto& level = parameter ("level");
    // The slider's text is the parameter's own text followed by the unit label.
    EXPECT_EQ (slider.getTextFromValue (-12.0), level.getText (level.getValue(), 0) + " dB");

    // A synchronous notification writes the parameter before the call returns.
    slider.setValue (-30.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (get ("level"), -30.0f);

    set ("level", -6.5f);
    // A host write on the message thread still reaches the slider asynchronously, hence the
    // polling.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return slider.getValue() == -6.5; }, 1000));
}

TEST_F (ControlsFixture, SliderControlLayout)
{
    // One layout case: the style and caption to apply, whether the caption goes above the slider,
    // the control's bounds, and the expected rectangles of the caption and the slider.
    struct Case
    {
        const char* what;
        juce::Slider::SliderStyle style;
        const char* caption;
        bool labelAbove;
        juce::Rectangle<int> bounds, expectedCaption, expectedSlider;
    };

    const auto rotary = juce::Slider::RotaryHorizontalVerticalDrag;
    const auto linear = juce::Slider::LinearHorizontal;

    // In the wide rotary case the height is unchanged, so the square stays 78 pixels and is
    // centred across the width: (200 - 78) / 2 = 61. With an empty caption the slider takes the
    // whole bounds and the caption gets an empty rectangle.
    const Case cases[] = {
        // g = 20, caption 20 high ending g / 2 above the bottom; the slider is the largest
        // square in what is left, inset by one pixel.
        { "rotary", rotary, "Level", false, { 0, 0, 100, 100 }, { 0, 70, 100, 20 }, { 11, 1, 78, 78 } },
        { "rotary, wide", rotary, "Level", false, { 0, 0, 200, 100 }, { 0, 70, 200, 20 }, { 61, 1, 78, 78 } },
        { "linear, caption above", linear, "Level", true, { 0, 0, 200, 50 }, { 0, 0, 200, 5 }, { 0, 5, 200, 45 } },
        { "linear, caption below", linear, "Level", false, { 0, 0, 200, 50 }, { 0, 45, 200, 5 }, { 0, 0, 200, 45 } },
        { "no caption", rotary, "", false, { 0, 0, 120, 40 }, {}, { 0, 0, 120, 40 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        PluginSliderControl control (processor, "level", c.caption);
        control.getSlider().setSliderStyle (c.style);
        // Set before setBounds, because the resize triggered by setBounds is what produces the
        // layout being checked.
        control.getProperties().set ("labelAbove", c.labelAbove);
        control.setBounds (c.bounds);

        EXPECT_EQ (control.getLabel().getBounds(), c.expectedCaption);
        EXPECT_EQ (control.getSlider().getBounds(), c.expectedSlider);
    }
}

TEST_F (TwoValueFixture, TwoValueLayoutPutsTheValueLabelsUnderTheSliderOverlappingIt)
{
    ASSERT_NE (control.getValueLabel (0), nullptr);
    ASSERT_NE (control.getValueLabel (1), nullptr);

    // 220 × 60: slider 30 high; labels int(30 * 0.73) = 21 high from 30 - int(21 * 0.22) = 26.
    EXPECT_EQ (slider.getBounds(), juce::Rectangle<int> (0, 0, 220, 30));
    // Each label is half of the 220 width. The left label is justified to the left and the right
    // label to the right.
    EXPECT_EQ (valueLabel (0).getBounds(), juce::Rectangle<int> (0, 26, 110, 21));
    EXPECT_EQ (valueLabel (1).getBounds(), juce::Rectangle<int> (110, 26, 110, 21));
    EXPECT_EQ (valueLabel (0).getJustificationType(), juce::Justification::topLeft);
    EXPECT_EQ (valueLabel (1).getJustificationType(), juce::Justification::topRight);

    // Nothing in the framework shows them; a new look-and-feel keeps what they showed.
    EXPECT_FALSE (valueLabel (0).isVisible());
    valueLabel (1).setVisible (true);
    valueLabel (1).setTooltip ("upper");
    valueLabel (1).setText ("shown", juce::dontSendNotification);

    juce::LookAndFeel_V4 other;
    // Replacing the look-and-feel replaces the labels. This checks that the visibility, tooltip
    // and text set on them carry over to the new ones.
    control.setLookAndFeel (&other);
    EXPECT_FALSE (valueLabel (0).isVisible());
    EXPECT_TRUE (valueLabel (1).isVisible());
    EXPECT_EQ (valueLabel (1).getTooltip(), "upper");
    EXPECT_EQ (valueLabel (1).getText(), "shown");
    // Cleared before the stack-allocated look-and-feel goes out of scope, so the control never
    // points at a destroyed object.
    control.setLookAndFeel (nullptr);
}

//==============================================================================
TEST_F (TwoValueFixture, ThumbsStartAtTheParametersAndWriteThemBack)
{
    // Placing the lower thumb first nudged the upper one down to it; no parameter heard of that.
    EXPECT_FLOAT_EQ (get ("low"), 20.0f);
    EXPECT_FLOAT_EQ (get ("high"), 80.0f);
    EXPECT_DOUBLE_EQ (slider.getMinValue(), 20.0);
    EXPECT_DOUBLE_EQ (slider.getMaxValue(), 80.0);
    EXPECT_DOUBLE_EQ (slider.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (slider.getMaximum(), 100.0);

    // A synchronous change to the lower thumb writes only "low".
    slider.setMinValue (35.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (get ("low"), 35.0f);
    EXPECT_FLOAT_EQ (get ("high"), 80.0f);

    // Pushing the lower thumb past the upper one takes the upper one along.
    slider.setMinValue (90.0, juce::sendNotificationSync, true);
    EXPECT_FLOAT_EQ (get ("low"), 90.0f);
    EXPECT_FLOAT_EQ (get ("high"), 90.0f);

    // The host's bounds are shown as they come and never rewritten, even crossed ones.
    set ("high", 70.0f);
    set ("low", 75.0f);
    EXPECT_DOUBLE_EQ (slider.getMinValue(), 75.0);
    EXPECT_FLOAT_EQ (get ("high"), 70.0f);
    EXPECT_FLOAT_EQ (get ("low"), 75.0f);
}

TEST_F (TwoValueFixture, DraggingAThumbIsOneGestureOnItsParameterAndHostPressesChangeNothing)
{
    // Counts the host-side gesture starts, gesture ends and value reports for one parameter.
    HostRecord low (parameter ("low"));
    HostRecord high (parameter ("high"));

    // 10 pixels down lies inside the slider, which is 30 pixels high.
    const auto y = 10.0f;
    const juce::Point<float> upperThumb (positionOf (80.0), y);
    const juce::Point<float> target (positionOf (60.0), y);

    // A right-button drag and a drag with ctrl and alt held must produce no gesture and no write.
    for (const auto mods : { Mods (Mods::rightButtonModifier), leftButton.withFlags (Mods::ctrlModifier | Mods::altModifier) })
    {
        slider.mouseDown (eventAt (slider, upperThumb, upperThumb, mods));
        slider.mouseDrag (eventAt (slider, upperThumb, target, mods));
        slider.mouseUp (eventAt (slider, upperThumb, target, mods));
    }

    // A drag reports its values asynchronously.
    pumpMessages (50);
    EXPECT_EQ (high.gestureStarts, 0);
    EXPECT_EQ (high.values, 0);
    EXPECT_FLOAT_EQ (get ("high"), 80.0f);

    slider.mouseDown (eventAt (slider, upperThumb, upperThumb, leftButton));
    slider.mouseDrag (eventAt (slider, upperThumb, target, leftButton));
    slider.mouseUp (eventAt (slider, upperThumb, target, Mods()));

    // The tolerance of 1 allows for the thumb position being rounded to a whole pixel in eventAt.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return std::abs (get ("high") - 60.0f) <= 1.0f; }, 1000)) << get ("high");
    EXPECT_FLOAT_EQ (get ("low"), 20.0f);
    EXPECT_EQ (high.gestureStarts, 1);
    EXPECT_EQ (high.gestureEnds, 1);
    // Dragging the upper thumb leaves "low" untouched, with no gesture and no value report on it.
    EXPECT_EQ (low.gestureStarts, 0);
    EXPECT_EQ (low.values, 0);
}

// Thumb 1 is the lower thumb and thumb 2 the upper one. When the two are equally near, the upper
// one wins.
TEST_F (TwoValueFixture, NearestThumbPicksTheUpperOneOnATie)
{
    // Values whose pixel positions are whole numbers, so that the middle is exactly between.
    slider.setMinAndMaxValues (25.0, 75.0, juce::dontSendNotification);
    const auto lower = positionOf (25.0);
    const auto upper = positionOf (75.0);
    ASSERT_EQ (lower, std::round (lower));
    ASSERT_EQ (upper, std::round (upper));
    const auto middle = (lower + upper) / 2.0f;

    struct Case
    {
        const char* what;
        float x;
        int expected;
    };

    const Case cases[] = {
        { "on the lower thumb", lower, 1 },
        { "left of everything", 0.0f, 1 },
        { "just below the middle", middle - 1.0f, 1 },
        { "exactly between", middle, 2 },
        { "on the upper thumb", upper, 2 },
        { "right of everything", 220.0f, 2 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (slider.getNearestThumb ({ c.x, 10.0f }), c.expected) << c.what;

    // Both thumbs on one value: the bias tells them apart.
    slider.setMinAndMaxValues (50.0, 50.0, juce::dontSendNotification);
    // With both thumbs on one value, half a pixel to the left picks the lower thumb and half a
    // pixel to the right picks the upper one.
    const auto both = positionOf (50.0);
    EXPECT_EQ (slider.getNearestThumb ({ both - 0.5f, 10.0f }), 1);
    EXPECT_EQ (slider.getNearestThumb ({ both + 0.5f, 10.0f }), 2);

    // A vertical slider measures along y; other styles have no thumbs to choose.
    slider.setSliderStyle (juce::Slider::TwoValueVertical);
    // The text box is removed and the bounds are set so that positionOf gives y positions along
    // the vertical track.
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setBounds (0, 0, 30, 220);
    slider.setMinAndMaxValues (20.0, 80.0, juce::dontSendNotification);
    EXPECT_EQ (slider.getNearestThumb ({ 0.0f, positionOf (20.0) }), 1);
    EXPECT_EQ (slider.getNearestThumb ({ 0.0f, positionOf (80.0) }), 2);

    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    // A single-value style has no thumbs, so it always returns 0.
    EXPECT_EQ (slider.getNearestThumb ({ 0.0f, 0.0f }), 0);
}

// With three values, 0 stands for the middle value, which sits between thumbs 1 and 2.
TEST_F (TwoValueFixture, ThreeValueSlidersAlsoPickTheMiddleValue)
{
    slider.setSliderStyle (juce::Slider::ThreeValueHorizontal);
    slider.setMinAndMaxValues (10.0, 90.0, juce::dontSendNotification);
    slider.setValue (50.0, juce::dontSendNotification);

    EXPECT_EQ (slider.getNearestThumb ({ positionOf (10.0), 0.0f }), 1);
    EXPECT_EQ (slider.getNearestThumb ({ positionOf (50.0), 0.0f }), 0);
    EXPECT_EQ (slider.getNearestThumb ({ positionOf (90.0), 0.0f }), 2);
}

TEST_F (TwoValueFixture, HoveringAThumbShowsItsTooltip)
{
    slider.setThumbTooltips ("lowest", "highest");
    slider.setTooltip ("whole slider");

    const juce::Point<float> overUpper (positionOf (80.0), 10.0f);
    slider.mouseMove (eventAt (slider, overUpper, overUpper, Mods()));
    // Hovering sets both the hovered thumb and the slider's tooltip to that thumb's text.
    EXPECT_EQ (slider.getHoveredThumb(), 2);
    EXPECT_EQ (slider.getTooltip(), "highest");

    const juce::Point<float> overLower (positionOf (20.0), 10.0f);
    slider.mouseMove (eventAt (slider, overLower, overLower, Mods()));
    EXPECT_EQ (slider.getHoveredThumb(), 1);
    EXPECT_EQ (slider.getTooltip(), "lowest");

    // A disabled slider leaves everything as it was.
    slider.setEnabled (false);
    slider.mouseMove (eventAt (slider, overUpper, overUpper, Mods()));
    // Hovering the upper thumb while disabled keeps the earlier hover on thumb 1.
    EXPECT_EQ (slider.getHoveredThumb(), 1);
}

TEST_F (TwoValueFixture, TypingIntoAValueLabelMovesItsThumbAndParameter)
{
    auto& lowerLabel = valueLabel (0);
    lowerLabel.setText ("42", juce::sendNotificationSync);

    // The thumb moves with an asynchronous notification, and the parameter with it.
    EXPECT_DOUBLE_EQ (slider.getMinValue(), 42.0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return get ("low") == 42.0f; }, 1000));

    // A typed value never nudges the other thumb: it stops at it.
    valueLabel (1).setText ("10", juce::sendNotificationSync);
    // Typing 10 for the upper bound while the lower one is at 42 stops the upper thumb at 42. The
    // lower thumb is not pushed down.
    EXPECT_DOUBLE_EQ (slider.getMaxValue(), 42.0);
    EXPECT_DOUBLE_EQ (slider.getMinValue(), 42.0);

    // A parameter change shows in its label.
    set ("high", 64.0f);
    // A write on the message thread updates the label before set returns.
    EXPECT_EQ (valueLabel (1).getText(), slider.getTextFromValue (64.0));
}

//==============================================================================
// The host automates on its audio thread: nothing may reach the slider there, every bound's
// latest value must reach it on the message thread, and (under the thread sanitizer) nothing
// may race.
TEST_F (TwoValueFixture, AutomationFromAnotherThreadReachesBothThumbsOnTheMessageThread)
{
    // Read once and passed into the thread's Random, so the sequence of writes follows from this
    // one seed.
    const auto seed = getRandomSeed();

    std::atomic<bool> done { false };
    // Atomic because the audio thread writes them while the message thread reads them after done
    // turns true.
    std::atomic<int> lastLow { 0 }, lastHigh { 0 };
    auto& low = parameter ("low");
    auto& high = parameter ("high");

    std::thread audio ([&]
    {
        juce::Random random (seed);

        for (int i = 0; i < 2000; ++i)
        {
            // Whole values below 50 for the lower bound and above it for the upper one.
            const auto lowValue = random.nextInt (50);
            const auto highValue = 50 + random.nextInt (51);
            low.setValueNotifyingHost (low.convertTo0to1 ((float) lowValue));
            high.setValueNotifyingHost (high.convertTo0to1 ((float) highValue));
            // Stored after both writes, so they always hold the last values written.
            lastLow = lowValue;
            lastHigh = highValue;

            if (i % 100 == 0)
                std::this_thread::yield();
        }

        done = true;
    });

    // Pumping while the writes go on lets deliveries interleave with them, as they would under
    // live automation.
    while (! done)
        pumpMessages (5);

    audio.join();

    // The values pass through the parameters' 0..1 form in single precision on their way.
    const auto near = [] (double actual, int expected) { return std::abs (actual - (double) expected) < 1.0e-4; };

    // After the thread ends, the last values must arrive within 1000 ms.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return near (slider.getMinValue(), lastLow) && near (slider.getMaxValue(), lastHigh); }, 1000))
        << slider.getMinValue() << " " << slider.getMaxValue();

    EXPECT_TRUE (pumpMessagesUntil ([&] { return valueLabel (0).getText() == slider.getTextFromValue (slider.getMinValue())
                                               && valueLabel (1).getText() == slider.getTextFromValue (slider.getMaxValue()); },
                                    1000))
        << valueLabel (0).getText() << " " << valueLabel (1).getText();
}

TEST_F (ControlsFixture, OtherThreadsOnlyLeaveValuesThatTheMessageThreadPicksUp)
{
    // Records each delivered value as "id=rounded value" and fails if a delivery comes from any
    // thread but the message thread.
    struct Recorder : public sharedKit::AttachedParamsControlBase
    {
        using AttachedParamsControlBase::AttachedParamsControlBase;

        void setValue (const juce::String& id, float value) override
        {
            EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
            delivered.add (id + "=" + juce::String (juce::roundToInt (value)));
        }

        juce::StringArray delivered;
    };

    Recorder recorder (processor.parameters, { "low", "high", "level" });

    // On the message thread a change arrives at once.
    set ("level", -3.0f);
    // A write on the message thread is delivered within the set call.
    EXPECT_EQ (recorder.delivered, juce::StringArray { "level=-3" });
    recorder.delivered.clear();

    // From another thread: nothing until the message thread looks, then each changed
    // parameter's latest value once, whatever a message-thread change did in between.
    std::thread ([&]
    {
        set ("low", 1.0f);
        set ("low", 2.0f);
        set ("high", 99.0f);
    }).join();

    // Writes from another thread deliver nothing by themselves.
    EXPECT_TRUE (recorder.delivered.isEmpty());

    // A message-thread write to "level" arrives at once even while other changes wait, and it does
    // not flush them.
    set ("level", -4.0f);
    EXPECT_EQ (recorder.delivered, juce::StringArray { "level=-4" });

    recorder.deliverPendingValues();
    // Only the latest value of "low" arrives (2, not 1), "high" arrives once, and "level" is not
    // repeated.
    EXPECT_EQ (recorder.delivered, (juce::StringArray { "level=-4", "low=2", "high=99" }));

    recorder.deliverPendingValues();
    // A second call finds nothing pending, so the count stays at 3.
    EXPECT_EQ (recorder.delivered.size(), 3);
}

//==============================================================================
TEST_F (ControlsFixture, EditorNamesTheParameterOfTheControlAroundAComponent)
{
    TestEditor editor (processor);

    PluginSliderControl sliderControl (processor, juce::StringArray { "high", "low" }, "Range");
    PluginToggleControl toggle (processor, "freeze", new juce::TextButton(), "off", "on");
    juce::Component named, unnamed, unknown;
    named.setComponentID ("mode");
    unknown.setComponentID ("noSuchParameter");

    // The slider's parent control wins over its own component ID.
    sliderControl.getSlider().setComponentID ("mode");

    const auto index = [&] (const juce::String& id) { return parameter (id).getParameterIndex(); };

    // The two-value control was built with "high" first, so its slider maps to "high".
    EXPECT_EQ (editor.getControlParameterIndex (sliderControl.getSlider()), index ("high"));
    EXPECT_EQ (editor.getControlParameterIndex (toggle.getButton()), index ("freeze"));
    EXPECT_EQ (editor.getControlParameterIndex (named), index ("mode"));
    // An empty component ID and an ID matching no parameter both give -1.
    EXPECT_EQ (editor.getControlParameterIndex (unnamed), -1);
    EXPECT_EQ (editor.getControlParameterIndex (unknown), -1);

    // The control itself is not its own ancestor.
    sliderControl.setComponentID ("mode");
    // For the control itself, the control's own component ID is used rather than its parameters.
    EXPECT_EQ (editor.getControlParameterIndex (sliderControl), index ("mode"));
}

} // namespace mk::test
