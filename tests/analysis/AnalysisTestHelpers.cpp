/*
 * Helpers shared by the analysis tests: polling with a timeout, feeding samples in audio-sized
 * blocks, draining frames, and making test signals and a double-precision reference spectrum.
 * waitUntil underlies waitForFramesMade and configure. referenceMagnitudes uses hannWindow, so a
 * frame's magnitudes can be compared against a spectrum computed straight from the DFT's
 * definition.
 */
#include "AnalysisTestHelpers.h"

#include <cmath>

namespace mk::test
{

// The deadline is fixed once. On timeout the condition is tested one last time, so a condition
// that turns true right at the deadline still counts.
bool waitUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return condition();

        juce::Thread::sleep (1);
    }

    return true;
}

void pushInBlocks (pavo::FFTProcessor& processor, const std::vector<float>& samples, int blockSize)
{
    // The last block may be shorter: 1200 samples in blocks of 512 are pushed as 512, 512 and 176.
    for (size_t start = 0; start < samples.size(); start += static_cast<size_t> (blockSize))
    {
        const auto count = std::min (samples.size() - start, static_cast<size_t> (blockSize));
        processor.pushSamples (samples.data() + start, static_cast<int> (count));
    }
}

bool waitForFramesMade (const pavo::FFTProcessor& processor, std::uint64_t numFrames)
{
    return waitUntil ([&] { return processor.getNumFramesMade() >= numFrames; });
}

// Reuses one frame, copying it into the vector after each successful pop, until popFrame reports
// that none are left.
std::vector<pavo::SpectralFrame> popAllFrames (pavo::FFTProcessor& processor)
{
    std::vector<pavo::SpectralFrame> frames;
    pavo::SpectralFrame frame;

    while (processor.popFrame (frame))
        frames.push_back (frame);

    return frames;
}

// Needs a length of at least 2, since the cosine's argument divides by length - 1.
std::vector<double> hannWindow (int length)
{
    std::vector<double> window (static_cast<size_t> (length));
    double sum = 0.0;

    for (int i = 0; i < length; ++i)
    {
        window[static_cast<size_t> (i)] = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / (length - 1));
        sum += window[static_cast<size_t> (i)];
    }

    // Scales so the samples sum to the length. For length 4 the raw values 0, 0.75, 0.75, 0 sum to
    // 1.5, and scaling by 4 / 1.5 gives 0, 2, 2, 0.
    for (auto& w : window)
        w *= length / sum;

    return window;
}

std::vector<double> referenceMagnitudes (const std::vector<float>& windowSamples, int fftSize)
{
    const auto length = static_cast<int> (windowSamples.size());
    const auto window = hannWindow (length);
    // Bins 0 to fftSize / 2 inclusive; fftSize 8 gives 5 bins.
    std::vector<double> magnitudes (static_cast<size_t> (fftSize / 2 + 1));

    for (int k = 0; k <= fftSize / 2; ++k)
    {
        std::complex<double> sum;

        for (int i = 0; i < length; ++i)
        {
            // Reduces k · i modulo fftSize in long before forming the angle, so the product cannot
            // overflow int and the angle stays within one turn. Only the given samples are summed,
            // so the zero padding contributes nothing.
            const auto phase = -2.0 * juce::MathConstants<double>::pi * static_cast<double> ((static_cast<long> (k) * i) % fftSize) / fftSize;
            sum += static_cast<double> (windowSamples[static_cast<size_t> (i)]) * window[static_cast<size_t> (i)] * std::polar (1.0, phase);
        }

        // The bin at 0 and the bin at fftSize / 2 have no mirrored partner and are not doubled.
        // The others are doubled for a single-sided amplitude, so a bin-centred sine of amplitude
        // 0.5 with length == fftSize measures 0.5.
        const auto edge = (k == 0 || k == fftSize / 2);
        magnitudes[static_cast<size_t> (k)] = std::abs (sum) * (edge ? 1.0 : 2.0) / fftSize;
    }

    return magnitudes;
}

std::vector<float> makeNoise (int numSamples, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<float> samples (static_cast<size_t> (numSamples));

    // nextFloat gives 0 up to but not including 1, so samples lie in -1 up to but not including 1.
    for (auto& s : samples)
        s = random.nextFloat() * 2.0f - 1.0f;

    return samples;
}

std::vector<float> makeSine (int numSamples, double frequency, double sampleRate, float amplitude)
{
    std::vector<float> samples (static_cast<size_t> (numSamples));

    for (int i = 0; i < numSamples; ++i)
        samples[static_cast<size_t> (i)] = amplitude * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate));

    return samples;
}

bool configure (pavo::FFTProcessor& processor, int windowLength, int hop)
{
    // With no hop, a wake-up applies the settings and makes no frame.
    processor.setHop (0);
    processor.setWindowLength (windowLength);

    const auto applied = waitUntil ([&]
    {
        // Pushing no samples only wakes "ana", once per poll, so that it reaches the start of a
        // pass and takes the new window length.
        processor.pushSamples (nullptr, 0);
        return processor.getWindowLength() == windowLength;
    });

    // The hop is restored whether or not the window length was applied in time; the return value
    // tells the caller which.
    processor.setHop (hop);
    return applied;
}

} // namespace mk::test
