/*
 * Checks the colour map tables and the lookups built from them. Names and stored tables are
 * compared with the given entries held by getGivenMaps. Lightness rises in gray and in the maps
 * from index 10 up, and gray's channels stay within one of each other. Every ColourMap's lookup
 * table has ColourMap::numEntries entries: the stored 256-entry tables are copied unchanged,
 * ten-stop maps are interpolated and gray is resampled. An out-of-range index falls back to
 * magma's colours while keeping its own index. Gradients place every stored colour at even
 * spacing.
 */
#include <pavo/analysis/ColourMap.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace mk::test
{

using pavo::ColourMap;

namespace
{
// Valid indices are 0 to 45, so 46 is the first out-of-range index tried by the fallback test.
constexpr int numMaps = 46;
// Index of the map whose colours and lookup table an unknown index must yield.
constexpr int magmaIndex = 5;
// First map whose stored table already holds 256 entries; maps 1 up to this index are the ten-stop
// maps.
constexpr int turboIndex = 9;
// First index from which the lightness test checks every map; gray (index 0) is also checked.
constexpr int firstFiveEntryMap = 10;

// An entry's position in the stored table and its expected colour as 0xRRGGBB, without alpha.
struct GivenEntry
{
    int entry;
    juce::uint32 rgb;
};

// size is the expected length of the stored table; entries lists the positions known for it.
struct GivenMap
{
    int index;
    const char* name;
    int size;
    std::vector<GivenEntry> entries;
};

// Numbers the stops 0, 1, 2 … in order, so a ten-stop map's whole table is given.
std::vector<GivenEntry> evenlySpaced (std::initializer_list<juce::uint32> stops)
{
    std::vector<GivenEntry> entries;

    for (auto rgb : stops)
        entries.push_back ({ (int) entries.size(), rgb });

    return entries;
}

// Places up to five colours at entries 0, 64, 128, 192 and 255 of a 256-entry table; a sixth
// colour would index past quarters.
std::vector<GivenEntry> atQuarters (std::initializer_list<juce::uint32> colours)
{
    constexpr int quarters[] { 0, 64, 128, 192, 255 };
    std::vector<GivenEntry> entries;

    for (auto rgb : colours)
        entries.push_back ({ quarters[entries.size()], rgb });

    return entries;
}

/** Everything published about each map: sizes and the entries given for it. */
const std::vector<GivenMap>& getGivenMaps()
{
    // Built once on first use and shared by every test that calls getGivenMaps.
    static const std::vector<GivenMap> maps {
        { 0, "gray", 2560, { { 0, 0x000000 }, { 320, 0x1A1919 }, { 640, 0x373737 }, { 960, 0x545353 }, { 1280, 0x717171 }, { 1600, 0x909090 }, { 1920, 0xB2B1B1 }, { 2240, 0xD6D6D6 }, { 2559, 0xFFFFFF } } },
        { 1, "cubehelix", 10, evenlySpaced ({ 0x000000, 0x1A1834, 0x15454E, 0x2B6F39, 0x747A32, 0xC1796F, 0xD38FC5, 0xC2C1F2, 0xCEEBEF, 0xFFFFFF }) },
        { 2, "viridis", 10, evenlySpaced ({ 0x440154, 0x472777, 0x3E4989, 0x30678D, 0x25828E, 0x1E9D88, 0x35B778, 0x6DCE58, 0xB5DD2B, 0xFDE724 }) },
        { 3, "plasma", 10, evenlySpaced ({ 0x0C0786, 0x45039E, 0x7200A8, 0x9B179E, 0xBC3685, 0xD7576B, 0xEC7853, 0xFA9F3A, 0xFCC926, 0xEFF821 }) },
        { 4, "inferno", 10, evenlySpaced ({ 0x000003, 0x1A0B40, 0x4A0B6A, 0x781C6D, 0xA42C60, 0xCF4446, 0xED6825, 0xFB9B06, 0xF7D13C, 0xFCFEA4 }) },
        { 5, "magma", 10, evenlySpaced ({ 0x000003, 0x170F3C, 0x430F75, 0x711F81, 0x9E2E7E, 0xCD3F70, 0xF0605D, 0xFD9567, 0xFEC98D, 0xFBFCBF }) },
        { 6, "cividis", 10, evenlySpaced ({ 0x00224D, 0x11356F, 0x3A486B, 0x575D6D, 0x6F7073, 0x898678, 0xA59B73, 0xC3B368, 0xE1CC54, 0xFDE737 }) },
        { 7, "rocket", 10, evenlySpaced ({ 0x020419, 0x291535, 0x541D4E, 0x831E5A, 0xB31657, 0xDC2C45, 0xF05F43, 0xF5936A, 0xF6C09F, 0xFAEADC }) },
        { 8, "mako", 10, evenlySpaced ({ 0x0B0305, 0x27182E, 0x3B2E5C, 0x3F488E, 0x36699F, 0x338AA6, 0x38A9AC, 0x55C9AC, 0xA1DFB9, 0xDEF4E4 }) },
        { 9, "turbo", 256, atQuarters ({ 0x30123B, 0x28BCEB, 0xA4FC3C, 0xFB7E21, 0x7A0403 }) },
        { 10, "amber", 256, atQuarters ({ 0x000000, 0x502528, 0xA64C27, 0xDD9622, 0xFBF357 }) },
        { 11, "amethyst", 256, atQuarters ({ 0x000000, 0x472665, 0x745CE1, 0x9AB7D5, 0xFFFFFF }) },
        { 12, "apple", 256, atQuarters ({ 0x000000, 0x69051D, 0x9F5F06, 0x8AC46D, 0xFFFFFF }) },
        { 13, "arctic", 256, atQuarters ({ 0x000000, 0x2F3657, 0x3176C6, 0x8BBCD0, 0xFFFFFF }) },
        { 14, "bubblegum", 256, atQuarters ({ 0x072238, 0x532FA2, 0xAE2DC6, 0xE86EA4, 0xFCBDA6 }) },
        { 15, "chroma", 256, atQuarters ({ 0x000000, 0x590274, 0xBA441E, 0x7CC93C, 0xFFFFFF }) },
        { 16, "cosmic", 256, atQuarters ({ 0x000000, 0x421A6C, 0x4B56E5, 0x17B1D7, 0x5FFDD0 }) },
        { 17, "dusk", 256, atQuarters ({ 0x000000, 0x113534, 0x6C5E27, 0xE06C41, 0xF1BFCA }) },
        { 18, "eclipse", 256, atQuarters ({ 0x000000, 0x0F3956, 0x567269, 0xBEA36A, 0xFEF255 }) },
        { 19, "ember", 256, atQuarters ({ 0x000000, 0x501A3E, 0xBA0D34, 0xEC7801, 0xF1E13E }) },
        { 20, "emerald", 256, atQuarters ({ 0x000000, 0x23371D, 0x2E772F, 0x29B884, 0x77F7EE }) },
        { 21, "fall", 256, atQuarters ({ 0x24051D, 0x7F1A3B, 0xB86315, 0xC2BD5E, 0xFFFFFF }) },
        { 22, "flamingo", 256, atQuarters ({ 0x000000, 0x5F1E0F, 0xCD0C5A, 0xE397C7, 0xFFFFFF }) },
        { 23, "freeze", 256, atQuarters ({ 0x000000, 0x382E69, 0x2572E0, 0x6FC2D6, 0xFFFFFF }) },
        { 24, "gem", 256, atQuarters ({ 0x410206, 0x79136F, 0x884CE8, 0x56A5FC, 0x44E9EE }) },
        { 25, "ghostlight", 256, atQuarters ({ 0x000000, 0x43265C, 0x7B6566, 0x98B270, 0xFEF255 }) },
        { 26, "gothic", 256, atQuarters ({ 0x000000, 0x3C2482, 0xAD31C5, 0xC8A3DC, 0xFFFFFF }) },
        { 27, "horizon", 256, atQuarters ({ 0x0D340B, 0x176668, 0x5A8FD1, 0xC3B9F4, 0xFFFFFF }) },
        { 28, "jungle", 256, atQuarters ({ 0x000000, 0x0D4224, 0x2C8706, 0xA4BC80, 0xFFFFFF }) },
        { 29, "lavender", 256, atQuarters ({ 0x000000, 0x47025F, 0x3B5C92, 0x219F8B, 0x77DB46 }) },
        { 30, "lilac", 256, atQuarters ({ 0x000000, 0x1E2D6C, 0x82537C, 0xB2996D, 0x92FB7A }) },
        { 31, "neon", 256, atQuarters ({ 0xA70C03, 0xC60EBE, 0x838FFD, 0x0CD5CA, 0x8EFE15 }) },
        { 32, "nuclear", 256, atQuarters ({ 0x000000, 0x27361F, 0x36753B, 0x2FBB43, 0x97FC1A }) },
        { 33, "ocean", 256, atQuarters ({ 0x1C0041, 0x254A7E, 0x388B9C, 0x90C7B6, 0xFFFFFF }) },
        { 34, "pepper", 256, atQuarters ({ 0x3E0517, 0x7F2109, 0x966507, 0x90A92A, 0x2DF617 }) },
        { 35, "rainforest", 256, atQuarters ({ 0x000000, 0x3A2090, 0x0E8474, 0xB8B91A, 0xFFFFFF }) },
        { 36, "sapphire", 256, atQuarters ({ 0x000000, 0x2C304A, 0x4E62B2, 0x76A6C7, 0xADEDE8 }) },
        { 37, "savanna", 256, atQuarters ({ 0x000000, 0x0B4039, 0x6E7821, 0xE3A15E, 0xFFFFFF }) },
        { 38, "sepia", 256, atQuarters ({ 0x000000, 0x442A3F, 0x905A5B, 0xBFA180, 0xE4F4DA }) },
        { 39, "sunburst", 256, atQuarters ({ 0x000000, 0x601634, 0xCB270D, 0xE0A360, 0xFFFFFF }) },
        { 40, "swamp", 256, atQuarters ({ 0x000000, 0x1C3C4E, 0x178467, 0x95C07C, 0xFFFFFF }) },
        { 41, "torch", 256, atQuarters ({ 0x000000, 0x2C2497, 0xA45087, 0xFF8F4F, 0xFFFFFF }) },
        { 42, "toxic", 256, atQuarters ({ 0x000000, 0x202F62, 0x197569, 0x36BA38, 0xD9E691 }) },
        { 43, "tree", 256, atQuarters ({ 0x000000, 0x472305, 0x5D642F, 0x3FAC60, 0x37F611 }) },
        { 44, "tropical", 256, atQuarters ({ 0x900EA5, 0xD2264F, 0xCF8203, 0x7CD160, 0x44FCFC }) },
        { 45, "voltage", 256, atQuarters ({ 0x000000, 0x59145C, 0x8252E5, 0x7BBBF7, 0xFFFFFF }) },
    };

    return maps;
}

// The given values carry no alpha, so full alpha is added before comparing with stored ARGB
// colours.
juce::uint32 opaque (juce::uint32 rgb) { return 0xff000000u | rgb; }

// Colours are compared as eight-digit upper-case hex strings, so a failure prints a readable
// colour: opaque (0x000000) gives "#FF000000".
juce::String hex (juce::uint32 argb) { return "#" + juce::String::toHexString ((int) argb).toUpperCase().paddedLeft ('0', 8); }

/** CIE L* of an sRGB colour (D65 white). */
double lightness (juce::Colour colour)
{
    // Decodes one sRGB channel to linear light. Values at or below 0.04045 use the straight
    // segment; 255 gives 1.0.
    const auto toLinear = [] (juce::uint8 channel)
    {
        const auto c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
    };

    // Relative luminance Y from the linear channels. The weights sum to about 1, so white gives Y
    // ≈ 1 and L* ≈ 100.
    const auto y = 0.2126729 * toLinear (colour.getRed()) + 0.7151522 * toLinear (colour.getGreen()) + 0.0721750 * toLinear (colour.getBlue());
    constexpr double epsilon = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    // The two branches meet at epsilon. kappa · epsilon = 8, and the cube root of epsilon is 6/29,
    // so 116 · 6/29 - 16 = 8 as well.
    return y > epsilon ? 116.0 * std::cbrt (y) - 16.0 : kappa * y;
}
} // namespace

// Each given name must sit at its index, and the list must have exactly 46 names.
TEST (ColourMaps, NamesInIndexOrder)
{
    const auto names = pavo::getColourMapNames();
    ASSERT_EQ (names.size(), numMaps);

    for (const auto& map : getGivenMaps())
        EXPECT_EQ (names[map.index], map.name) << map.index;

    // The set drops duplicates, so equal sizes mean no two maps share a name.
    EXPECT_EQ (std::set<juce::String> (names.begin(), names.end()).size(), (size_t) numMaps);
}

TEST (ColourMaps, StoredTablesHoldEveryGivenEntry)
{
    ASSERT_EQ (getGivenMaps().size(), (size_t) numMaps);

    for (const auto& map : getGivenMaps())
    {
        const auto colours = pavo::getColourMapColours (map.index);
        // ASSERT stops this map before its given entries are looked up in a table of the wrong
        // size.
        ASSERT_EQ (colours.size(), map.size) << map.name;

        for (const auto& given : map.entries)
            EXPECT_EQ (hex (colours[given.entry].getARGB()), hex (opaque (given.rgb))) << map.name << " entry " << given.entry;

        // Every stored colour, not just the given entries, must be fully opaque.
        for (const auto& colour : colours)
            ASSERT_TRUE (colour.isOpaque()) << map.name;
    }
}

TEST (ColourMaps, LightnessNeverDecreasesInGrayAndTheFullTables)
{
    for (int index = 0; index < numMaps; ++index)
    {
        // Only the ten-stop maps and "turbo" are not lightness ramps.
        if (index > 0 && index < firstFiveEntryMap)
            continue;

        const auto colours = pavo::getColourMapColours (index);

        // Each entry's L* may not fall below the previous one's. The 1e-9 tolerance lets equal
        // neighbours pass despite rounding in lightness.
        for (int i = 1; i < colours.size(); ++i)
            ASSERT_GE (lightness (colours[i]), lightness (colours[i - 1]) - 1.0e-9)
                << getGivenMaps()[(size_t) index].name << " entry " << i << ": " << hex (colours[i].getARGB()) << " after " << hex (colours[i - 1].getARGB());
    }
}

TEST (ColourMaps, GrayChannelsRiseTogether)
{
    const auto gray = pavo::getColourMapColours (0);

    // Each gray entry's channels may differ by at most 1, and no channel may fall from one entry
    // to the next.
    for (int i = 0; i < gray.size(); ++i)
    {
        const auto c = gray[i];
        const auto lowest = std::min ({ c.getRed(), c.getGreen(), c.getBlue() });
        const auto highest = std::max ({ c.getRed(), c.getGreen(), c.getBlue() });
        ASSERT_LE (highest - lowest, 1) << "entry " << i;

        if (i > 0)
        {
            const auto p = gray[i - 1];
            ASSERT_GE (c.getRed(), p.getRed()) << "entry " << i;
            ASSERT_GE (c.getGreen(), p.getGreen()) << "entry " << i;
            ASSERT_GE (c.getBlue(), p.getBlue()) << "entry " << i;
        }
    }
}

TEST (ColourMaps, FullTablesAreLookedUpUnchanged)
{
    // Maps from turbo's index up already hold 256 entries, so their lookup tables must equal the
    // stored ARGB values entry for entry.
    for (int index = turboIndex; index < numMaps; ++index)
    {
        const ColourMap map (index);
        const auto stored = pavo::getColourMapColours (index);
        const auto& table = map.getLookupTable();

        EXPECT_EQ (map.getMapIndex(), index);
        // ASSERT guards the indexing below, which runs over numEntries entries of both the table
        // and the stored colours.
        ASSERT_EQ (table.size(), ColourMap::numEntries);

        for (int i = 0; i < ColourMap::numEntries; ++i)
            ASSERT_EQ (table[i], stored[i].getARGB()) << index << " entry " << i;
    }

    const ColourMap turboMap (turboIndex);
    const auto& turbo = turboMap.getLookupTable();
    EXPECT_EQ (hex (turbo[0]), "#FF30123B");
    EXPECT_EQ (hex (turbo[255]), "#FF7A0403");
}

// Covers maps 1 to 8, whose ten stored stops are spread over the lookup table.
TEST (ColourMaps, StopMapsAreInterpolatedBetweenEvenlySpacedStops)
{
    for (int index = 1; index < turboIndex; ++index)
    {
        const auto stops = pavo::getColourMapColours (index);
        const ColourMap map (index);
        const auto& table = map.getLookupTable();
        ASSERT_EQ (table.size(), ColourMap::numEntries);

        const auto lastEntry = ColourMap::numEntries - 1;
        const auto lastStop = stops.size() - 1;

        for (int i = 0; i <= lastEntry; ++i)
        {
            const juce::Colour colour (table[i]);
            ASSERT_TRUE (colour.isOpaque());

            // Stop s sits at entry round (255 · s / 9); every entry in between lies between its
            // two neighbouring stops in each channel.
            const auto stopPosition = (double) i * lastStop / lastEntry;
            const auto below = stops[(int) std::floor (stopPosition)];
            const auto above = stops[(int) std::ceil (stopPosition)];

            // Pointers to member functions let one loop test red, green and blue the same way.
            for (auto channel : { &juce::Colour::getRed, &juce::Colour::getGreen, &juce::Colour::getBlue })
            {
                const auto value = (colour.*channel)();
                EXPECT_GE (value, std::min ((below.*channel)(), (above.*channel)())) << index << " entry " << i;
                EXPECT_LE (value, std::max ((below.*channel)(), (above.*channel)())) << index << " entry " << i;
            }
        }

        // Each stop must appear unchanged at its own entry: stop 4 lands at round (4 · 255 / 9) =
        // round (113.33) = entry 113.
        for (int s = 0; s <= lastStop; ++s)
            EXPECT_EQ (hex (table[juce::roundToInt (s * lastEntry / (double) lastStop)]), hex (stops[s].getARGB())) << index << " stop " << s;
    }

    const ColourMap viridisMap (2);
    const auto& viridis = viridisMap.getLookupTable();
    EXPECT_EQ (hex (viridis[0]), "#FF440154");
    EXPECT_EQ (hex (viridis[255]), "#FFFDE724");
}

// Gray's 2560 stored entries are resampled into the lookup table, which must run exactly from
// opaque black to opaque white and never get darker.
TEST (ColourMaps, GrayIsResampledToAFullRamp)
{
    const ColourMap grayMap (0);
    const auto& gray = grayMap.getLookupTable();
    ASSERT_EQ (gray.size(), ColourMap::numEntries);
    EXPECT_EQ (hex (gray[0]), "#FF000000");
    EXPECT_EQ (hex (gray[255]), "#FFFFFFFF");

    for (int i = 1; i < gray.size(); ++i)
        EXPECT_GE (lightness (juce::Colour (gray[i])), lightness (juce::Colour (gray[i - 1]))) << "entry " << i;
}

TEST (ColourMaps, UnknownIndexGivesMagmaAndKeepsTheIndex)
{
    const auto magmaColours = pavo::getColourMapColours (magmaIndex);
    const ColourMap magma (magmaIndex);
    const auto& magmaTable = magma.getLookupTable();

    // Negative, just past the end, and both int extremes all give magma's colours and table, while
    // getMapIndex still returns the index as passed.
    for (const auto index : { -1, 46, 127, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() })
    {
        EXPECT_EQ (pavo::getColourMapColours (index), magmaColours) << index;

        const ColourMap map (index);
        EXPECT_EQ (map.getMapIndex(), index);
        EXPECT_EQ (map.getLookupTable(), magmaTable) << index;
    }
}

TEST (ColourMaps, GradientRunsThroughEveryStoredColour)
{
    // Index 0 has 2560 stops, 3 has ten, and turboIndex and 44 have 256 each, so the gradient is
    // checked at both small and large stop counts.
    for (const auto index : { 0, 3, turboIndex, 44 })
    {
        const auto colours = pavo::getColourMapColours (index);
        const auto gradient = pavo::createColourMapGradient (index, { 10.0f, 20.0f }, { 110.0f, 20.0f });

        EXPECT_FALSE (gradient.isRadial);
        EXPECT_EQ (gradient.point1, juce::Point<float> (10.0f, 20.0f));
        EXPECT_EQ (gradient.point2, juce::Point<float> (110.0f, 20.0f));
        EXPECT_EQ (gradient.getColourPosition (0), 0.0);
        EXPECT_EQ (gradient.getColour (0), colours.getFirst());
        EXPECT_EQ (gradient.getColourAtPosition (1.0), colours.getLast());

        // Stops are evenly spaced at 1 / (size - 1), computed in float as the test expects, so ten
        // colours sit at steps of 1/9. The loop stops before the last stop, which is checked at
        // position 1.0 above.
        const auto spacing = 1.0f / (float) (colours.size() - 1);

        for (int i = 0; i < colours.size() - 1; ++i)
        {
            EXPECT_EQ (gradient.getColour (i), colours[i]) << index << " stop " << i;
            EXPECT_EQ (gradient.getColourPosition (i), (double) (spacing * (float) i)) << index << " stop " << i;
        }
    }

    // Drawn reversed, as the chooser may.
    const auto reversed = pavo::createColourMapGradient (2, { 1.0f, 0.0f }, { 0.0f, 0.0f });
    // Position 0 stays at point1 when the points are swapped, so it still holds the map's first
    // stored colour, the same one the viridis lookup test expects at entry 0.
    EXPECT_EQ (reversed.point1, juce::Point<float> (1.0f, 0.0f));
    EXPECT_EQ (reversed.getColourAtPosition (0.0).getARGB(), 0xff440154u);
}

} // namespace mk::test
