#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace mk::sharedKit
{

/** Measures, in timer steps, how long ago the mouse entered, left, pressed or released a
    component and how long ago the component became visible. Look-and-feels turn these times into
    a hover level and a press progress while they draw; the animator holds no colours or shapes.
    Its timer runs only while a phase is still running, and every tick repaints the target.
*/
class ComponentMouseAnimator : public juce::Timer,
                               public juce::MouseListener,
                               public juce::ComponentListener
{
public:
    enum Phase : int
    {
        none = 0,
        entered = 1,
        exited = 2,
        pressed = 3,
        released = 4,
        shown = 5
    };

    ComponentMouseAnimator();
    ~ComponentMouseAnimator() override;

    void timerCallback() override;

    /** Repaints the whole target while it still exists. */
    virtual void repaintTarget();

    /** Makes the component the target (listening to the mouse over it and every nested child, and
        to its visibility) and gives every phase the length of milliseconds, counted as finished.
    */
    void attachTo (juce::Component& newTarget, int milliseconds);

    /** The fade of the mouse hovering over the target, 0..1, from the last enter or exit. */
    float getHoverLevel() const noexcept;

    /** How far the last press has run, 0..1; 1 while idle. */
    float getPressProgress() const noexcept;

    Phase getPhase() const noexcept { return phase; }
    bool isHovered() const noexcept { return hoverGuard != nullptr; }
    int getTickMilliseconds() const noexcept { return tickMs; }

    /** The hover level of any component: fallback when it has no animator, 0 when it (or a
        parent) is disabled.
    */
    static float getHoverLevel (const juce::Component& component, float fallback);

    /** The press progress of any component: 1 when it has no animator or is disabled. */
    static float getPressProgress (const juce::Component& component);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    void componentVisibilityChanged (juce::Component& component) override;

private:
    // Present while the mouse counts as inside the target; its end starts the exited phase.
    struct HoverGuard
    {
        explicit HoverGuard (ComponentMouseAnimator& a) : animator (a) {}
        ~HoverGuard();

        ComponentMouseAnimator& animator;

        JUCE_DECLARE_NON_COPYABLE (HoverGuard)
    };

    void startPhase (Phase newPhase, int& elapsedMs);
    bool isPointerStillOverTarget() const;
    void detachFromTarget();

    juce::WeakReference<juce::Component> target;
    int tickMs = 40;
    int enterElapsed = 0, exitElapsed = 0, downElapsed = 0, upElapsed = 0, shownElapsed = 0;
    int enterDuration = 0, exitDuration = 0, downDuration = 0, upDuration = 0, shownDuration = 0;
    Phase phase = none;
    std::unique_ptr<HoverGuard> hoverGuard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentMouseAnimator)
};

} // namespace mk::sharedKit
