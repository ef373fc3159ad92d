#include "FFTProcessor.h"

#include <sharedKit/processor/JuceCompat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#if defined(__SSE2__) || defined(_M_X64)
 #include <immintrin.h>
#endif

namespace mk::pavo
{

namespace
{
// −1 / (2π): turns a phase derivative in radians per sample into cycles per sample.
constexpr float minusOneOverTwoPi = -0.15915494f;

constexpr int gaussianWindowType = 8;

// The Gaussian window's width: its standard deviation is W / 6 samples.
constexpr float gaussianWidthsPerWindow = 6.0f;

// How long "ana" waits for the image thread to let go of the slot it must write next: a few
// yields cover a reader in the middle of a copy, sleeps anything longer.
constexpr int yieldsBeforeSleeping = 16;
constexpr std::chrono::microseconds sleepWhileSlotIsClaimed { 100 };

// The per-bin loops also get a 256-bit build, picked at run time on processors that have it
// (by a plain test rather than an ifunc, which the sanitizers' runtimes cannot start with). AVX2
// without FMA: no multiply and add is fused, so every result keeps its bits.
#if defined(__GNUC__) && defined(__x86_64__)
 #define PAVO_HAS_AVX2 1

bool hasAvx2() noexcept
{
    static const auto available = __builtin_cpu_supports ("avx2") != 0;
    return available;
}

 // Defines name (parameters) to run nameLoop (arguments), built for AVX2 where it is there.
 #define PAVO_WITH_AVX2_BUILD(name, parameters, arguments)                          \
    __attribute__ ((target ("avx2"))) void name##Avx2 parameters noexcept          \
    {                                                                              \
        name##Loop arguments;                                                      \
    }                                                                              \
    void name parameters noexcept                                                  \
    {                                                                              \
        if (hasAvx2())                                                             \
            name##Avx2 arguments;                                                  \
        else                                                                       \
            name##Loop arguments;                                                  \
    }
#else
 #define PAVO_HAS_AVX2 0
 #define PAVO_WITH_AVX2_BUILD(name, parameters, arguments) \
    void name parameters noexcept { name##Loop arguments; }
#endif

/** result = samples · window, element by element. */
[[gnu::always_inline]] inline void applyWindowLoop (const float* __restrict samples, const float* __restrict window, int length, float* __restrict result) noexcept
{
    for (int i = 0; i < length; ++i)
        result[i] = samples[i] * window[i];
}

PAVO_WITH_AVX2_BUILD (applyWindow,
                      (const float* __restrict samples, const float* __restrict window, int length, float* __restrict result),
                      (samples, window, length, result))

/** Bins first … end - 1: the single-sided magnitude (scale · |X_h|). */
[[gnu::always_inline]] inline void computeMagnitudesLoop (const float* __restrict x, float scale, int first, int end, float* __restrict magnitudes) noexcept
{
    for (int k = first; k < end; ++k)
    {
        const auto a = x[2 * k], b = x[2 * k + 1];
        magnitudes[k] = scale * std::sqrt (a * a + b * b);
    }
}

PAVO_WITH_AVX2_BUILD (computeMagnitudes,
                      (const float* __restrict x, float scale, int first, int end, float* __restrict magnitudes),
                      (x, scale, first, end, magnitudes))

/** Bins 1 … count - 1: the single-sided magnitude (scale · |X_h|) and the reassignment offsets,
    from the interleaved spectra X_h, X_Dh and X_Th. Separate, unaliased arrays let the compiler
    vectorise the loop (with the pointers in the caller it gives up on the aliasing checks).
*/
[[gnu::always_inline]] inline void computeReassignmentLoop (const float* __restrict x, const float* __restrict d, const float* __restrict t,
                                                            float scale, float hertzPerRadian, int count,
                                                            float* __restrict magnitudes, float* __restrict times, float* __restrict frequencies) noexcept
{
    for (int k = 1; k < count; ++k)
    {
        const auto a = x[2 * k], b = x[2 * k + 1];
        const auto power = a * a + b * b;
        magnitudes[k] = scale * std::sqrt (power);
        times[k] = (t[2 * k] * a + t[2 * k + 1] * b) / power;
        frequencies[k] = (d[2 * k + 1] * a - d[2 * k] * b) / power * hertzPerRadian;
    }
}

PAVO_WITH_AVX2_BUILD (computeReassignment,
                      (const float* __restrict x, const float* __restrict d, const float* __restrict t, float scale, float hertzPerRadian, int count,
                       float* __restrict magnitudes, float* __restrict times, float* __restrict frequencies),
                      (x, d, t, scale, hertzPerRadian, count, magnitudes, times, frequencies))

#if PAVO_HAS_AVX2

/** Classic records straight from the interleaved spectrum, eight at a time: the magnitudes
    scale · sqrt (re² + im²) (the same operations as computeMagnitudes, no fused multiply-add),
    floored, as three 256-bit vectors m0 0 0 m1 0 0 m2 0 | 0 m3 0 0 m4 0 0 m5 | 0 0 m6 0 0 m7 0 0.
    Advances k past what it wrote.
*/
__attribute__ ((target ("avx2"))) void writeClassicRecordsAvx2 (BinData* bins, const float* x, float scale, float floor, int& k, int end) noexcept
{
    const auto scales = _mm256_set1_ps (scale);
    const auto floors = _mm256_set1_ps (floor);

    // Splitting eight (re, im) pairs leaves the magnitudes in the lane order 0 1 4 5 2 3 6 7;
    // the record lanes pick them from there.
    const auto firstLanes = _mm256_setr_epi32 (0, 0, 0, 1, 0, 0, 4, 0);
    const auto middleLanes = _mm256_setr_epi32 (0, 5, 0, 0, 2, 0, 0, 3);
    const auto lastLanes = _mm256_setr_epi32 (0, 0, 6, 0, 0, 7, 0, 0);
    const auto firstMask = _mm256_castsi256_ps (_mm256_setr_epi32 (-1, 0, 0, -1, 0, 0, -1, 0));
    const auto middleMask = _mm256_castsi256_ps (_mm256_setr_epi32 (0, -1, 0, 0, -1, 0, 0, -1));
    const auto lastMask = _mm256_castsi256_ps (_mm256_setr_epi32 (0, 0, -1, 0, 0, -1, 0, 0));

    for (; k + 8 <= end; k += 8)
    {
        const auto low = _mm256_loadu_ps (x + 2 * k);
        const auto high = _mm256_loadu_ps (x + 2 * k + 8);
        const auto re = _mm256_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0));
        const auto im = _mm256_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1));
        const auto magnitudes = _mm256_mul_ps (scales, _mm256_sqrt_ps (_mm256_add_ps (_mm256_mul_ps (re, re), _mm256_mul_ps (im, im))));
        const auto m = _mm256_and_ps (magnitudes, _mm256_cmp_ps (magnitudes, floors, _CMP_GT_OQ));

        auto* destination = reinterpret_cast<float*> (bins + k);
        _mm256_storeu_ps (destination, _mm256_and_ps (_mm256_permutevar8x32_ps (m, firstLanes), firstMask));
        _mm256_storeu_ps (destination + 8, _mm256_and_ps (_mm256_permutevar8x32_ps (m, middleLanes), middleMask));
        _mm256_storeu_ps (destination + 16, _mm256_and_ps (_mm256_permutevar8x32_ps (m, lastLanes), lastMask));
    }

    _mm256_zeroupper();
}

/** Eight Enhanced records at a time are three 256-bit vectors: m0 t0 f0 m1 t1 f1 m2 t2 | f2 m3 t3
    f3 m4 t4 f4 m5 | t5 f5 m6 t6 f6 m7 t7 f7, each put together from the lanes of the three
    arrays. Advances k past what it wrote.
*/
__attribute__ ((target ("avx2"))) void writeRecordsAvx2 (BinData* bins, const float* magnitudes, const float* times, const float* frequencies,
                                                         float floor, float threshold, int& k, int end) noexcept
{
    const auto floors = _mm256_set1_ps (floor);
    const auto thresholds = _mm256_set1_ps (threshold);

    const auto firstM = _mm256_setr_epi32 (0, 0, 0, 1, 0, 0, 2, 0);
    const auto firstT = _mm256_setr_epi32 (0, 0, 0, 0, 1, 0, 0, 2);
    const auto firstF = _mm256_setr_epi32 (0, 0, 0, 0, 0, 1, 0, 0);
    const auto middleM = _mm256_setr_epi32 (0, 3, 0, 0, 4, 0, 0, 5);
    const auto middleT = _mm256_setr_epi32 (0, 0, 3, 0, 0, 4, 0, 0);
    const auto middleF = _mm256_setr_epi32 (2, 0, 0, 3, 0, 0, 4, 0);
    const auto lastM = _mm256_setr_epi32 (0, 0, 6, 0, 0, 7, 0, 0);
    const auto lastT = _mm256_setr_epi32 (5, 0, 0, 6, 0, 0, 7, 0);
    const auto lastF = _mm256_setr_epi32 (0, 5, 0, 0, 6, 0, 0, 7);

    for (; k + 8 <= end; k += 8)
    {
        const auto rawMagnitudes = _mm256_loadu_ps (magnitudes + k);
        const auto kept = _mm256_cmp_ps (rawMagnitudes, floors, _CMP_GT_OQ);
        const auto reassigned = _mm256_and_ps (kept, _mm256_cmp_ps (rawMagnitudes, thresholds, _CMP_GE_OQ));
        const auto m = _mm256_and_ps (rawMagnitudes, kept);
        const auto t = _mm256_and_ps (_mm256_loadu_ps (times + k), reassigned);
        const auto f = _mm256_and_ps (_mm256_loadu_ps (frequencies + k), reassigned);

        // Blend masks: bit i takes lane i from the second operand.
        const auto firstRecords = _mm256_blend_ps (_mm256_blend_ps (_mm256_permutevar8x32_ps (m, firstM), _mm256_permutevar8x32_ps (t, firstT), 0x92),
                                                   _mm256_permutevar8x32_ps (f, firstF), 0x24);
        const auto middleRecords = _mm256_blend_ps (_mm256_blend_ps (_mm256_permutevar8x32_ps (m, middleM), _mm256_permutevar8x32_ps (t, middleT), 0x24),
                                                    _mm256_permutevar8x32_ps (f, middleF), 0x49);
        const auto lastRecords = _mm256_blend_ps (_mm256_blend_ps (_mm256_permutevar8x32_ps (m, lastM), _mm256_permutevar8x32_ps (t, lastT), 0x49),
                                                  _mm256_permutevar8x32_ps (f, lastF), 0x92);

        auto* destination = reinterpret_cast<float*> (bins + k);
        _mm256_storeu_ps (destination, firstRecords);
        _mm256_storeu_ps (destination + 8, middleRecords);
        _mm256_storeu_ps (destination + 16, lastRecords);
    }

    _mm256_zeroupper();
}
#endif


/** Records first … end - 1 from separate arrays, in one pass over the (usually cold) frame slot.
    A record keeps its magnitude when it lies above the floor and its offsets when the magnitude
    also reaches the reassignment threshold; everything else is 0.
*/
void writeRecords (BinData* bins, const float* magnitudes, const float* times, const float* frequencies,
                   float floor, float threshold, int first, int end) noexcept
{
    auto k = first;

#if PAVO_HAS_AVX2
    if (hasAvx2())
        writeRecordsAvx2 (bins, magnitudes, times, frequencies, floor, threshold, k, end);
#endif

#if defined(__SSE2__) || defined(_M_X64)
    // Four records are three vectors: m0 t0 f0 m1 | t1 f1 m2 t2 | f2 m3 t3 f3.
    static_assert (sizeof (BinData) == 3 * sizeof (float));
    const auto floors = _mm_set1_ps (floor);
    const auto thresholds = _mm_set1_ps (threshold);

    for (; k + 4 <= end; k += 4)
    {
        const auto rawMagnitudes = _mm_loadu_ps (magnitudes + k);
        const auto kept = _mm_cmpgt_ps (rawMagnitudes, floors);
        const auto reassigned = _mm_and_ps (kept, _mm_cmpge_ps (rawMagnitudes, thresholds));
        const auto m = _mm_and_ps (rawMagnitudes, kept);
        const auto t = _mm_and_ps (_mm_loadu_ps (times + k), reassigned);
        const auto f = _mm_and_ps (_mm_loadu_ps (frequencies + k), reassigned);

        const auto firstRecords = _mm_shuffle_ps (_mm_unpacklo_ps (m, t),                           // m0 t0 m1 t1
                                                  _mm_shuffle_ps (f, m, _MM_SHUFFLE (1, 1, 0, 0)),  // f0 f0 m1 m1
                                                  _MM_SHUFFLE (2, 0, 1, 0));
        const auto middleRecords = _mm_shuffle_ps (_mm_shuffle_ps (t, f, _MM_SHUFFLE (1, 1, 1, 1)), // t1 t1 f1 f1
                                                   _mm_unpackhi_ps (m, t),                          // m2 t2 m3 t3
                                                   _MM_SHUFFLE (1, 0, 2, 0));
        const auto lastRecords = _mm_shuffle_ps (_mm_shuffle_ps (f, m, _MM_SHUFFLE (3, 3, 2, 2)),   // f2 f2 m3 m3
                                                 _mm_shuffle_ps (t, f, _MM_SHUFFLE (3, 3, 3, 3)),   // t3 t3 f3 f3
                                                 _MM_SHUFFLE (2, 0, 2, 0));

        auto* destination = reinterpret_cast<float*> (bins + k);
        _mm_storeu_ps (destination, firstRecords);
        _mm_storeu_ps (destination + 4, middleRecords);
        _mm_storeu_ps (destination + 8, lastRecords);
    }
#endif

    for (; k < end; ++k)
    {
        const auto magnitude = magnitudes[k];
        const auto reassigned = magnitude >= threshold;

        if (magnitude > floor)
            bins[k] = { magnitude, reassigned ? times[k] : 0.0f, reassigned ? frequencies[k] : 0.0f };
        else
            bins[k] = {};
    }
}

/** The same for Classic frames, which carry no offsets: a magnitude above the floor, zeros
    elsewhere.
*/
void writeMagnitudeRecords (BinData* bins, const float* magnitudes, float floor, int first, int end) noexcept
{
    auto k = first;

#if defined(__SSE2__) || defined(_M_X64)
    // Four records are three vectors: m0 0 0 m1 | 0 0 m2 0 | 0 m3 0 0.
    const auto floors = _mm_set1_ps (floor);
    const auto firstMask = _mm_castsi128_ps (_mm_set_epi32 (-1, 0, 0, -1));
    const auto middleMask = _mm_castsi128_ps (_mm_set_epi32 (0, -1, 0, 0));
    const auto lastMask = _mm_castsi128_ps (_mm_set_epi32 (0, 0, -1, 0));

    for (; k + 4 <= end; k += 4)
    {
        const auto rawMagnitudes = _mm_loadu_ps (magnitudes + k);
        const auto m = _mm_and_ps (rawMagnitudes, _mm_cmpgt_ps (rawMagnitudes, floors));

        auto* destination = reinterpret_cast<float*> (bins + k);
        _mm_storeu_ps (destination, _mm_and_ps (_mm_shuffle_ps (m, m, _MM_SHUFFLE (1, 0, 0, 0)), firstMask));
        _mm_storeu_ps (destination + 4, _mm_and_ps (_mm_shuffle_ps (m, m, _MM_SHUFFLE (2, 2, 2, 2)), middleMask));
        _mm_storeu_ps (destination + 8, _mm_and_ps (_mm_shuffle_ps (m, m, _MM_SHUFFLE (3, 3, 3, 3)), lastMask));
    }
#endif

    for (; k < end; ++k)
        bins[k] = { magnitudes[k] > floor ? magnitudes[k] : 0.0f, 0.0f, 0.0f };
}

// The sample FIFO's slots are relaxed atomics (see FFTProcessor.h), which the compiler copies one
// at a time; unrolled, the copy costs a load and a store per sample and little else.
void storeSamples (const float* source, std::atomic<float>* destination, int count) noexcept
{
#pragma GCC unroll 8
    for (int i = 0; i < count; ++i)
        destination[i].store (source[i], std::memory_order_relaxed);
}

void loadSamples (const std::atomic<float>* source, float* destination, int count) noexcept
{
#pragma GCC unroll 8
    for (int i = 0; i < count; ++i)
        destination[i] = source[i].load (std::memory_order_relaxed);
}

int padFactor (int padMode) noexcept
{
    switch (padMode)
    {
        case 1: return 2;
        case 2: return 4;
        default: return 1;
    }
}
} // namespace

//==============================================================================
void FFTProcessor::SampleRateNotifier::handleAsyncUpdate()
{
    if (owner.onSampleRateChanged)
        owner.onSampleRateChanged (owner.getSampleRate());
}

//==============================================================================
FFTProcessor::FFTProcessor()
    : juce::Thread ("ana"),
      sampleBuffer (static_cast<size_t> (sampleFifoSize)),
      frameSlots (static_cast<size_t> (frameFifoSize))
{
    // Every slot can hold the largest frame from the start, so that writing a frame never
    // reallocates a slot.
    for (auto& slot : frameSlots)
        slot.reserve (static_cast<size_t> (maximumNumBins));

    resetSettings();
    applyPendingSettings();
    resetFifos();

    addListener (&exitWaker);
    startThread (juce::Thread::Priority::highest);
}

FFTProcessor::~FFTProcessor()
{
    stopThread (1000);
    removeListener (&exitWaker);
    sampleRateNotifier.cancelPendingUpdate();
}

void FFTProcessor::wakeUp() noexcept
{
    if (! wakeUpPending.exchange (true, std::memory_order_acq_rel))
        wakeUpSemaphore.release();
}

//==============================================================================
void FFTProcessor::pushSamples (const float* samples, int count) noexcept
{
    if (frozen.load (std::memory_order_relaxed))
        return;

    pushSamplesDroppingOldest (samples, count);

    if (sampleFifo.getNumReady() >= std::min (getWindowLength(), getHop()))
        wakeUp();
}

void FFTProcessor::pushSamplesDroppingOldest (const float* samples, int count) noexcept
{
    if (samples == nullptr || count <= 0)
        return;

    sampleFifo.discardOldestToMakeRoom (count);
    const auto region = sampleFifo.prepareToWrite (count);

    storeSamples (samples, sampleBuffer.data() + region.start1, region.size1);
    storeSamples (samples + region.size1, sampleBuffer.data() + region.start2, region.size2);

    sampleFifo.finishedWrite (region.getTotalSize());
}

bool FFTProcessor::popFrame (SpectralFrame& out)
{
    return visitFrame ([&out] (const SpectralFrame& frame) { out = frame; });
}

int FFTProcessor::claimOldestFrame (std::uint64_t& position) noexcept
{
    for (;;)
    {
        const auto region = frameFifo.prepareToRead (1);

        if (region.getTotalSize() == 0)
        {
            claimedFrameSlot.store (-1);
            return -1;
        }

        // Claim, then check the frame is still queued: from here on "ana" will not write this
        // slot, even if the frame is discarded while it is read.
        claimedFrameSlot.store (region.start1);

        if (frameFifo.getReadPosition() == region.position)
        {
            position = region.position;
            return region.start1;
        }
    }
}

void FFTProcessor::releaseFrame (std::uint64_t position) noexcept
{
    claimedFrameSlot.store (-1);

    // Fails only when the frame was discarded meanwhile; what was read is whole either way.
    frameFifo.finishedRead (position, 1);
}

//==============================================================================
int FFTProcessor::clampWindowLength (int length, int padMode) noexcept
{
    return std::clamp (length, minimumWindowLength, maximumFftSize / padFactor (padMode));
}

void FFTProcessor::postPendingSettings (const FFTSettings& settings) noexcept
{
    const BackoffSpinLock::ScopedLockType lock (settingsLock);
    pendingSettings = settings;
}

void FFTProcessor::setWindowLength (int length) noexcept
{
    const auto padMode = currentPadMode.load (std::memory_order_relaxed);
    length = clampWindowLength (length, padMode);

    if (length == getWindowLength())
        return;

    postPendingSettings ({ length, padMode, currentWindowType.load (std::memory_order_relaxed) });
}

void FFTProcessor::setSettings (FFTSettings newSettings) noexcept
{
    newSettings.windowLength = clampWindowLength (newSettings.windowLength, newSettings.padMode);

    if (newSettings.windowLength == getWindowLength())
        return;

    postPendingSettings (newSettings);
}

void FFTProcessor::resetSettings() noexcept
{
    if (getWindowLength() == defaultWindowLength)
        return;

    postPendingSettings (FFTSettings {});
}

int FFTProcessor::getFftSize (const FFTSettings& settings) noexcept
{
    return juce::nextPowerOfTwo (settings.windowLength) * padFactor (settings.padMode);
}

FFTSettings FFTProcessor::getCurrentSettings() const noexcept
{
    return { getWindowLength(),
             currentPadMode.load (std::memory_order_relaxed),
             currentWindowType.load (std::memory_order_relaxed) };
}

void FFTProcessor::setHop (int newHop) noexcept
{
    if (newHop != getHop())
        hop.store (newHop, std::memory_order_relaxed);
}

void FFTProcessor::setFloorDb (float floorDb) noexcept
{
    floorLinear.store (floorDb > floorOffDb ? std::pow (10.0f, floorDb / 20.0f) : 0.0f,
                       std::memory_order_relaxed);
}

void FFTProcessor::setSampleRate (double newSampleRate)
{
    if (sharedKit::approximatelyEqual (newSampleRate, getSampleRate()))
        return;

    sampleRate.store (newSampleRate, std::memory_order_relaxed);
    sampleRateNotifier.triggerAsyncUpdate();
}

//==============================================================================
void FFTProcessor::flushFifos() noexcept
{
    sampleFifo.discardAll();
    frameFifo.discardAll();
}

void FFTProcessor::resetFifos() noexcept
{
    sampleFifo.reset();
    frameFifo.reset();

    for (auto& sample : sampleBuffer)
        sample.store (0.0f, std::memory_order_relaxed);
}

//==============================================================================
void FFTProcessor::run()
{
    while (! threadShouldExit())
    {
        wakeUpSemaphore.acquire();

        // Cleared before the FIFO is read (and with acquire order, so that the samples of any
        // push that found the flag set are seen): a later push wakes the next pass.
        wakeUpPending.exchange (false, std::memory_order_acq_rel);

        if (threadShouldExit())
            break;

        processAvailableSamples();
    }
}

void FFTProcessor::processAvailableSamples()
{
    applyPendingSettings();

    const auto windowLength = getWindowLength();
    const auto hopSize = getHop();

    if (hopSize <= 0)
        return;

    while (! threadShouldExit() && readNextHop (windowLength, hopSize))
        makeFrame (windowLength);
}

void FFTProcessor::applyPendingSettings()
{
    FFTSettings settings;

    {
        const BackoffSpinLock::ScopedLockType lock (settingsLock);
        settings = pendingSettings;
    }

    if (fft != nullptr && settings.windowLength == getWindowLength())
        return;

    const auto n = getFftSize (settings);
    fft = std::make_unique<juce::dsp::FFT> (juce::roundToInt (std::log2 (n)));
    fftSize.store (n, std::memory_order_relaxed);
    numBins.store (n / 2 + 1, std::memory_order_relaxed);

    buildWindows (settings);

    // Old samples stay where they are until the next hops replace them.
    frameBuffer.resize (static_cast<size_t> (2 * n), 0.0f);
    windowStart = 0;

    for (auto* buffer : { &spectrum, &derivativeSpectrum, &timeSpectrum })
        buffer->resize (static_cast<size_t> (2 * n), 0.0f);

    for (auto* buffer : { &binMagnitudes, &binTimeOffsets, &binFreqOffsets })
        buffer->resize (static_cast<size_t> (n / 2 + 1), 0.0f);

    currentPadMode.store (settings.padMode, std::memory_order_relaxed);
    currentWindowType.store (settings.windowType, std::memory_order_relaxed);
    currentWindowLength.store (settings.windowLength, std::memory_order_relaxed);
}

void FFTProcessor::buildWindows (const FFTSettings& settings)
{
    const auto length = settings.windowLength;
    const auto size = static_cast<size_t> (length);
    window.assign (size, 0.0f);
    derivativeWindow.assign (size, 0.0f);
    timeWindow.assign (size, 0.0f);

    auto& h = window;
    auto& dh = derivativeWindow;

    if (settings.windowType >= 0 && settings.windowType < gaussianWindowType)
    {
        using Windowing = juce::dsp::WindowingFunction<float>;
        Windowing::fillWindowingTables (h.data(), size, static_cast<Windowing::WindowingMethod> (settings.windowType), true);

        // Derivative by central differences of the window with its end-to-end ramp and its
        // mean end level taken out, so that windows that do not fall to zero at both ends are
        // not differentiated across a jump; both are added back analytically.
        const auto a = h.front();
        const auto b = h.back();
        const auto slope = (a - b) / static_cast<float> (length - 1);
        const auto mean = (a + b) / 2.0f;
        const auto middle = (length - 1) / 2;

        const auto u = [&] (int i)
        {
            if (i < 0 || i >= length)
                return 0.0f;

            return h[static_cast<size_t> (i)] - mean - static_cast<float> (i - middle) * slope;
        };

        for (int i = 0; i < length; ++i)
            dh[static_cast<size_t> (i)] = (u (i + 1) - u (i - 1)) / 2.0f + slope;

        dh.front() += mean;
        dh.back() -= mean;
    }
    else
    {
        const auto centre = static_cast<float> (length - 1) / 2.0f;
        const auto scale = gaussianWidthsPerWindow / static_cast<float> (length);

        for (int i = 0; i < length; ++i)
        {
            const auto x = scale * (static_cast<float> (i) - centre);
            h[static_cast<size_t> (i)] = std::exp (-0.5f * x * x);
            dh[static_cast<size_t> (i)] = -scale * scale * (static_cast<float> (i) - centre) * h[static_cast<size_t> (i)];
        }
    }

    const auto half = length / 2;

    for (int i = 0; i < length; ++i)
        timeWindow[static_cast<size_t> (i)] = static_cast<float> (i - half) * h[static_cast<size_t> (i)];
}

bool FFTProcessor::readNextHop (int windowLength, int hopSize)
{
    // The samples are copied first and committed by moving the read position with a
    // compare-and-swap. If the audio thread discarded any of them meanwhile (or the message
    // thread flushed), the commit fails, the copy may hold newer samples and is read again.
    for (;;)
    {
        if (threadShouldExit())
            return false;

        const auto region = sampleFifo.prepareToRead (hopSize);

        if (region.getTotalSize() < hopSize)
            return false;

        if (hopSize < windowLength)
        {
            // The window is a ring: the new hop replaces its oldest samples in place, so nothing
            // is shifted. If the commit fails, the retry writes the same places again.
            copyFromSampleFifo (region, hopSize, windowStart, windowLength);

            if (! sampleFifo.finishedRead (region.position, hopSize))
                continue;

            windowStart = (windowStart + hopSize) % windowLength;
        }
        else
        {
            // Only the first window length of the hop is analysed; the rest is skipped.
            copyFromSampleFifo (region, windowLength, 0, windowLength);

            if (! sampleFifo.finishedRead (region.position, hopSize))
                continue;

            windowStart = 0;
        }

        return true;
    }
}

void FFTProcessor::copyFromSampleFifo (const FifoIndex::Region& region, int count, int ringStart, int ringLength) noexcept
{
    const std::pair<int, int> pieces[] = { { region.start1, std::min (count, region.size1) },
                                           { region.start2, std::min (count - std::min (count, region.size1), region.size2) } };
    auto position = ringStart;

    for (const auto& [start, size] : pieces)
    {
        const auto* source = sampleBuffer.data() + start;

        for (auto remaining = size; remaining > 0;)
        {
            const auto chunk = std::min (remaining, ringLength - position);
            loadSamples (source, frameBuffer.data() + position, chunk);
            source += chunk;
            remaining -= chunk;
            position = position + chunk == ringLength ? 0 : position + chunk;
        }
    }
}

void FFTProcessor::performFFT (const std::vector<float>& windowToApply, int windowLength, std::vector<float>& result)
{
    // The window's samples are zero-padded to N; the transform writes its N + 2 output floats
    // over them.
    const auto n = getFftSize();
    // The ring from its oldest sample on, then from its start up to that sample.
    const auto newest = windowLength - windowStart;
    applyWindow (frameBuffer.data() + windowStart, windowToApply.data(), newest, result.data());
    applyWindow (frameBuffer.data(), windowToApply.data() + newest, windowStart, result.data() + newest);
    std::fill (result.begin() + windowLength, result.begin() + n, 0.0f);
    fft->performRealOnlyForwardTransform (result.data(), true);
}

SpectralFrame* FFTProcessor::waitForFrameSlotToWrite()
{
    const auto slot = frameFifo.getSlotForPosition (frameFifo.getWritePosition());

    // The slot at the write position holds no queued frame, but the image thread may still be
    // reading the frame it held before that frame was discarded. That read is short, unless the
    // image thread is preempted or stopped meanwhile: then yielding at the highest priority
    // would starve it, so a longer wait sleeps, and stopping "ana" must not wait for the reader.
    for (auto attempt = 0; claimedFrameSlot.load() == slot; ++attempt)
    {
        if (threadShouldExit())
            return nullptr;

        if (attempt < yieldsBeforeSleeping)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for (sleepWhileSlotIsClaimed);
    }

    return &frameSlots[static_cast<size_t> (slot)];
}

void FFTProcessor::makeFrame (int windowLength)
{
    const auto isEnhancedFrame = isEnhanced();
    const auto n = getFftSize();
    const auto half = n / 2;
    const auto floor = getFloorLinear();
    const auto hertzPerRadian = minusOneOverTwoPi * static_cast<float> (getSampleRate());

    performFFT (window, windowLength, spectrum);

    if (isEnhancedFrame)
    {
        performFFT (derivativeWindow, windowLength, derivativeSpectrum);
        performFFT (timeWindow, windowLength, timeSpectrum);
    }

    auto* slot = waitForFrameSlotToWrite();

    if (slot == nullptr)
        return;

    auto& frame = *slot;
    frame.resize (static_cast<size_t> (half + 1));
    auto* bins = frame.data();
    const auto* x = spectrum.data();
    const auto* d = derivativeSpectrum.data();
    const auto* t = timeSpectrum.data();

    // Single-sided amplitude: DC and Nyquist appear once, every other bin twice. Both factors
    // are powers of two, so scaling the magnitude instead of each part gives the same bits, and
    // the offsets, being ratios, do not change at all.
    const auto edgeScale = 1.0f / static_cast<float> (n);
    const auto scale = 2.0f / static_cast<float> (n);

    // Offsets of bins that carry none are zeroed rather than left from the slot's last use.
    auto* magnitudes = binMagnitudes.data();
    auto* times = binTimeOffsets.data();
    auto* frequencies = binFreqOffsets.data();

    // The arithmetic first, in loops without conditions that the compiler vectorises; then the
    // floor and the threshold, while the records are written.
    if (isEnhancedFrame)
    {
        computeReassignment (x, d, t, scale, hertzPerRadian, half, magnitudes, times, frequencies);
        writeRecords (bins, magnitudes, times, frequencies, floor, reassignmentMagnitudeThreshold, 1, half);
    }
    else
    {
        auto k = 1;

       #if PAVO_HAS_AVX2
        if (hasAvx2())
            writeClassicRecordsAvx2 (bins, x, scale, floor, k, half);
       #endif

        computeMagnitudes (x, scale, k, half, magnitudes);
        writeMagnitudeRecords (bins, magnitudes, floor, k, half);
    }

    // DC and Nyquist: only the real part is scaled (the imaginary part of a real signal's DC
    // and Nyquist bins is zero).
    for (const auto k : { 0, half })
    {
        const auto a = x[2 * k] * edgeScale, b = x[2 * k + 1];
        const auto power = a * a + b * b;
        const auto magnitude = std::sqrt (power);
        auto& bin = bins[k];
        bin = {};

        if (! (magnitude > floor))
            continue;

        bin.magnitude = magnitude;

        if (isEnhancedFrame && magnitude >= reassignmentMagnitudeThreshold)
        {
            bin.timeOffsetSamples = (t[2 * k] * edgeScale * a + t[2 * k + 1] * b) / power;
            bin.freqOffsetHz = (d[2 * k + 1] * a - d[2 * k] * edgeScale * b) / power * hertzPerRadian;
        }
    }

    frameFifo.discardOldestToMakeRoom (1);
    frameFifo.finishedWrite (1);
}

} // namespace mk::pavo
