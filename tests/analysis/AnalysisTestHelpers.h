#pragma once

#include <pavo/analysis/FFTProcessor.h>

#include <complex>
#include <functional>
#include <vector>

namespace mk::test
{

/** Polls (sleeping 1 ms) until the condition holds or the time is up; returns the condition. */
bool waitUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000);

/** Pushes the samples in blocks, as the audio thread does. */
void pushInBlocks (pavo::FFTProcessor&, const std::vector<float>& samples, int blockSize = 512);

/** Waits until "ana" has made the given number of frames since construction. */
bool waitForFramesMade (const pavo::FFTProcessor&, std::uint64_t numFrames);

/** Pops every waiting frame. */
std::vector<pavo::SpectralFrame> popAllFrames (pavo::FFTProcessor&);

/** The normalised Hann window (samples sum to the length), in double precision. */
std::vector<double> hannWindow (int length);

/** Single-sided amplitude spectrum of a Hann-windowed block zero-padded to fftSize, by the
    definition of the DFT (double precision): the reference a frame's magnitudes must match.
*/
std::vector<double> referenceMagnitudes (const std::vector<float>& windowSamples, int fftSize);

/** Uniform noise in -1..1 from the given seed. */
std::vector<float> makeNoise (int numSamples, juce::int64 seed);

/** amplitude · sin (2π · frequency · i / sampleRate). */
std::vector<float> makeSine (int numSamples, double frequency, double sampleRate, float amplitude = 1.0f);

/** Sets the window length and hop and waits until "ana" uses that window length (it applies a
    new one at the start of its next pass, which this starts by waking it).
*/
bool configure (pavo::FFTProcessor&, int windowLength, int hop);

} // namespace mk::test
