#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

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

} // namespace mk::sharedKit
