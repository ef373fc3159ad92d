/*
 * Animates mouse and visibility feedback by counting elapsed milliseconds for each phase. Mouse
 * and component callbacks start a phase by zeroing its counter and starting the timer. Each tick
 * advances all five counters by tickMs, repaints the target, and stops the timer once every
 * counter has reached its duration. Hover is held as a guard object whose destruction starts the
 * exited phase. The static getters find the animator through a component's
 * GenericComponentAnimator base and give look-and-feels ratios computed from these counters.
 */
#include "ComponentMouseAnimator.h"

#include "GenericComponentAnimator.h"

namespace mk::sharedKit
{

namespace
{
// A phase without length counts as finished.
float getPhaseRatio (int elapsedMs, int durationMs) noexcept
{
    if (durationMs <= 0)
        return 1.0f;

    // Example: 80 ms into a 120 ms phase gives 0.667, and any time past the duration caps at 1.
    return juce::jmin (1.0f, (float) elapsedMs / (float) durationMs);
}

const ComponentMouseAnimator* findAnimator (const juce::Component& component)
{
    // Only components deriving from GenericComponentAnimator carry an animator; any other type
    // yields null, and callers fall back.
    if (const auto* animated = dynamic_cast<const GenericComponentAnimator*> (&component))
        return &animated->mouseAnimator;

    return nullptr;
}
} // namespace

ComponentMouseAnimator::HoverGuard::~HoverGuard()
{
    // Ending hover starts the exited phase, so both mouseExit and the destructor's reset begin the
    // fade-out.
    animator.startPhase (exited, animator.exitElapsed);
}

ComponentMouseAnimator::ComponentMouseAnimator() = default;

ComponentMouseAnimator::~ComponentMouseAnimator()
{
    // Dropping the guard first runs its startPhase while the object is still whole; the timer that
    // call starts is stopped below.
    hoverGuard.reset();

    // An animated component destroys its animator before its component part, which would
    // otherwise still call this listener while it is being deleted.
    detachFromTarget();
    target = nullptr;
    stopTimer();
}

void ComponentMouseAnimator::attachTo (juce::Component& newTarget, int milliseconds)
{
    stopTimer();
    detachFromTarget();

    target = &newTarget;
    newTarget.addMouseListener (this, true);
    newTarget.addComponentListener (this);

    for (auto* duration : { &enterDuration, &exitDuration, &downDuration, &upDuration, &shownDuration })
        *duration = milliseconds;

    // Elapsed equals duration, so every phase starts out finished and nothing animates until an
    // event zeroes one counter.
    for (auto* elapsed : { &enterElapsed, &exitElapsed, &downElapsed, &upElapsed, &shownElapsed })
        *elapsed = milliseconds;
}

void ComponentMouseAnimator::detachFromTarget()
{
    if (auto* current = target.get())
    {
        current->removeMouseListener (this);
        current->removeComponentListener (this);
    }
}

void ComponentMouseAnimator::repaintTarget()
{
    if (auto* current = target.get())
        current->repaint();
}

void ComponentMouseAnimator::startPhase (Phase newPhase, int& elapsedMs)
{
    // Re-entering the current phase keeps its counter running instead of restarting it, for
    // example on a second mouseDown while pressed.
    if (phase == newPhase)
        return;

    elapsedMs = 0;
    phase = newPhase;
    startTimer (tickMs);
}

void ComponentMouseAnimator::timerCallback()
{
    for (auto* elapsed : { &enterElapsed, &exitElapsed, &downElapsed, &upElapsed, &shownElapsed })
        *elapsed += tickMs;

    // With 120 ms phases and 40 ms ticks, a phase started at 0 finishes after three ticks.
    const auto allFinished = enterElapsed >= enterDuration
                          && exitElapsed >= exitDuration
                          && downElapsed >= downDuration
                          && upElapsed >= upDuration
                          && shownElapsed >= shownDuration;

    // Phase none tells the getters that no fade is running; the target is still repainted once
    // more at the final values.
    if (allFinished && phase != none)
    {
        phase = none;
        stopTimer();
    }

    repaintTarget();
}

bool ComponentMouseAnimator::isPointerStillOverTarget() const
{
    const auto* current = target.get();

    if (current == nullptr)
        return false;

    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        const auto* under = source.getComponentUnderMouse();

        if (under == nullptr || ! (under == current || current->isParentOf (under)))
            continue;

        // A touch that has let go is gone even though its last position is still inside.
        if (source.isDragging() || ! source.isTouch())
            return true;
    }

    return false;
}

void ComponentMouseAnimator::mouseEnter (const juce::MouseEvent&)
{
    // Entering a child after the target fires here again; the existing guard keeps it to one hover
    // session.
    if (hoverGuard != nullptr)
        return;

    hoverGuard = std::make_unique<HoverGuard> (*this);
    startPhase (entered, enterElapsed);
}

void ComponentMouseAnimator::mouseExit (const juce::MouseEvent&)
{
    // Moving onto a child of the target also arrives here (the animator hears every nested
    // child), while the pointer is still inside the target.
    if (isPointerStillOverTarget())
        return;

    hoverGuard.reset();
}

void ComponentMouseAnimator::mouseDown (const juce::MouseEvent&)
{
    startPhase (pressed, downElapsed);
}

void ComponentMouseAnimator::mouseUp (const juce::MouseEvent&)
{
    startPhase (released, upElapsed);
}

void ComponentMouseAnimator::componentVisibilityChanged (juce::Component& component)
{
    if (component.isVisible())
        startPhase (shown, shownElapsed);
}

float ComponentMouseAnimator::getHoverLevel() const noexcept
{
    // Fade-in takes precedence over fade-out; once both have finished, the result is 1 while
    // hovered and 0 otherwise.
    if (phase != none)
    {
        const auto fadeIn = getPhaseRatio (enterElapsed, enterDuration);

        if (fadeIn < 1.0f)
            return fadeIn;

        const auto fadeOut = getPhaseRatio (exitElapsed, exitDuration);

        if (fadeOut < 1.0f)
            return 1.0f - fadeOut;
    }

    return hoverGuard != nullptr ? 1.0f : 0.0f;
}

float ComponentMouseAnimator::getPressProgress() const noexcept
{
    if (phase == none)
        return 1.0f;

    return juce::jmax (0.0f, getPhaseRatio (downElapsed, downDuration));
}

float ComponentMouseAnimator::getHoverLevel (const juce::Component& component, float fallback)
{
    const auto* animator = findAnimator (component);

    if (animator == nullptr)
        return fallback;

    if (! component.isEnabled())
        return 0.0f;

    return animator->getHoverLevel();
}

float ComponentMouseAnimator::getPressProgress (const juce::Component& component)
{
    const auto* animator = findAnimator (component);

    if (animator == nullptr || ! component.isEnabled())
        return 1.0f;

    return animator->getPressProgress();
}

} // namespace mk::sharedKit
