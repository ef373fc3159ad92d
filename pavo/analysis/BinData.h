#pragma once

#include <vector>

namespace mk::pavo
{

/** One bin of a spectral frame. The offsets are only meaningful in Enhanced mode, for bins loud
    enough to have been reassigned.
*/
struct BinData
{
    float magnitude = 0.0f;         // linear amplitude, single-sided: a full-scale sine on a bin reads ~1
    float timeOffsetSamples = 0.0f; // reassigned time relative to the window centre
    float freqOffsetHz = 0.0f;      // reassigned frequency minus the bin's centre frequency
};

/** A spectral frame: fftSize / 2 + 1 bins, DC to Nyquist. */
using SpectralFrame = std::vector<BinData>;

} // namespace mk::pavo
