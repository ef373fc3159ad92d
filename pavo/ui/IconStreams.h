// Written by tools/generate_icons.py: change the drawings there and run it again.
#pragma once

#include <cstddef>

namespace mk::pavo::IconStreams
{

/** A stored icon: a JUCE path stream, "n" first, "e" and two zero bytes last. */
struct Stream
{
    const unsigned char* data;
    std::size_t size;
};

extern const Stream presetsIcon;
extern const Stream autoPauseIcon;
extern const Stream rulerIcon;
extern const Stream pianoIcon;
extern const Stream settingsPanelIcon;
extern const Stream freezeIcon;
extern const Stream exportIcon;
extern const Stream logoIcon;
extern const Stream standardViewIcon;
extern const Stream fullViewIcon;

} // namespace mk::pavo::IconStreams
