#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace mk::sharedKit::GuiUtils
{

/** Tells its owner whether a component is really on screen: showing in JUCE's sense (it and its
    parents visible, its top-level window not minimised) and held by a native window that shows.
    Plug-in hosts hide or minimise their windows without telling the component, so the window is
    polled every 40 ms. A change of either reports both together; the same value may be reported
    twice in a row.
*/
class ComponentVisibilityObserver
{
public:
    explicit ComponentVisibilityObserver (juce::Component& componentToWatch);
    ~ComponentVisibilityObserver();

    /** Called with true when the component is on screen, false when not, after every change. */
    std::function<void (bool)> onVisibilityChanged;

private:
    struct Pimpl : public juce::ComponentMovementWatcher,
                   public juce::Timer
    {
        Pimpl (ComponentVisibilityObserver& owner, juce::Component& componentToWatch);
        ~Pimpl() override;

        void componentMovedOrResized (bool wasMoved, bool wasResized) override;
        void componentPeerChanged() override;
        void componentVisibilityChanged() override;
        void timerCallback() override;

        void report() const;

        juce::Component::SafePointer<juce::Component> watched;
        ComponentVisibilityObserver& observer;
        bool showing = false;
        bool windowShowing = false;

        JUCE_DECLARE_NON_COPYABLE (Pimpl)
    };

    Pimpl pimpl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentVisibilityObserver)
};

} // namespace mk::sharedKit::GuiUtils
