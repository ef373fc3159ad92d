#pragma once

#include "BackoffSpinLock.h"
#include "BinData.h"
#include "FifoIndex.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <semaphore>
#include <vector>

namespace mk::pavo
{

/** How the analysis window is built. The product only ever changes the window length. */
struct FFTSettings
{
    int windowLength = 1023;
    int padMode = 0;    // 0: FFT size = nextPowerOfTwo (windowLength); 1: twice that; 2: four times that
    int windowType = 2; // 0..7: juce::dsp::WindowingFunction's methods in JUCE's order; 8 and above: Gaussian

    bool operator== (const FFTSettings&) const = default;
};

/** The analysis thread "ana": cuts hop-spaced windows out of the mono stream, transforms them and
    queues one spectral frame per hop for the image thread. In Enhanced mode every bin also carries
    its reassigned time and frequency offsets, from two more transforms with the derivative window
    and the time-weighted window.

    The audio thread pushes samples and posts window lengths; the image thread pops frames; the
    message thread sets the hop, the floor and the sample rate and flushes the FIFOs.
*/
class FFTProcessor : public juce::Thread
{
public:
    static constexpr int sampleFifoSize = 163840;
    static constexpr int frameFifoSize = 50;
    static constexpr int defaultWindowLength = 1023;
    static constexpr int maximumFftSize = 8192;
    static constexpr int maximumNumBins = maximumFftSize / 2 + 1;

    // Shorter windows than this have no derivative worth the name (and a two-sample Hann window
    // sums to zero, which its normalisation would divide by).
    static constexpr int minimumWindowLength = 4;

    // Bins quieter than this carry no reassignment: their phase is noise.
    static constexpr float reassignmentMagnitudeThreshold = 1.0e-6f;

    // Levels at or below this many dB switch the magnitude floor off.
    static constexpr float floorOffDb = -140.0f;

    FFTProcessor();
    ~FFTProcessor() override;

    //==============================================================================
    /** Message thread: called with the sample rate current when a posted change arrives. */
    std::function<void (double)> onSampleRateChanged;

    /** Set by the audio thread: while frozen nothing is pushed. */
    std::atomic<bool> frozen { false };

    /** Set by the audio thread: Enhanced (reassignment) rather than Classic analysis. */
    std::atomic<bool> enhanced { false };

    //==============================================================================
    /** Audio thread. Does nothing while frozen; otherwise queues the samples, dropping the oldest
        when there is no room, and wakes "ana" once min (window length, hop) samples wait. The
        wake-up takes no lock (a semaphore's release, at most once per pass of "ana").
    */
    void pushSamples (const float* samples, int count) noexcept;

    /** Image thread (the only consumer of frames). Copies the oldest frame into out, reusing its
        storage, and releases its slot; false when no frame waits.
    */
    bool popFrame (SpectralFrame& out);

    /** Image thread: like popFrame, but hands the oldest frame to visit where it lies instead of
        copying it, then releases its slot; false (and visit is not called) when no frame waits.
        Meanwhile "ana" will not write that slot: should it come round to it (49 frames later),
        it waits for visit to return (or for its own stop), so visit must be short.
    */
    template <typename Visit>
    bool visitFrame (Visit&& visit)
    {
        std::uint64_t position = 0;
        const auto slot = claimOldestFrame (position);

        if (slot < 0)
            return false;

        visit (static_cast<const SpectralFrame&> (frameSlots[static_cast<size_t> (slot)]));
        releaseFrame (position);
        return true;
    }

    //==============================================================================
    /** Any thread, the audio thread included: asks for a new window length, keeping the current
        zero padding and window type. Takes the settings lock only when the length changes.
        Lengths are kept within minimumWindowLength and what fits the largest FFT.
    */
    void setWindowLength (int length) noexcept;

    /** Any thread: asks for new settings; nothing happens when the window length is the current
        one (a change of padding or window type alone is not applied).
    */
    void setSettings (FFTSettings newSettings) noexcept;

    /** Any thread: back to the default window of 1023 samples, no padding, Hann. */
    void resetSettings() noexcept;

    static int getFftSize (const FFTSettings&) noexcept;

    /** Samples between frames; no frames are made while it is 0. */
    void setHop (int newHop) noexcept;
    void setFloorDb (float floorDb) noexcept;

    /** Any thread. Posts onSampleRateChanged to the message thread when the rate changes. */
    void setSampleRate (double newSampleRate);

    //==============================================================================
    // Readable from any thread. While a new window length is applied a reader may see the old
    // values, never torn ones.
    int getHop() const noexcept { return hop.load (std::memory_order_relaxed); }
    float getFloorLinear() const noexcept { return floorLinear.load (std::memory_order_relaxed); }
    double getSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }
    int getWindowLength() const noexcept { return currentWindowLength.load (std::memory_order_relaxed); }
    FFTSettings getCurrentSettings() const noexcept;
    int getFftSize() const noexcept { return fftSize.load (std::memory_order_relaxed); }
    int getNumBins() const noexcept { return numBins.load (std::memory_order_relaxed); }
    bool isEnhanced() const noexcept { return enhanced.load (std::memory_order_relaxed); }

    int getNumSamplesReady() const noexcept { return sampleFifo.getNumReady(); }
    int getNumFramesReady() const noexcept { return frameFifo.getNumReady(); }

    /** Frames made since construction, dropped ones included. */
    std::uint64_t getNumFramesMade() const noexcept { return frameFifo.getWritePosition(); }

    //==============================================================================
    /** Any thread: drops every waiting sample, then every waiting frame. */
    void flushFifos() noexcept;

    /** Empties both FIFOs and zeroes the sample buffer. Only while nothing pushes or pops. */
    void resetFifos() noexcept;

private:
    /** Wakes "ana" when it is asked to exit, since it sleeps on its semaphore, not on the
        thread's own event.
    */
    class ExitWaker : public juce::Thread::Listener
    {
    public:
        explicit ExitWaker (FFTProcessor& o) : owner (o) {}
        void exitSignalSent() override { owner.wakeUp(); }

    private:
        FFTProcessor& owner;
    };

    void wakeUp() noexcept;

    /** The slot of the oldest frame, claimed against "ana" (position: its FIFO position), or -1. */
    int claimOldestFrame (std::uint64_t& position) noexcept;
    void releaseFrame (std::uint64_t position) noexcept;

    class SampleRateNotifier : public juce::AsyncUpdater
    {
    public:
        explicit SampleRateNotifier (FFTProcessor& o) : owner (o) {}
        ~SampleRateNotifier() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override;

    private:
        FFTProcessor& owner;
    };

    /** "ana": waits to be woken, then turns every complete hop that waits into a frame. */
    void run() override;

    void processAvailableSamples();
    void applyPendingSettings();
    void buildWindows (const FFTSettings&);
    bool readNextHop (int windowLength, int hopSize);
    /** Copies count samples of the region into frameBuffer's ring of ringLength samples, from
        ringStart on.
    */
    void copyFromSampleFifo (const FifoIndex::Region&, int count, int ringStart, int ringLength) noexcept;
    void makeFrame (int windowLength);
    void performFFT (const std::vector<float>& windowToApply, int windowLength, std::vector<float>& result);
    /** The slot the next frame goes to, once the image thread no longer reads it; null when the
        thread is asked to exit meanwhile.
    */
    SpectralFrame* waitForFrameSlotToWrite();
    void pushSamplesDroppingOldest (const float* samples, int count) noexcept;
    static int clampWindowLength (int length, int padMode) noexcept;
    void postPendingSettings (const FFTSettings&) noexcept;

    //==============================================================================
    std::atomic<float> floorLinear { 0.0f };
    std::atomic<double> sampleRate { 44100.0 };

    BackoffSpinLock settingsLock;
    FFTSettings pendingSettings; // guarded by settingsLock

    // The applied settings: written by "ana" only.
    std::atomic<int> currentWindowLength { 0 }, currentPadMode { 0 }, currentWindowType { 2 };

    std::atomic<int> hop { 0 };
    std::atomic<int> numBins { 0 };
    std::atomic<int> fftSize { 0 };

    // Samples are relaxed atomics: when the audio thread discards the oldest samples while "ana"
    // copies them, the copy is thrown away and read again (see readNextHop), and the overlap
    // must not be a data race.
    FifoIndex sampleFifo { sampleFifoSize };
    std::vector<std::atomic<float>> sampleBuffer;

    // A frame slot is written only by "ana" and only while the image thread does not claim it:
    // a slot that was discarded while the reader copied it is rewritten only after the copy.
    FifoIndex frameFifo { frameFifoSize };
    std::vector<SpectralFrame> frameSlots;
    std::atomic<int> claimedFrameSlot { -1 };

    std::unique_ptr<juce::dsp::FFT> fft;
    // frameBuffer holds the window's samples as a ring that starts at windowStart (each hop
    // replaces the oldest samples, and the window is applied from there on). The spectra
    // are the transforms' own in-place output, bins 0 … N/2 as interleaved (re, im) pairs before
    // the single-sided scaling, which is a power of two and is applied per bin when the frame is
    // written (it changes no bit of the result).
    std::vector<float> frameBuffer;
    int windowStart = 0;
    std::vector<float> window, derivativeWindow, timeWindow;
    std::vector<float> spectrum, derivativeSpectrum, timeSpectrum;
    std::vector<float> binMagnitudes, binTimeOffsets, binFreqOffsets;

    SampleRateNotifier sampleRateNotifier { *this };

    // JUCE's notify locks a mutex, which the audio thread must not; a futex-based semaphore's
    // release does not. The flag keeps the count at one pending wake-up.
    std::counting_semaphore<2> wakeUpSemaphore { 0 };
    std::atomic<bool> wakeUpPending { false };
    ExitWaker exitWaker { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FFTProcessor)
};

} // namespace mk::pavo
