/*
 * Polls the host window around a plug-in editor on a 59 ms timer and reports three kinds of change
 * to its listeners: a switch of the foreground process, a new screen position of the top-level
 * window, and a move onto or off a display where the editor is drawn at an even integer scale. The
 * foreground test and the display-scale lookup come in through SystemQueries, so both can be
 * swapped out. Each stored state is updated before the listeners are called, so a listener that
 * reads it back sees the new value.
 */
#include "PluginMoveDetector.h"

#include "PlatformWindowing.h"

#include <cmath>

namespace mk::sharedKit
{

namespace
{
// Not a multiple of the display's refresh, so the check does not beat against repaints.
constexpr int checkIntervalMs = 59;
} // namespace

std::optional<double> getDesktopDisplayScale (juce::Rectangle<int> area)
{
    // getDisplayForRect picks the display that holds most of the area; a null result, meaning no
    // display at all, becomes nullopt.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (area))
        return display->scale;

    return std::nullopt;
}

bool isEvenIntegerScale (double totalScale) noexcept
{
    // The > 1 guard rules out 0 and 1, and fmod by 2 leaves 0 only for 2, 4, 6...; e.g. display 2
    // times component 1 gives 2.0 and passes, while display 1.5 times component 2 gives 3.0, fmod
    // 1.0, and fails.
    return totalScale > 1.0 && std::fmod (totalScale, 2.0) == 0.0;
}

bool isOnRetinaDisplay (const juce::Component& component, const DisplayScaleLookup& displayScale)
{
    const auto scale = displayScale (component.getScreenBounds());

    if (! scale.has_value())
        return false;

    // The total scale is the component's own transform-derived factor times the scale of the
    // display it lies on.
    return isEvenIntegerScale ((double) juce::Component::getApproximateScaleFactorForComponent (&component) * *scale);
}

PluginMoveDetector::SystemQueries PluginMoveDetector::SystemQueries::fromSystem()
{
    return { platform::isThisProcessInForeground, getDesktopDisplayScale };
}

PluginMoveDetector::PluginMoveDetector (juce::Component& editorToWatch, SystemQueries queries)
    : editor (&editorToWatch),
      system (std::move (queries))
{
    // One check runs at once so the foreground flag and window position are already known before
    // the first listener is added; with no listeners yet, nothing is reported.
    timerCallback();
    startTimer (checkIntervalMs);
}

PluginMoveDetector::~PluginMoveDetector()
{
    stopTimer();
}

void PluginMoveDetector::addListener (Listener* listener)
{
    // The listener learns the current 2x state before it joins the list, instead of waiting for
    // the next move.
    listener->retinaDisplayChanged (*this, isRetina);
    listeners.add (listener);
}

void PluginMoveDetector::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void PluginMoveDetector::timerCallback()
{
    const auto inFront = system.isThisProcessInForeground();

    // Only a change is reported, and listeners receive the inverse: whether another process is now
    // in front.
    if (inFront != thisProcessInForeground)
    {
        thisProcessInForeground = inFront;
        listeners.call ([this, inFront] (Listener& l) { l.hostFocusChanged (*this, ! inFront); });
    }

    if (! inFront)
        return;

    auto* watched = editor.get();

    if (watched == nullptr)
        return;

    // The editor is built before the host puts it into its window, so a top-level component found
    // then is the editor itself: look again once it has been placed inside something else.
    if (auto* known = topLevelWindow.get(); known == nullptr || known->getParentComponent() != nullptr
                                            || ! (known == watched || known->isParentOf (watched)))
        topLevelWindow = watched->getTopLevelComponent();

    auto* window = topLevelWindow.get();

    if (window == nullptr || ! window->isOnDesktop())
        return;

    auto* peer = window->getPeer();

    if (peer == nullptr)
        return;

    // The peer's origin in screen coordinates moves with the whole host window, not with the
    // editor inside it.
    const auto position = peer->localToGlobal (juce::Point<float>());

    if (position == lastScreenPosition)
        return;

    lastScreenPosition = position;
    listeners.call ([this] (Listener& l) { l.pluginWindowMoved (*this); });

    // A listener may have deleted the editor.
    if (auto* stillWatched = editor.get())
    {
        // The display is only re-examined after a move, so a change of 2x state is noticed
        // together with a window move.
        const auto nowRetina = isOnRetinaDisplay (*stillWatched, system.getDisplayScale);

        if (nowRetina != isRetina)
        {
            isRetina = nowRetina;
            listeners.call ([this, nowRetina] (Listener& l) { l.retinaDisplayChanged (*this, nowRetina); });
        }
    }
}

} // namespace mk::sharedKit
