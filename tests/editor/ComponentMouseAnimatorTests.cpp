/*
 * Checks ComponentMouseAnimator, which drives hover and press levels through phases of timer ticks
 * for the component it is attached to. AnimatedButton attaches an animator to a text button with
 * 120 ms phases and exposes the animator and both levels. The tests call timerCallback directly,
 * one tick at a time, instead of waiting for the timer, and check the level after each tick and
 * whether the timer still runs. The levels come from static functions that also answer for
 * components without an animator.
 */
#include "EditorTestSupport.h"

#include <sharedKit/editor/AnimatedComponent.h>

#include <gtest/gtest.h>

namespace mk::test
{

using sharedKit::AnimatedComponent;
using sharedKit::ComponentMouseAnimator;

namespace
{
// The phases look-and-feels use for buttons: three 40 ms ticks.
constexpr int phaseMs = 120;

struct AnimatedButton : public AnimatedComponent<juce::TextButton>
{
    AnimatedButton()
    {
        setSize (80, 30);
        // With 120 ms phases there are three ticks per phase, so each tick moves a level by one
        // third.
        attachAnimator (phaseMs);
    }

    ComponentMouseAnimator& animator() { return mouseAnimator; }
    // -1 is the level asked for when the component has no animator; it matches none of the values
    // these tests expect.
    float hover() const { return ComponentMouseAnimator::getHoverLevel (*this, -1.0f); }
    float press() const { return ComponentMouseAnimator::getPressProgress (*this); }
};

std::vector<float> hoverOverTicks (AnimatedButton& button, int ticks)
{
    // Records the level before the first tick and after each one, so n ticks give n + 1 values.
    std::vector<float> levels { button.hover() };

    for (int i = 0; i < ticks; ++i)
    {
        button.animator().timerCallback();
        levels.push_back (button.hover());
    }

    return levels;
}

void expectLevels (const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1.0e-5f) << "at tick " << i;
}
} // namespace

TEST (ComponentMouseAnimator, AttachedAnimatorRestsWithAllPhasesFinished)
{
    AnimatedButton button;

    EXPECT_EQ (button.animator().getPhase(), ComponentMouseAnimator::none);
    EXPECT_FALSE (button.animator().isTimerRunning());
    EXPECT_FLOAT_EQ (button.hover(), 0.0f);
    EXPECT_FLOAT_EQ (button.press(), 1.0f);
}

TEST (ComponentMouseAnimator, HoverFadesInOverThreeTicksThenStops)
{
    AnimatedButton button;
    button.animator().mouseEnter (makeMouseEvent (button));

    EXPECT_EQ (button.animator().getPhase(), ComponentMouseAnimator::entered);
    EXPECT_TRUE (button.animator().isTimerRunning());

    // After three ticks the fade is complete; the fourth tick finds no phase running, and the
    // level stays at 1.
    expectLevels (hoverOverTicks (button, 4), { 0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f, 1.0f });
    EXPECT_EQ (button.animator().getPhase(), ComponentMouseAnimator::none);
    EXPECT_FALSE (button.animator().isTimerRunning());
}

TEST (ComponentMouseAnimator, LeavingAfterAFullFadeInFadesOut)
{
    AnimatedButton button;
    button.animator().mouseEnter (makeMouseEvent (button));
    hoverOverTicks (button, 3);

    // The test window is not on screen, so no pointer lies over the button.
    button.animator().mouseExit (makeMouseEvent (button));

    EXPECT_EQ (button.animator().getPhase(), ComponentMouseAnimator::exited);
    EXPECT_FALSE (button.animator().isHovered());
    // Starts from 1, the level the fade-in reached, and falls by one third per tick.
    expectLevels (hoverOverTicks (button, 3), { 1.0f, 2.0f / 3.0f, 1.0f / 3.0f, 0.0f });
    EXPECT_FALSE (button.animator().isTimerRunning());
}

TEST (ComponentMouseAnimator, EnteringAgainWhileHoveredChangesNothing)
{
    AnimatedButton button;
    button.animator().mouseEnter (makeMouseEvent (button));
    button.animator().timerCallback();
    button.animator().mouseEnter (makeMouseEvent (button));

    // The second enter does not restart the phase, so the level stays one tick in.
    EXPECT_NEAR (button.hover(), 1.0f / 3.0f, 1.0e-5f);
}

TEST (ComponentMouseAnimator, RunningPressIsNotRestartedBySecondPress)
{
    AnimatedButton button;
    button.animator().mouseDown (makeMouseEvent (button));
    // A press starts at 0 and reaches 1 after three ticks; a second press one tick in leaves the
    // level at one third.
    EXPECT_FLOAT_EQ (button.press(), 0.0f);

    button.animator().timerCallback();
    button.animator().mouseDown (makeMouseEvent (button));
    EXPECT_NEAR (button.press(), 1.0f / 3.0f, 1.0e-5f);

    button.animator().timerCallback();
    button.animator().timerCallback();
    EXPECT_FLOAT_EQ (button.press(), 1.0f);
    EXPECT_FALSE (button.animator().isTimerRunning());
}

TEST (ComponentMouseAnimator, DisabledComponentsHaveNoHoverAndFullPress)
{
    juce::Component parent;
    AnimatedButton button;
    parent.addAndMakeVisible (button);
    button.animator().mouseEnter (makeMouseEvent (button));
    button.animator().mouseDown (makeMouseEvent (button));
    hoverOverTicks (button, 1);

    // Disabling the parent disables the button as well; the levels then read no hover and full
    // press whatever phases are running.
    parent.setEnabled (false);

    EXPECT_FLOAT_EQ (button.hover(), 0.0f);
    EXPECT_FLOAT_EQ (button.press(), 1.0f);
}

TEST (ComponentMouseAnimator, ComponentWithoutAnimatorGetsTheCallersDefaults)
{
    juce::TextButton plain;

    EXPECT_FLOAT_EQ (ComponentMouseAnimator::getHoverLevel (plain, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ (ComponentMouseAnimator::getPressProgress (plain), 1.0f);
}

TEST (ComponentMouseAnimator, ShowingStartsTheShownPhaseButHidingDoesNot)
{
    AnimatedButton button;
    // Becoming visible starts the shown phase, which finishes after three ticks.
    button.setVisible (true);
    EXPECT_EQ (button.animator().getPhase(), ComponentMouseAnimator::shown);
    hoverOverTicks (button, 3);
    EXPECT_EQ (button.animator().getPhase(), ComponentMouseAnimator::none);

    button.setVisible (false);
    EXPECT_EQ (button.animator().getPhase(), ComponentMouseAnimator::none);
    EXPECT_FALSE (button.animator().isTimerRunning());
}

TEST (ComponentMouseAnimator, EveryTickRepaintsTheTarget)
{
    struct CountingAnimator : public ComponentMouseAnimator
    {
        // Counts repaints instead of painting, so the test sees one per tick: three ticks of a
        // press phase give three.
        void repaintTarget() override { ++repaints; }
        int repaints = 0;
    };

    juce::Component target;
    CountingAnimator animator;
    animator.attachTo (target, phaseMs);
    animator.mouseDown (makeMouseEvent (target));

    for (int i = 0; i < 3; ++i)
        animator.timerCallback();

    EXPECT_EQ (animator.repaints, 3);
    EXPECT_FALSE (animator.isTimerRunning());
}

TEST (ComponentMouseAnimator, AnimatedComponentCanBeDeletedWhileHovered)
{
    // Destroying the animator part first must leave nothing behind that the component part would
    // still call while it is being deleted.
    auto button = std::make_unique<AnimatedButton>();
    // Destroyed while a hover phase runs with its timer started; pumping messages afterwards lets
    // any pending callback fire.
    button->animator().mouseEnter (makeMouseEvent (*button));
    button.reset();
    pumpMessages (100);
}

} // namespace mk::test
