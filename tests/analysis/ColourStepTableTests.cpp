#include "../support/TestEnvironment.h"

#include <pavo/analysis/ColourStepTable.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace mk::test
{

using pavo::ColourStepTable;

namespace
{
/** The step by the level chain's formulas: 20 · log10 of the magnitude (at least -140, and -140
    when it is not positive), normalised between floor and ceiling, clamped, NaN as 0; nothing for
    a value <= 0, else 1 + the nearest table entry to 255 · value.
*/
int referenceStep (float magnitude, float floorDb, float ceilingDb)
{
    const auto db = magnitude > 0.0f ? std::max (20.0f * std::log10 (magnitude), -140.0f) : -140.0f;
    auto value = (db - floorDb) / (ceilingDb - floorDb);
    value = std::isnan (value) ? 0.0f : std::clamp (value, 0.0f, 1.0f);
    return value > 0.0f ? 1 + juce::roundToInt (255.0f * std::min (value, 1.0f)) : 0;
}

float floatFromBits (std::uint32_t bits)
{
    float f;
    std::memcpy (&f, &bits, sizeof (f));
    return f;
}

std::uint32_t bitsOf (float f)
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof (bits));
    return bits;
}

/** Magnitudes where the chain changes its mind or is most fragile: around every step boundary
    (255 · value halfway between two entries), the floor, the ceiling and -140 dB, a few ulps
    either side; and the special values.
*/
std::vector<float> boundaryMagnitudes (float floorDb, float ceilingDb)
{
    std::vector<double> levelsDb { -140.0, static_cast<double> (floorDb), static_cast<double> (ceilingDb), 0.0 };

    for (int j = 0; j < 256; ++j)
        levelsDb.push_back (static_cast<double> (floorDb) + (j + 0.5) / 255.0 * static_cast<double> (ceilingDb - floorDb));

    std::vector<float> magnitudes { 0.0f, -0.0f, -1.0f, 1.0e-7f, std::numeric_limits<float>::denorm_min(),
                                    std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
                                    std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN() };

    for (const auto db : levelsDb)
    {
        const auto centre = bitsOf (static_cast<float> (std::pow (10.0, db / 20.0)));

        for (std::uint32_t offset = 0; offset <= 48; ++offset)
        {
            magnitudes.push_back (floatFromBits (centre + offset));
            magnitudes.push_back (floatFromBits (centre - offset));
        }
    }

    return magnitudes;
}
} // namespace

// The table must give the chain's step for every magnitude; this checks it at every boundary of
// every step, at the special values and at random magnitudes over the whole float range, for
// ordinary, inverted, equal, narrow and random floor and ceiling levels.
TEST (ColourStepTable, GivesTheLevelChainsStepForEveryMagnitude)
{
    const auto seed = getRandomSeed();
    juce::Random random (seed);

    std::vector<std::pair<float, float>> levels { { -120.0f, 0.0f }, { -60.0f, -120.0f }, { -90.0f, -90.0f },
                                                  { -140.0f, -139.9f }, { -30.0f, 6.0f }, { -140.0f, 0.0f },
                                                  { -160.0f, -150.0f }, { 0.0f, -140.0f }, { -12.0f, -11.99f } };

    for (int i = 0; i < 12; ++i)
        levels.emplace_back (random.nextFloat() * 170.0f - 150.0f, random.nextFloat() * 170.0f - 150.0f);

    ColourStepTable table;

    for (const auto& [floorDb, ceilingDb] : levels)
    {
        table.setLevels (floorDb, ceilingDb);
        auto magnitudes = boundaryMagnitudes (floorDb, ceilingDb);

        for (int i = 0; i < 20000; ++i)
        {
            // Any finite positive float, and magnitudes spread evenly in dB over the useful range.
            magnitudes.push_back (floatFromBits (static_cast<std::uint32_t> (random.nextInt (0x7f800000))));
            magnitudes.push_back (std::pow (10.0f, (random.nextFloat() * 200.0f - 180.0f) / 20.0f));
        }

        auto mismatches = 0;

        for (const auto m : magnitudes)
        {
            const auto expected = referenceStep (m, floorDb, ceilingDb);

            if (table.getStep (m) != expected && ++mismatches <= 5)
                ADD_FAILURE() << "magnitude " << m << " (bits " << bitsOf (m) << ") between " << floorDb << " and " << ceilingDb
                              << " dB: step " << table.getStep (m) << ", expected " << expected;
        }

        EXPECT_EQ (mismatches, 0) << floorDb << " / " << ceilingDb;
    }
}

TEST (ColourStepTable, StepsFollowTheLevels)
{
    ColourStepTable table;
    table.setLevels (-120.0f, 0.0f);

    // -30 dB is three quarters up: 255 · 0.75 = 191.25; 0 dB and above is the top entry.
    EXPECT_EQ (table.getStep (std::pow (10.0f, -30.0f / 20.0f)), 1 + 191);
    EXPECT_EQ (table.getStep (1.0f), 1 + 255);
    EXPECT_EQ (table.getStep (100.0f), 1 + 255);
    EXPECT_EQ (table.getStep (1.0e-7f), ColourStepTable::nothing);
    EXPECT_EQ (table.getStep (0.0f), ColourStepTable::nothing);

    // Inverted: the quietest levels take the top entry.
    table.setLevels (-60.0f, -120.0f);
    EXPECT_EQ (table.getStep (0.0f), 1 + 255);
    EXPECT_EQ (table.getStep (std::pow (10.0f, -75.0f / 20.0f)), 1 + 64);
    EXPECT_EQ (table.getStep (1.0f), ColourStepTable::nothing);
}

} // namespace mk::test
