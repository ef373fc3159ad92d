#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

// Stand-ins for the JUCE 8 calls this code base relies on and JUCE 7.0.5 lacks. Nothing else in
// the code tests the JUCE version.
namespace mk::sharedKit
{

/** JUCE 8's approximatelyEqual with an explicit tolerance: equal when the difference is within the
    absolute tolerance, or within the relative tolerance of the larger magnitude. Non-finite values
    are only equal to themselves. The defaults are JUCE 8's (smallest normal value, epsilon).
*/
template <typename Type>
[[nodiscard]] constexpr bool approximatelyEqual (Type a, Type b,
                                                 Type absoluteTolerance = std::numeric_limits<Type>::min(),
                                                 Type relativeTolerance = std::numeric_limits<Type>::epsilon()) noexcept
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return std::equal_to<Type>() (a, b);

    const auto difference = std::abs (a - b);

    return difference <= absoluteTolerance
        || difference <= relativeTolerance * std::max (std::abs (a), std::abs (b));
}

/** JUCE 8's static GlyphArrangement::getStringWidth: the width of the text laid out on one line
    in the font, horizontal scale included.
*/
[[nodiscard]] inline float getStringWidth (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}

/** JUCE 8's TimedCallback: a message-thread timer that runs a function instead of a virtual. It
    stops itself when destroyed.
*/
class TimedCallback final : private juce::Timer
{
public:
    TimedCallback() = default;
    explicit TimedCallback (std::function<void()> callbackToRun) : callback (std::move (callbackToRun)) {}
    ~TimedCallback() noexcept override { stopTimer(); }

    using juce::Timer::getTimerInterval;
    using juce::Timer::isTimerRunning;
    using juce::Timer::startTimer;
    using juce::Timer::startTimerHz;
    using juce::Timer::stopTimer;

    std::function<void()> callback;

private:
    void timerCallback() override
    {
        if (callback != nullptr)
            callback();
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimedCallback)
};

} // namespace mk::sharedKit
