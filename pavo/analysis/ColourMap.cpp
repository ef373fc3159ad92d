/*
 * Turns the stored colour-map tables into colour arrays, gradients and a 256-entry packed ARGB
 * lookup table. getColourMapColours reads a stored table, with out-of-range indices falling back
 * to magma, and createColourMapGradient spreads those colours evenly over a line. ColourMap builds
 * on both: it keeps a stored table of exactly 256 colours as it is and resamples any other table
 * through the gradient.
 */
#include "ColourMap.h"

#include "ColourMapTables.h"

namespace mk::pavo
{

namespace
{
constexpr int magmaIndex = 5;

int getStoredIndex (int index) noexcept
{
    return juce::isPositiveAndBelow (index, colourMapTables::numMaps) ? index : magmaIndex;
}
} // namespace

int getColourMapIndexForChoice (float choiceValue)
{
    // Any value rounding below 0 or to numMaps or above selects map 0; for example, 2.4 gives 3.4,
    // which rounds to 3, minus one gives index 2.
    const auto index = juce::roundToInt (choiceValue + 1.0f) - 1;
    return juce::isPositiveAndBelow (index, colourMapTables::numMaps) ? index : 0;
}

juce::StringArray getColourMapNames()
{
    juce::StringArray names;

    for (const auto* name : colourMapTables::names)
        names.add (name);

    return names;
}

juce::Array<juce::Colour> getColourMapColours (int index)
{
    // OR-ing full alpha into each stored value makes every colour opaque.
    constexpr juce::uint32 opaque = 0xff000000u;

    juce::Array<juce::Colour> colours;
    const auto stored = colourMapTables::tables[(size_t) getStoredIndex (index)];
    colours.ensureStorageAllocated ((int) stored.size());

    for (const auto rgb : stored)
        colours.add (juce::Colour (opaque | rgb));

    return colours;
}

juce::ColourGradient createColourMapGradient (int index, juce::Point<float> start, juce::Point<float> end)
{
    const auto colours = getColourMapColours (index);
    const auto numColours = colours.size();
    juce::ColourGradient gradient (colours.getFirst(), start, colours.getLast(), end, false);

    // With 5 colours the spacing is 0.25, so the stops lie at 0, 0.25, 0.5, 0.75 and 1.
    const auto spacing = 1.0f / (float) (numColours - 1);

    for (int i = 0; i < numColours; ++i)
    {
        // In single precision the last stop can land a rounding step past 1.
        const auto proportion = juce::jmin (spacing * (float) i, 1.0f);
        gradient.addColour ((double) proportion, colours.getReference (i));
    }

    return gradient;
}

ColourMap::ColourMap (int index)
    : mapIndex (index)
{
    colours = getColourMapColours (index);

    // Other lengths are resampled by drawing the gradient over x from 0 to 1 into numEntries
    // pixels.
    if (colours.size() != numEntries)
    {
        juce::HeapBlock<juce::PixelARGB> pixels (numEntries);
        createColourMapGradient (index, { 0.0f, 0.0f }, { 1.0f, 0.0f }).createLookupTable (pixels, numEntries);

        colours.clearQuick();

        for (int i = 0; i < numEntries; ++i)
            colours.add (juce::Colour (pixels[i]));
    }

    // Each colour is packed as 0xAARRGGBB, in the same entry order.
    lookupTable.ensureStorageAllocated (numEntries);

    for (const auto& colour : colours)
        lookupTable.add (colour.getARGB());
}

} // namespace mk::pavo
