/*
 * Checks FrequencyScale, which maps frequencies in [min, max] to positions 0..1 under Linear, Log,
 * Mel, Bark and ERB, and back. Local reference formulas give the expected positions. Log is linear
 * below 50 Hz within at most one octave's room and logarithmic above. Further cases cover
 * clamping, non-finite input, empty ranges, unknown types, and refused ranges. They also cover
 * listener calls that coalesce on the message thread, and reads on one thread that must each match
 * a whole range while another thread changes it.
 */
#include <pavo/analysis/FrequencyScale.h>

#include "../support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <utility>

namespace mk::test
{

using pavo::FrequencyScale;

namespace
{
constexpr int allScaleTypes[] { FrequencyScale::Linear, FrequencyScale::Log, FrequencyScale::Mel, FrequencyScale::Bark, FrequencyScale::ERB };

const char* nameOf (int type)
{
    // Indexes by type value, so this order must match the enum's values 0..4.
    constexpr const char* names[] { "Linear", "Log", "Mel", "Bark", "ERB" };
    return juce::isPositiveAndBelow (type, 5) ? names[type] : "invalid";
}

/** Log scale, min < 50 Hz < max: the room that the linear part below 50 Hz takes. */
double logLinearSegmentEnd (double minHz, double maxHz)
{
    // The part below 50 Hz gets log2 (50 / max (min, 25)) octaves, capped at 1. For 0..20000 that
    // is 1 / (1 + log2 400) ≈ 0.1037, and for a 30 Hz minimum it is 0.737 / (0.737 + 8.644) ≈
    // 0.07856.
    const auto lowOctaves = std::min (std::log2 (50.0 / std::max (minHz, 25.0)), 1.0);
    return lowOctaves / (lowOctaves + std::log2 (maxHz / 50.0));
}

/** Log scale, min < 50 Hz < max, above 50 Hz. */
double logPositionAbove50Hz (double hz, double minHz, double maxHz)
{
    const auto end = logLinearSegmentEnd (minHz, maxHz);
    // 1000 Hz over 0..20000 is log2 20 / log2 400 = 0.5 of the log span, giving 0.1037 + 0.5 ·
    // 0.8963 ≈ 0.5518.
    return end + std::log2 (hz / 50.0) / std::log2 (maxHz / 50.0) * (1.0 - end);
}

double mel (double hz) { return 2595.0 * std::log10 (1.0 + hz / 700.0); }
double bark (double hz) { return 26.81 * hz / (1960.0 + hz) - 0.53; }
double erb (double hz) { return 21.4 * std::log10 (1.0 + 0.00437 * hz); }

template <typename Function>
double relativePosition (Function scale, double hz, double minHz, double maxHz)
{
    // Maps through the scale and normalises. For Mel over 0..20000, 1000 Hz gives about 1000 /
    // 3817 ≈ 0.262.
    return (scale (hz) - scale (minHz)) / (scale (maxHz) - scale (minHz));
}

// Counts calls and records which scale sent the last one, for the notification checks.
struct CountingListener : FrequencyScale::Listener
{
    void frequencyScaleChanged (FrequencyScale* scale) override
    {
        ++calls;
        lastScale = scale;
    }

    int calls = 0;
    FrequencyScale* lastScale = nullptr;
};
} // namespace

TEST (FrequencyScale, StartsAtZeroTo20kHzLinear)
{
    const FrequencyScale scale;
    EXPECT_EQ (scale.getScaleType(), FrequencyScale::Linear);
    EXPECT_EQ (scale.getMinFrequency(), 0.0f);
    EXPECT_EQ (scale.getMaxFrequency(), 20000.0f);
    EXPECT_FLOAT_EQ (scale.getPositionForFrequency (10000.0f), 0.5f);
}

TEST (FrequencyScale, PositionsOfFrequencies)
{
    struct Case
    {
        int type;
        float minHz, maxHz, hz;
        double expected;
        double tolerance;
    };

    constexpr double tight = 1.0e-5;
    const auto logEnd0To20k = 1.0 / (1.0 + std::log2 (400.0));

    // Rows with zero tolerance must clamp exactly.
    const Case cases[] {
        // Outside the range every type clamps; at the bounds too.
        { FrequencyScale::Linear, 0, 20000, 0, 0.0, 0.0 },
        { FrequencyScale::Linear, 0, 20000, 20000, 1.0, 0.0 },
        { FrequencyScale::Log, 100, 10000, 50, 0.0, 0.0 },
        { FrequencyScale::Mel, 100, 10000, 12000, 1.0, 0.0 },
        { FrequencyScale::ERB, 100, 10000, -5, 0.0, 0.0 },

        { FrequencyScale::Linear, 0, 20000, 10000, 0.5, tight },
        { FrequencyScale::Linear, 0, 20000, 5000, 0.25, tight },
        { FrequencyScale::Linear, 100, 500, 300, 0.5, tight },
        { FrequencyScale::Linear, 100, 500, 123.4f, 23.4 / 400.0, tight },
        { FrequencyScale::Linear, 20.5f, 30.25f, 25.0f, 4.5 / 9.75, tight },

        // Log over 0..20 kHz: linear below 50 Hz within one octave's room.
        { FrequencyScale::Log, 0, 20000, 25, 0.5 * logEnd0To20k, tight },
        { FrequencyScale::Log, 0, 20000, 50, logEnd0To20k, tight },
        { FrequencyScale::Log, 0, 20000, 100, logPositionAbove50Hz (100, 0, 20000), tight },
        { FrequencyScale::Log, 0, 20000, 1000, logPositionAbove50Hz (1000, 0, 20000), tight },
        { FrequencyScale::Log, 0, 20000, 10000, logPositionAbove50Hz (10000, 0, 20000), tight },
        // The same, as the figures usually quoted.
        { FrequencyScale::Log, 0, 20000, 25, 0.0518, 1.0e-4 },
        { FrequencyScale::Log, 0, 20000, 50, 0.1037, 1.0e-4 },
        { FrequencyScale::Log, 0, 20000, 100, 0.2074, 1.0e-4 },
        { FrequencyScale::Log, 0, 20000, 1000, 0.5518, 1.0e-4 },
        { FrequencyScale::Log, 0, 20000, 10000, 0.8963, 1.0e-4 },
        // Without a linear part.
        { FrequencyScale::Log, 100, 10000, 1000, 0.5, tight },
        { FrequencyScale::Log, 50, 800, 200, 0.5, tight },
        // Lower bound between 25 and 50 Hz: the linear part gets log2 (50 / min) octaves of room.
        { FrequencyScale::Log, 30, 20000, 50, 0.07856, 1.0e-5 },
        { FrequencyScale::Log, 30, 20000, 40, 0.5 * logLinearSegmentEnd (30, 20000), tight },
        { FrequencyScale::Log, 30, 20000, 5000, logPositionAbove50Hz (5000, 30, 20000), tight },
        // Whole range at or below 50 Hz: all linear.
        { FrequencyScale::Log, 10, 40, 25, 0.5, tight },

        { FrequencyScale::Mel, 0, 20000, 1000, 0.262, 1.0e-3 },
        { FrequencyScale::Mel, 0, 20000, 1000, relativePosition (mel, 1000, 0, 20000), tight },
        { FrequencyScale::Mel, 200, 8000, 2500, relativePosition (mel, 2500, 200, 8000), tight },
        { FrequencyScale::Bark, 0, 20000, 1000, 0.3709, 1.0e-4 },
        { FrequencyScale::Bark, 200, 8000, 2500, relativePosition (bark, 2500, 200, 8000), tight },
        { FrequencyScale::ERB, 0, 20000, 1000, 0.375, 1.0e-3 },
        { FrequencyScale::ERB, 0, 20000, 1000, relativePosition (erb, 1000, 0, 20000), tight },
        { FrequencyScale::ERB, 200, 8000, 2500, relativePosition (erb, 2500, 200, 8000), tight },
    };

    for (const auto& c : cases)
    {
        // A fresh scale per row, with the range set before the type.
        FrequencyScale scale;
        scale.setRange (c.minHz, c.maxHz);
        scale.setScaleType (c.type);

        EXPECT_NEAR (scale.getPositionForFrequency (c.hz), c.expected, c.tolerance)
            << nameOf (c.type) << " " << c.minHz << ".." << c.maxHz << " Hz at " << c.hz << " Hz";
    }
}

TEST (FrequencyScale, FrequenciesOfPositions)
{
    // 10..40 lies wholly below 50 Hz, and 48..52 straddles it with a tiny linear part, which
    // exercises the join of the Log scale.
    const std::pair<float, float> ranges[] { { 0.0f, 20000.0f }, { 100.0f, 500.0f }, { 30.0f, 20000.0f }, { 100.0f, 10000.0f }, { 10.0f, 40.0f }, { 48.0f, 52.0f } };

    for (const auto& [minHz, maxHz] : ranges)
    {
        for (const auto type : allScaleTypes)
        {
            SCOPED_TRACE (std::string (nameOf (type)) + " " + std::to_string (minHz) + ".." + std::to_string (maxHz) + " Hz");

            FrequencyScale scale;
            scale.setRange (minHz, maxHz);
            scale.setScaleType (type);

            EXPECT_FLOAT_EQ (scale.getFrequencyForPosition (0.0f), minHz);
            EXPECT_FLOAT_EQ (scale.getFrequencyForPosition (1.0f), maxHz);

            // Only Linear extrapolates outside 0..1; the other types clamp to the bounds.
            if (type == FrequencyScale::Linear)
            {
                EXPECT_FLOAT_EQ (scale.getFrequencyForPosition (1.5f), minHz + 1.5f * (maxHz - minHz));
                EXPECT_FLOAT_EQ (scale.getFrequencyForPosition (-0.5f), minHz - 0.5f * (maxHz - minHz));
            }
            else
            {
                EXPECT_EQ (scale.getFrequencyForPosition (1.5f), maxHz);
                EXPECT_EQ (scale.getFrequencyForPosition (-0.5f), minHz);
            }

            // The closed-form inverse undoes the table lookup everywhere in between.
            for (int i = 1; i < 100; ++i)
            {
                const auto position = (float) i / 100.0f;
                const auto hz = scale.getFrequencyForPosition (position);
                EXPECT_GT (hz, minHz) << "position " << position;
                EXPECT_LT (hz, maxHz) << "position " << position;
                EXPECT_NEAR (scale.getPositionForFrequency (hz), position, 1.0e-4) << "position " << position << ", " << hz << " Hz";
            }
        }
    }
}

TEST (FrequencyScale, LogInverseMatchesTheFormula)
{
    FrequencyScale scale;
    scale.setScaleType (FrequencyScale::Log);

    // The inverse must give 25 Hz at half the linear part and 50 Hz at its end.
    const auto end = logLinearSegmentEnd (0.0, 20000.0);
    EXPECT_NEAR (scale.getFrequencyForPosition ((float) (0.5 * end)), 25.0, 1.0e-3);
    EXPECT_NEAR (scale.getFrequencyForPosition ((float) end), 50.0, 1.0e-3);
    EXPECT_NEAR (scale.getFrequencyForPosition ((float) logPositionAbove50Hz (1000.0, 0.0, 20000.0)), 1000.0, 0.05);

    scale.setRange (100.0f, 10000.0f);
    // Over 100..10000 there is no linear part, so the midpoint is the geometric mean, 1000 Hz.
    EXPECT_NEAR (scale.getFrequencyForPosition (0.5f), 1000.0, 0.05);
}

TEST (FrequencyScale, ConversionFunctionsInvertEachOther)
{
    EXPECT_NEAR (pavo::hzToMel (1000.0f), 1000.0f, 0.05f);
    EXPECT_NEAR (pavo::hzToBark (1000.0f), 26.81 * 1000.0 / 2960.0 - 0.53, 1.0e-4);
    EXPECT_NEAR (pavo::hzToErb (1000.0f), erb (1000.0), 1.0e-4);

    for (const auto hz : { 0.0f, 20.0f, 440.0f, 1000.0f, 8000.0f, 20000.0f })
    {
        // The tolerance grows with frequency: at 20000 Hz it allows about 0.201 Hz.
        EXPECT_NEAR (pavo::melToHz (pavo::hzToMel (hz)), hz, 1.0e-3f + hz * 1.0e-5f) << hz;
        EXPECT_NEAR (pavo::barkToHz (pavo::hzToBark (hz)), hz, 1.0e-3f + hz * 1.0e-5f) << hz;
        EXPECT_NEAR (pavo::erbToHz (pavo::hzToErb (hz)), hz, 1.0e-3f + hz * 1.0e-5f) << hz;
    }
}

TEST (FrequencyScale, EmptyRangeAndUnknownTypeMapToZero)
{
    FrequencyScale scale;
    // With min equal to max, every frequency maps to 0 under every type.
    scale.setRange (1000.0f, 1000.0f);

    for (const auto type : allScaleTypes)
    {
        scale.setScaleType (type);
        EXPECT_EQ (scale.getPositionForFrequency (500.0f), 0.0f) << nameOf (type);
        EXPECT_EQ (scale.getPositionForFrequency (2000.0f), 0.0f) << nameOf (type);
    }

    scale.setRange (0.0f, 20000.0f);

    for (const auto type : { -1, 5, 42 })
    {
        scale.setScaleType (type);
        // Unknown type values are stored as given, yet they map to 0 in both directions.
        EXPECT_EQ (scale.getScaleType(), type);

        for (const auto hz : { 0.0f, 1000.0f, 30000.0f })
            EXPECT_EQ (scale.getPositionForFrequency (hz), 0.0f) << type << " at " << hz;

        for (const auto position : { 0.0f, 0.5f, 1.0f })
            EXPECT_EQ (scale.getFrequencyForPosition (position), 0.0f) << type << " at " << position;
    }
}

TEST (FrequencyScale, NonFiniteInputStaysInRange)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<float>::infinity();

    FrequencyScale scale;
    scale.setRange (20.0f, 20000.0f);

    for (const auto type : allScaleTypes)
    {
        SCOPED_TRACE (nameOf (type));
        scale.setScaleType (type);

        // NaN maps to position 0 and to the minimum frequency; ±infinity maps to the matching end.
        EXPECT_EQ (scale.getPositionForFrequency (nan), 0.0f);
        EXPECT_EQ (scale.getPositionForFrequency (infinity), 1.0f);
        EXPECT_EQ (scale.getPositionForFrequency (-infinity), 0.0f);

        EXPECT_EQ (scale.getFrequencyForPosition (nan), 20.0f);
        EXPECT_EQ (scale.getFrequencyForPosition (infinity), 20000.0f);
        EXPECT_EQ (scale.getFrequencyForPosition (-infinity), 20.0f);
    }

    // A range with a bound that is not finite is refused: the previous range stays in use.
    for (const auto& [minHz, maxHz] : { std::pair { nan, 1000.0f }, { 0.0f, nan }, { 0.0f, infinity }, { -infinity, 1000.0f } })
    {
        scale.setRange (minHz, maxHz);
        EXPECT_EQ (scale.getMinFrequency(), 20.0f);
        EXPECT_EQ (scale.getMaxFrequency(), 20000.0f);
        // The type is still ERB from the last pass of the loop above, so the reference is erb over
        // the kept 20..20000 range.
        EXPECT_NEAR (scale.getPositionForFrequency (2000.0f), relativePosition (erb, 2000.0, 20.0, 20000.0), 1.0e-5);
    }
}

TEST (FrequencyScale, NotifiesListenersOnlyOfRealChanges)
{
    FrequencyScale scale;
    CountingListener listener;
    scale.addListener (&listener);
    // Added twice, yet one change still counts once.
    scale.addListener (&listener);

    const auto settle = [&]
    {
        pumpMessages (30);
        // Pumps the message thread, then returns and resets the count.
        return std::exchange (listener.calls, 0);
    };

    scale.setRange (0.0f, 20000.0f);
    scale.setRange (0.0f, std::nextafter (20000.0f, 30000.0f)); // within float rounding: no change
    scale.setScaleType (FrequencyScale::Linear);
    EXPECT_EQ (settle(), 0);

    scale.setRange (100.0f, 5000.0f);
    EXPECT_EQ (settle(), 1);
    EXPECT_EQ (listener.lastScale, &scale);

    scale.setScaleType (FrequencyScale::Mel);
    EXPECT_EQ (settle(), 1);

    // Several changes before the message thread runs collapse into one call.
    scale.setRange (200.0f, 5000.0f);
    scale.setRange (200.0f, 6000.0f);
    scale.setScaleType (FrequencyScale::ERB);
    EXPECT_EQ (settle(), 1);

    scale.setRange (200.0f, 6000.0f);
    scale.setScaleType (FrequencyScale::ERB);
    EXPECT_EQ (settle(), 0);

    // A single remove stops calls even though the listener was added twice.
    scale.removeListener (&listener);
    scale.setScaleType (FrequencyScale::Bark);
    EXPECT_EQ (settle(), 0);
}

// The image thread changes the range while the message thread reads frequencies for the mouse
// read-out: every read must come from one whole range, never the bounds of one with the Log
// parameters of the other.
TEST (FrequencyScale, ReaderOnAnotherThreadSeesWholeRanges)
{
    // Range A reaches below 50 Hz and has a linear part, while B has none. A value computed from
    // one range's bounds with the other's Log parameters would match neither.
    constexpr std::pair<float, float> rangeA { 0.0f, 4000.0f };
    constexpr std::pair<float, float> rangeB { 100.0f, 1000.0f };
    constexpr float positions[] { 0.05f, 0.5f, 0.95f };

    const auto expectedFor = [&] (std::pair<float, float> range)
    {
        FrequencyScale reference;
        reference.setRange (range.first, range.second);
        reference.setScaleType (FrequencyScale::Log);
        std::array<float, 3> result {};

        for (size_t i = 0; i < result.size(); ++i)
            result[i] = reference.getFrequencyForPosition (positions[i]);

        return result;
    };

    const auto expectedA = expectedFor (rangeA);
    const auto expectedB = expectedFor (rangeB);

    FrequencyScale scale;
    scale.setScaleType (FrequencyScale::Log);
    scale.setRange (rangeA.first, rangeA.second);

    std::atomic<bool> done { false };
    // Alternates B and A 400 times and ends on A.
    std::thread imageThread ([&]
    {
        for (int i = 0; i < 400; ++i)
        {
            const auto& range = (i % 2) == 0 ? rangeB : rangeA;
            scale.setRange (range.first, range.second);
        }

        done = true;
    });

    int reads = 0, torn = 0;

    while (! done)
    {
        std::array<float, 3> seen {};

        for (size_t i = 0; i < seen.size(); ++i)
            seen[i] = scale.getFrequencyForPosition (positions[i]);

        // Each value on its own must belong to A or B; mixing across the three calls is allowed.
        for (size_t i = 0; i < seen.size(); ++i)
            if (seen[i] != expectedA[i] && seen[i] != expectedB[i])
                ++torn;

        ++reads;
    }

    imageThread.join();
    // Drops the notification the range changes left queued for the message thread before the scale
    // is destroyed.
    scale.cancelPendingUpdate();

    EXPECT_EQ (torn, 0) << "of " << reads << " reads";
    // Makes sure the reader checked at least once.
    EXPECT_GT (reads, 0);
}

} // namespace mk::test
