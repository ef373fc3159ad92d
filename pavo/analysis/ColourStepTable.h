#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace mk::pavo
{

/** Turns a linear magnitude into the colour step the image shows for it, without a logarithm.

    The step of a magnitude m is what the image builder's level chain gives: the level
    dB = 20 · log10 (m) (at least -140, and -140 for m <= 0), its value (dB - floor) / (ceiling -
    floor) clamped to 0 … 1 (NaN counting as 0), and then 0 for a value <= 0 (nothing is drawn)
    or 1 + roundToInt (255 · value) (an entry of the colour map's 256-entry table, plus one).

    That chain is monotonic in m (rising, or falling when the floor lies above the ceiling), so it
    is a staircase of at most 257 steps over the non-negative floats. The table finds every place
    where the step changes by bisection over the floats' bit patterns, evaluating the chain
    itself, and looks a magnitude up by comparing it with those places: the step is therefore the
    one the chain gives, bit for bit, and steps merge by their maximum exactly as the values do.

    Built on the image thread when the floor or the ceiling changes; lookups do not allocate.
*/
class ColourStepTable
{
public:
    using Step = std::uint16_t;

    static constexpr Step nothing = 0;
    static constexpr int numColourSteps = 256;
    static constexpr float levelFloorDb = -140.0f;

    ColourStepTable();

    /** Rebuilds the table for new levels (a few thousand logarithms); nothing happens when both
        are unchanged.
    */
    void setLevels (float floorDb, float ceilingDb);

    /** The step of a magnitude: `nothing`, or 1 + the index of its colour map entry. Negative and
        NaN magnitudes count as 0.
    */
    Step getStep (float magnitude) const noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &magnitude, sizeof (bits));

        // Negative numbers and NaNs lie above +infinity as unsigned bit patterns.
        if (bits > positiveInfinityBits)
            bits = 0;

        auto i = static_cast<size_t> (bucketFirstBreak[bits >> bucketShift]);

        while (bits >= breaks[i])
            ++i;

        return steps[i];
    }

    /** The chain itself, with its logarithm: the definition the table reproduces. */
    static Step computeStep (float magnitude, float floorDb, float ceilingDb) noexcept;

    /** The value 0 … 1 of a level in dB between the floor and the ceiling (NaN counts as 0). */
    static float normalise (float db, float floorDb, float ceilingDb) noexcept;

    /** The level in dB of a magnitude: 20 · log10, at least -140, and -140 for m <= 0. */
    static float toDecibels (float magnitude) noexcept;

private:
    static constexpr std::uint32_t positiveInfinityBits = 0x7f800000u;
    static constexpr int bucketShift = 16;
    static constexpr size_t numBuckets = (positiveInfinityBits >> bucketShift) + 1;

    void findBreaks (std::uint32_t low, std::uint32_t high, Step lowStep, Step highStep);
    Step stepOfBits (std::uint32_t bits) const noexcept;

    float floor = 0.0f, ceiling = 0.0f;
    bool built = false;

    // breaks[i] is the bit pattern where the step changes to steps[i + 1]; steps[0] holds from 0.
    // The last break is a sentinel above every looked-up pattern.
    std::vector<std::uint32_t> breaks;
    std::vector<Step> steps;

    // Per bucket of 2^16 patterns (1/128 octave), the number of breaks at or below its start.
    std::vector<std::uint16_t> bucketFirstBreak;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourStepTable)
};

} // namespace mk::pavo
