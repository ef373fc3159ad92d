#include "ChangedColumns.h"

#include <algorithm>

namespace mk::pavo
{

ChangedColumns ChangedColumns::all() noexcept
{
    ChangedColumns changes;
    changes.kind = Kind::all;
    return changes;
}

ChangedColumns ChangedColumns::run (int start, int count, int width) noexcept
{
    if (count <= 0 || width <= 0)
        return {};

    if (count >= width)
        return all();

    ChangedColumns changes;
    changes.kind = Kind::run;
    changes.start = ((start % width) + width) % width;
    changes.count = count;
    changes.width = width;
    return changes;
}

ChangedColumns ChangedColumns::including (const ChangedColumns& other) const noexcept
{
    if (other.isNothing())
        return *this;

    if (isNothing())
        return other;

    if (isAll() || other.isAll() || width != other.width)
        return all();

    // Two runs on a ring can be joined across either of the gaps between them: a run from either
    // start to the other's end covers both, and the shorter one repaints less.
    const auto lengthFrom = [w = width] (const ChangedColumns& first, const ChangedColumns& second)
    {
        const auto offset = (second.start - first.start + w) % w;
        return std::max (first.count, offset + second.count);
    };

    const auto fromThis = lengthFrom (*this, other);
    const auto fromOther = lengthFrom (other, *this);

    return fromThis <= fromOther ? run (start, fromThis, width) : run (other.start, fromOther, width);
}

std::array<juce::Range<int>, 2> ChangedColumns::getRanges() const noexcept
{
    if (kind != Kind::run)
        return {};

    const auto end = start + count;

    if (end <= width)
        return { juce::Range<int> (start, end), juce::Range<int>() };

    // Left to right: the wrapped part first.
    return { juce::Range<int> (0, end - width), juce::Range<int> (start, width) };
}

} // namespace mk::pavo
