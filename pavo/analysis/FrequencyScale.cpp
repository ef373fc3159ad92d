/*
 * Maps frequencies to normalised positions along an axis (0 at the lower bound, 1 at the upper)
 * and back, on five scales, and converts Hz to and from mel, Bark and ERB units. setRange derives
 * the Log parameters for the new bounds, publishes bounds and parameters as one set through a
 * sequence counter, rebuilds the per-scale position tables on the owner thread, and then posts an
 * asynchronous update that reaches listeners through handleAsyncUpdate. positionOf fills the
 * tables, and getPositionForFrequency reads them. frequencyAt computes the inverse directly from a
 * Mapping that loadMapping reads consistently on any thread. setScaleType only swaps the atomic
 * type, because every table already exists.
 */
#include "FrequencyScale.h"

#include <sharedKit/processor/JuceCompat.h>

#include <cmath>
#include <thread>

namespace mk::pavo
{

namespace
{
// O'Shaughnessy's mel scale: 2595 · log10 (1 + f / 700 Hz).
constexpr float melFactor = 2595.0f;
// Reciprocal of melFactor, so that melToHz multiplies instead of dividing.
constexpr float inverseMelFactor = 0.00038535646f;
constexpr float melCornerHz = 700.0f;
// Reciprocal of melCornerHz, so that hzToMel multiplies instead of dividing.
constexpr float inverseMelCornerHz = 0.0014285714f;

// Traunmüller's Bark formula: 26.81 · f / (1960 Hz + f) − 0.53.
constexpr float barkFactor = 26.81f;
constexpr float barkCornerHz = 1960.0f;
constexpr float barkOffset = 0.53f;
constexpr float barkInverseNumeratorOffset = 1038.8f; // 1960 · 0.53
constexpr float barkInverseDenominator = 26.28f;      // 26.81 − 0.53

// Glasberg and Moore's ERB-rate scale: 21.4 · log10 (1 + 0.00437 · f).
constexpr float erbFactor = 21.4f;
// Reciprocals of erbFactor and erbSlopePerHz, used by erbToHz.
constexpr float inverseErbFactor = 0.046728972f;
constexpr float erbSlopePerHz = 0.00437f;
constexpr float inverseErbSlopeHz = 228.83295f;

// Accepts 0 to 4 only. setScaleType stores any int, so readers check the type before they use it.
bool isValidScaleType (int type) noexcept
{
    return type >= FrequencyScale::Linear && type <= FrequencyScale::ERB;
}

// Linear, Log and any other type pass Hz through unchanged. Only the Mel, Bark and ERB branches of
// positionOf and frequencyAt call this for a mapping.
float scaleValue (int type, float hz) noexcept
{
    switch (type)
    {
        case FrequencyScale::Mel: return hzToMel (hz);
        case FrequencyScale::Bark: return hzToBark (hz);
        case FrequencyScale::ERB: return hzToErb (hz);
        default: return hz;
    }
}

float inverseScaleValue (int type, float value) noexcept
{
    switch (type)
    {
        case FrequencyScale::Mel: return melToHz (value);
        case FrequencyScale::Bark: return barkToHz (value);
        case FrequencyScale::ERB: return erbToHz (value);
        default: return value;
    }
}
} // namespace

//==============================================================================
float hzToMel (float hz) noexcept
{
    // For example, 1000 Hz gives 1 + 1000/700 ≈ 2.4286, whose log10 ≈ 0.3853, and × 2595 ≈ 1000
    // mel.
    return melFactor * std::log10 (1.0f + hz * inverseMelCornerHz);
}

float melToHz (float mel) noexcept
{
    return melCornerHz * (std::pow (10.0f, mel * inverseMelFactor) - 1.0f);
}

float hzToBark (float hz) noexcept
{
    // For example, 1960 Hz gives 26.81 · 0.5 − 0.53 = 12.875 Bark.
    return barkFactor * hz / (barkCornerHz + hz) - barkOffset;
}

float barkToHz (float bark) noexcept
{
    // Solving the forward formula for hz: (z + 0.53)(1960 + f) = 26.81 f, so f = (1960 z + 1038.8)
    // / (26.28 − z). For example, 12.875 gives 26273.8 / 13.405 ≈ 1960 Hz.
    return (barkCornerHz * bark + barkInverseNumeratorOffset) / (barkInverseDenominator - bark);
}

float hzToErb (float hz) noexcept
{
    // For example, 1000 Hz gives 21.4 · log10 (5.37) ≈ 15.62.
    return erbFactor * std::log10 (1.0f + erbSlopePerHz * hz);
}

float erbToHz (float erb) noexcept
{
    return (std::pow (10.0f, erb * inverseErbFactor) - 1.0f) * inverseErbSlopeHz;
}

//==============================================================================
int FrequencyScale::getScaleTypeForChoice (float choiceValue) noexcept
{
    // Rounds to the nearest index and then clamps. For example, 5.0 (the empty sixth choice) gives
    // ERB (4), and −1 gives Linear.
    return juce::jlimit ((int) Linear, (int) ERB, juce::roundToInt (choiceValue));
}

FrequencyScale::FrequencyScale()
{
    // 0 to 20000 Hz matches the bounds the atomics start with. The Log parameters come out as one
    // linear octave (25 to 50 Hz) plus log2 (400) ≈ 8.64 octaves, so the linear part ends at ≈
    // 0.104.
    const Mapping mapping { 0.0f, 20000.0f, computeLogParameters (0.0f, 20000.0f) };
    publish (mapping);
    rebuildTables (mapping);
}

FrequencyScale::~FrequencyScale()
{
    // Drops any change notification still queued, so no listener is called for this object after
    // it is gone.
    cancelPendingUpdate();
}

void FrequencyScale::setRange (float minHz, float maxHz)
{
    // Non-finite bounds leave both the published set and the tables untouched.
    if (! (std::isfinite (minHz) && std::isfinite (maxHz)))
        return;

    // Only this thread writes the bounds, so its own relaxed reads are current.
    if (sharedKit::approximatelyEqual (minHz, minFrequency.load (std::memory_order_relaxed))
        && sharedKit::approximatelyEqual (maxHz, maxFrequency.load (std::memory_order_relaxed)))
        return;

    // Publishes before rebuilding. Other threads then see the new bounds at once, and the owner
    // thread, the only one that reads the tables, cannot read them until this call returns.
    const Mapping mapping { minHz, maxHz, computeLogParameters (minHz, maxHz) };
    publish (mapping);
    rebuildTables (mapping);
    // Listeners hear of the change later, on the message thread, once both the published set and
    // the tables are current.
    triggerAsyncUpdate();
}

void FrequencyScale::setScaleType (int type)
{
    // exchange returns the previous type, so storing the same type again notifies no one.
    if (scaleType.exchange (type) != type)
        triggerAsyncUpdate();
}

float FrequencyScale::getFrequencyForPosition (float position) const noexcept
{
    const auto type = scaleType.load (std::memory_order_relaxed);

    if (! isValidScaleType (type))
        return 0.0f;

    // loadMapping supplies bounds and Log parameters from a single publish. The scale type is read
    // separately, so it may come from a different moment than the bounds.
    return frequencyAt (type, position, loadMapping());
}

void FrequencyScale::addListener (Listener* listener)
{
    listeners.add (listener);
}

void FrequencyScale::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void FrequencyScale::handleAsyncUpdate()
{
    // handleAsyncUpdate runs on the message thread, so every listener is called there.
    listeners.call ([this] (Listener& listener) { listener.frequencyScaleChanged (this); });
}

//==============================================================================
FrequencyScale::LogParameters FrequencyScale::computeLogParameters (float minHz, float maxHz) noexcept
{
    // The defaults describe a pure log scale of zero octaves.
    LogParameters log;

    // When the whole range is at or below 50 Hz, the Log scale is linear throughout.
    // linearSegmentEnd 1 sends every position to the linear branch, and octaves stays 0.
    if (maxHz <= logLinearSegmentTopHz)
    {
        log.hasLinearSegment = true;
        log.linearSegmentEnd = 1.0f;
        log.inverseLinearSegmentEnd = 1.0f;
        return log;
    }

    if (minHz >= logLinearSegmentTopHz)
    {
        // A pure log scale: 100 to 6400 Hz gives 6 octaves.
        log.octaves = std::log2 (maxHz / minHz);
    }
    else
    {
        // The linear part below 50 Hz gets the room of at most one octave.
        constexpr float lowestOctaveBottomHz = logLinearSegmentTopHz * 0.5f;
        // For example, minHz 0 is lifted to 25 Hz and gets the full octave, while minHz 40 gets
        // log2 (1.25) ≈ 0.32. With maxHz 20000, the linear part ends at 1 / (1 + 8.64) ≈ 0.104.
        const auto lowOctaves = juce::jmin (std::log2 (logLinearSegmentTopHz / juce::jmax (minHz, lowestOctaveBottomHz)), 1.0f);

        log.hasLinearSegment = true;
        log.octaves = std::log2 (maxHz / logLinearSegmentTopHz);
        log.linearSegmentEnd = lowOctaves / (lowOctaves + log.octaves);
        log.inverseLinearSegmentEnd = 1.0f / log.linearSegmentEnd;
    }

    // Equal bounds give 0 octaves; the guard keeps a zero divisor out.
    log.inverseOctaves = log.octaves > 0.0f ? 1.0f / log.octaves : 0.0f;
    return log;
}

float FrequencyScale::positionOf (int type, float hz, const Mapping& mapping) noexcept
{
    const auto minHz = mapping.minHz;
    const auto maxHz = mapping.maxHz;

    // Anything at or below the lower bound maps to 0, and anything at or above the upper bound
    // maps to 1. The scale formulas below therefore only see frequencies strictly inside the
    // range.
    if (hz <= minHz)
        return 0.0f;

    if (hz >= maxHz)
        return 1.0f;

    switch (type)
    {
        case Linear:
            return (hz - minHz) / (maxHz - minHz);

        case Log:
        {
            const auto& log = mapping.log;

            // For example, 800 Hz in 100 to 6400 Hz gives log2 (8) / 6 = 0.5.
            if (! log.hasLinearSegment)
                return std::log2 (hz / minHz) * log.inverseOctaves;

            // With the whole range at or below 50 Hz the linear part ends at the upper bound, so
            // that the mapping stays continuous and position 1 stays the upper bound.
            const auto segmentTopHz = juce::jmin (logLinearSegmentTopHz, maxHz);

            if (hz <= segmentTopHz)
                return (hz - minHz) / (segmentTopHz - minHz) * log.linearSegmentEnd;

            // For example, 1000 Hz in 0 to 20000 Hz gives 0.104 + (4.32 / 8.64) · 0.896 ≈ 0.552.
            return log.linearSegmentEnd + std::log2 (hz / logLinearSegmentTopHz) * log.inverseOctaves * (1.0f - log.linearSegmentEnd);
        }

        case Mel:
        case Bark:
        case ERB:
        {
            const auto bottom = scaleValue (type, minHz);
            const auto top = scaleValue (type, maxHz);
            // The clamp keeps float rounding in the scale conversions from leaving 0 to 1.
            return juce::jlimit (0.0f, 1.0f, (scaleValue (type, hz) - bottom) / (top - bottom));
        }

        default:
            return 0.0f;
    }
}

float FrequencyScale::frequencyAt (int type, float position, const Mapping& mapping) noexcept
{
    const auto minHz = mapping.minHz;
    const auto maxHz = mapping.maxHz;

    // An infinite position would turn the Linear extrapolation into ±inf or NaN.
    if (! std::isfinite (position))
        return position > 0.0f ? maxHz : minHz;

    // The Linear scale is tested before the clamps, so positions outside 0 to 1 extrapolate past
    // the bounds.
    if (type == Linear)
        return minHz + (maxHz - minHz) * position;

    if (position <= 0.0f)
        return minHz;

    if (position >= 1.0f)
        return maxHz;

    if (type == Log)
    {
        const auto& log = mapping.log;

        if (log.hasLinearSegment && position <= log.linearSegmentEnd)
        {
            const auto segmentTopHz = juce::jmin (logLinearSegmentTopHz, maxHz);
            // Inverts the linear branch of positionOf by stretching 0 to linearSegmentEnd over
            // minHz to the top of the segment.
            return minHz + (segmentTopHz - minHz) * position * log.inverseLinearSegmentEnd;
        }

        const auto baseHz = log.hasLinearSegment ? logLinearSegmentTopHz : minHz;
        const auto logStart = log.hasLinearSegment ? log.linearSegmentEnd : 0.0f;
        // Inverts the log branch. For example, 0.552 in 0 to 20000 Hz gives 50 · 2^(0.5 · 8.64) ≈
        // 1000 Hz.
        return baseHz * std::exp2 ((position - logStart) / (1.0f - logStart) * log.octaves);
    }

    const auto bottom = scaleValue (type, minHz);
    const auto top = scaleValue (type, maxHz);
    // Interpolates in scale units, then converts back to Hz. The clamps that follow absorb
    // rounding in the round trip.
    const auto hz = inverseScaleValue (type, bottom + (top - bottom) * position);

    if (hz <= minHz)
        return minHz;

    if (hz >= maxHz)
        return maxHz;

    return hz;
}

void FrequencyScale::rebuildTables (const Mapping& mapping)
{
    tableLowHz = (int) std::floor (mapping.minHz);
    tableHighHz = (int) std::ceil (mapping.maxHz);
    // The grid spans whole Hz from floor (minHz) to ceil (maxHz), with at least 1000 points. For
    // example, 0 to 20000 Hz gives 20001 points 1 Hz apart, while 20 to 100 Hz gives 1000 points
    // about 0.08 Hz apart.
    tableSize = juce::jmax (tableHighHz - tableLowHz + 1, minimumTableSize);

    for (auto& table : positionTables)
        table.resize (tableSize);

    const auto step = (float) (tableHighHz - tableLowHz) / (float) (tableSize - 1);

    for (int i = 0; i < tableSize; ++i)
    {
        const auto hz = (float) tableLowHz + (float) i * step;

        // All five tables are filled for every range, which is why setScaleType needs no rebuild.
        for (int type = 0; type < numScaleTypes; ++type)
            positionTables[(size_t) type].getReference (i) = positionOf (type, hz, mapping);
    }
}

void FrequencyScale::publish (const Mapping& mapping) noexcept
{
    // Release stores (and acquire loads in loadMapping) instead of fences: a reader that sees any
    // new field also sees the odd counter, and the thread sanitizer models them.
    constexpr auto release = std::memory_order_release;

    const auto sequence = mappingSequence.load (std::memory_order_relaxed);
    // The odd value marks a write in progress. Only the owner thread writes, so its relaxed load
    // of the counter is current.
    mappingSequence.store (sequence + 1, std::memory_order_relaxed);

    minFrequency.store (mapping.minHz, release);
    maxFrequency.store (mapping.maxHz, release);
    hasLinearSegment.store (mapping.log.hasLinearSegment, release);
    linearSegmentEnd.store (mapping.log.linearSegmentEnd, release);
    inverseLinearSegmentEnd.store (mapping.log.inverseLinearSegmentEnd, release);
    octaves.store (mapping.log.octaves, release);
    inverseOctaves.store (mapping.log.inverseOctaves, release);

    // The even value closes the set. A reader whose first and last counter reads both return it
    // has seen only this set.
    mappingSequence.store (sequence + 2, release);
}

FrequencyScale::Mapping FrequencyScale::loadMapping() const noexcept
{
    constexpr auto acquire = std::memory_order_acquire;

    for (;;)
    {
        const auto before = mappingSequence.load (acquire);

        // An odd counter means the owner is writing, so the reader retries. The second check
        // catches a publish that began during the reads.
        if ((before & 1u) == 0)
        {
            Mapping mapping;
            mapping.minHz = minFrequency.load (acquire);
            mapping.maxHz = maxFrequency.load (acquire);
            mapping.log.hasLinearSegment = hasLinearSegment.load (acquire);
            mapping.log.linearSegmentEnd = linearSegmentEnd.load (acquire);
            mapping.log.inverseLinearSegmentEnd = inverseLinearSegmentEnd.load (acquire);
            mapping.log.octaves = octaves.load (acquire);
            mapping.log.inverseOctaves = inverseOctaves.load (acquire);

            if (mappingSequence.load (std::memory_order_relaxed) == before)
                return mapping;
        }

        // The owner is between the two counter stores: a few stores away from done.
        std::this_thread::yield();
    }
}

} // namespace mk::pavo
