/*
 * Combines two conditions into one report: JUCE's showing state, updated from the movement
 * watcher's visibility callback, and whether the native window shows, polled by a timer every 40
 * ms. Each source updates only its own flag and reports the pair when that flag flips.
 */
#include "ComponentVisibilityObserver.h"

#include "PlatformWindowing.h"

namespace mk::sharedKit::GuiUtils
{

namespace
{
constexpr int windowPollIntervalMs = 40;
} // namespace

ComponentVisibilityObserver::ComponentVisibilityObserver (juce::Component& componentToWatch)
    : pimpl (*this, componentToWatch)
{
}

ComponentVisibilityObserver::~ComponentVisibilityObserver() = default;

ComponentVisibilityObserver::Pimpl::Pimpl (ComponentVisibilityObserver& owner, juce::Component& componentToWatch)
    : juce::ComponentMovementWatcher (&componentToWatch),
      watched (&componentToWatch),
      observer (owner),
      showing (componentToWatch.isShowing())
{
    // windowShowing starts false, so the first poll that finds a shown window reports, with
    // showing possibly already true.
    startTimer (windowPollIntervalMs);
}

ComponentVisibilityObserver::Pimpl::~Pimpl()
{
    stopTimer();
}

// Moves, resizes and peer changes need no reaction here; the timer notices a new peer's window on
// its next poll.
void ComponentVisibilityObserver::Pimpl::componentMovedOrResized (bool, bool)
{
}

void ComponentVisibilityObserver::Pimpl::componentPeerChanged()
{
}

void ComponentVisibilityObserver::Pimpl::componentVisibilityChanged()
{
    const auto nowShowing = watched != nullptr && watched->isShowing();

    if (nowShowing == showing)
        return;

    showing = nowShowing;
    report();
}

void ComponentVisibilityObserver::Pimpl::timerCallback()
{
    auto* peer = watched != nullptr ? watched->getPeer() : nullptr;
    const auto nowShowing = peer != nullptr && platform::isWindowShowing (*peer);

    if (nowShowing == windowShowing)
        return;

    windowShowing = nowShowing;
    report();
}

void ComponentVisibilityObserver::Pimpl::report() const
{
    if (observer.onVisibilityChanged)
        observer.onVisibilityChanged (showing && windowShowing);
}

} // namespace mk::sharedKit::GuiUtils
