#pragma once

#include <juce_graphics/juce_graphics.h>

namespace mk::pavo
{

/** The 46 colour-map names in index order: the "colourMap" choices and the chooser's entries. */
juce::StringArray getColourMapNames();

/** The map a "colourMap" choice value selects: the choices past the 46 maps select map 0 ("gray"). */
int getColourMapIndexForChoice (float choiceValue);

/** A copy of the map's stored table (gradient stops or a full table); an index outside 0..45
    gives "magma".
*/
juce::Array<juce::Colour> getColourMapColours (int index);

/** A linear gradient from start to end through every stored colour of the map, evenly spaced. */
juce::ColourGradient createColourMapGradient (int index, juce::Point<float> start, juce::Point<float> end);

/** A map resampled to 256 entries, as the image builder looks levels up in it. Immutable, so any
    thread may read it once it holds a pointer to it.
*/
class ColourMap
{
public:
    static constexpr int numEntries = 256;

    /** An index outside 0..45 gives the "magma" colours; getMapIndex still returns the index. */
    explicit ColourMap (int index);

    int getMapIndex() const noexcept { return mapIndex; }

    /** numEntries packed ARGB pixel values, 0xAARRGGBB. */
    const juce::Array<juce::uint32>& getLookupTable() const noexcept { return lookupTable; }

private:
    const int mapIndex;
    juce::Array<juce::Colour> colours;
    juce::Array<juce::uint32> lookupTable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourMap)
};

} // namespace mk::pavo
