#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace mk::sharedKit
{

/** The scale of the display that shows most of the given area (logical coordinates), or nothing
    when no display does.
*/
using DisplayScaleLookup = std::function<std::optional<double> (juce::Rectangle<int>)>;

/** JUCE's displays, as the desktop reports them. */
std::optional<double> getDesktopDisplayScale (juce::Rectangle<int> area);

/** True for a total scale (display scale times the component's own) of 2, 4, 6...: the scales at
    which rendering at double resolution maps pixels exactly.
*/
bool isEvenIntegerScale (double totalScale) noexcept;

/** True when the component lies mostly on a display where it is drawn at an even integer scale
    of at least 2.
*/
bool isOnRetinaDisplay (const juce::Component& component, const DisplayScaleLookup& displayScale = getDesktopDisplayScale);

/** Watches the host window that holds a plug-in editor. Hosts tell an editor neither that their
    window moved nor that another program came to the front, so the detector polls: it reports
    changes of the foreground process, moves of the window, and moves onto or off a display where
    the editor is drawn at 2x. Moves and displays are only examined while this process is in front.
*/
class PluginMoveDetector : private juce::Timer
{
public:
    struct Listener
    {
        virtual ~Listener() = default;

        virtual void pluginWindowMoved (PluginMoveDetector& detector) = 0;
        virtual void hostFocusChanged (PluginMoveDetector& detector, bool otherProcessInForeground) = 0;
        virtual void retinaDisplayChanged (PluginMoveDetector& detector, bool isRetina) = 0;
    };

    /** What the detector asks the system; tests replace them. */
    struct SystemQueries
    {
        std::function<bool()> isThisProcessInForeground;
        DisplayScaleLookup getDisplayScale;

        static SystemQueries fromSystem();
    };

    explicit PluginMoveDetector (juce::Component& editorToWatch, SystemQueries queries = SystemQueries::fromSystem());
    ~PluginMoveDetector() override;

    /** Tells the new listener the current 2x state at once, then adds it. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    bool isRetinaDisplay() const noexcept { return isRetina; }
    bool isThisProcessInFront() const noexcept { return thisProcessInForeground; }

    /** One check; the timer runs it every 59 ms. */
    void timerCallback() override;

private:
    juce::ListenerList<Listener> listeners;
    juce::WeakReference<juce::Component> editor;
    juce::WeakReference<juce::Component> topLevelWindow;
    juce::Point<float> lastScreenPosition;
    bool thisProcessInForeground = false;
    bool isRetina = false;
    SystemQueries system;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginMoveDetector)
};

} // namespace mk::sharedKit
