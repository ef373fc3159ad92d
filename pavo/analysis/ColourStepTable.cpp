#include "ColourStepTable.h"

#include <algorithm>
#include <cmath>

namespace mk::pavo
{

namespace
{
// Every step from `nothing` to the top entry, plus the sentinel.
constexpr size_t maximumBreaks = ColourStepTable::numColourSteps + 2;
} // namespace

ColourStepTable::ColourStepTable()
{
    breaks.reserve (maximumBreaks);
    steps.reserve (maximumBreaks);
    bucketFirstBreak.resize (numBuckets, 0);
    setLevels (-120.0f, 0.0f);
}

float ColourStepTable::toDecibels (float magnitude) noexcept
{
    return magnitude > 0.0f ? std::max (20.0f * std::log10 (magnitude), levelFloorDb) : levelFloorDb;
}

float ColourStepTable::normalise (float db, float floorDb, float ceilingDb) noexcept
{
    const auto value = (db - floorDb) / (ceilingDb - floorDb);

    // NaN (floor equal to ceiling and the level on both) counts as nothing.
    if (std::isnan (value))
        return 0.0f;

    return std::clamp (value, 0.0f, 1.0f);
}

ColourStepTable::Step ColourStepTable::computeStep (float magnitude, float floorDb, float ceilingDb) noexcept
{
    const auto value = normalise (toDecibels (magnitude), floorDb, ceilingDb);

    if (! (value > 0.0f))
        return nothing;

    return static_cast<Step> (1 + juce::roundToInt (static_cast<float> (numColourSteps - 1) * std::min (value, 1.0f)));
}

ColourStepTable::Step ColourStepTable::stepOfBits (std::uint32_t bits) const noexcept
{
    float magnitude;
    std::memcpy (&magnitude, &bits, sizeof (magnitude));
    return computeStep (magnitude, floor, ceiling);
}

void ColourStepTable::setLevels (float floorDb, float ceilingDb)
{
    if (built && floorDb == floor && ceilingDb == ceiling)
        return;

    floor = floorDb;
    ceiling = ceilingDb;
    built = true;

    breaks.clear();
    steps.clear();

    const auto lowStep = stepOfBits (0);
    steps.push_back (lowStep);
    findBreaks (0, positiveInfinityBits, lowStep, stepOfBits (positiveInfinityBits));
    breaks.push_back (0xffffffffu);

    // breaks holds at most numColourSteps + 2 entries, so the counts fit 16 bits.
    size_t numAtOrBelow = 0;

    for (size_t bucket = 0; bucket < numBuckets; ++bucket)
    {
        const auto start = static_cast<std::uint32_t> (bucket << bucketShift);

        while (breaks[numAtOrBelow] <= start)
            ++numAtOrBelow;

        bucketFirstBreak[bucket] = static_cast<std::uint16_t> (numAtOrBelow);
    }
}

void ColourStepTable::findBreaks (std::uint32_t low, std::uint32_t high, Step lowStep, Step highStep)
{
    // The chain is monotonic, so equal steps at both ends mean one step all along.
    if (lowStep == highStep)
        return;

    if (high - low == 1)
    {
        breaks.push_back (high);
        steps.push_back (highStep);
        return;
    }

    const auto middle = low + (high - low) / 2;
    const auto middleStep = stepOfBits (middle);
    findBreaks (low, middle, lowStep, middleStep);
    findBreaks (middle, high, middleStep, highStep);
}

} // namespace mk::pavo
