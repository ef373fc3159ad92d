// The audio callback must neither allocate nor lock. This executable replaces the global
// allocation functions (operator new and delete, and the C allocator beneath them) and
// pthread_mutex_lock, and counts the calls made while the calling thread is flagged as running
// the audio callback. The sanitizer builds never build it: they replace the allocator themselves.

#include "AnalysisTestHelpers.h"
#include "ProductProcessorHarness.h"

#include "../support/TestEnvironment.h"

#include <pavo/analysis/ParameterIDs.h>
#include <sharedKit/editor/PluginSliderControl.h>

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <vector>

namespace
{
thread_local bool countingThisThread = false;
std::atomic<long> allocationCount { 0 };
std::atomic<long> lockCount { 0 };

void noteAllocation() noexcept
{
    if (countingThisThread)
        allocationCount.fetch_add (1, std::memory_order_relaxed);
}

bool isValidAlignment (std::size_t alignment) noexcept
{
    return alignment != 0 && (alignment & (alignment - 1)) == 0;
}
} // namespace

//==============================================================================
// glibc's own entry points, which its malloc family forwards to.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);

    // The default version of pthread_mutex_lock is this executable's own; the real one is
    // reached through its versioned alias.
    int realPthreadMutexLock (pthread_mutex_t*);
    __asm__ (".symver realPthreadMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");

    void* malloc (std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_realloc (pointer, size);
    }

    void* memalign (std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation();

        if (! isValidAlignment (alignment) || alignment % sizeof (void*) != 0)
            return EINVAL;

        auto* pointer = __libc_memalign (alignment, size);

        if (pointer == nullptr)
            return ENOMEM;

        *result = pointer;
        return 0;
    }

    void free (void* pointer) noexcept
    {
        __libc_free (pointer);
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        if (countingThisThread)
            lockCount.fetch_add (1, std::memory_order_relaxed);

        return realPthreadMutexLock (mutex);
    }
}

//==============================================================================
namespace
{
void* allocateOrThrow (std::size_t size)
{
    noteAllocation();

    if (auto* pointer = __libc_malloc (size == 0 ? 1 : size))
        return pointer;

    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();

    if (auto* pointer = __libc_memalign (static_cast<std::size_t> (alignment), size == 0 ? 1 : size))
        return pointer;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_memalign (static_cast<std::size_t> (alignment), size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_memalign (static_cast<std::size_t> (alignment), size == 0 ? 1 : size);
}

void operator delete (void* pointer) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer) noexcept { __libc_free (pointer); }
void operator delete (void* pointer, std::size_t) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer, std::size_t) noexcept { __libc_free (pointer); }
void operator delete (void* pointer, std::align_val_t) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer, std::align_val_t) noexcept { __libc_free (pointer); }
void operator delete (void* pointer, std::size_t, std::align_val_t) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer, std::size_t, std::align_val_t) noexcept { __libc_free (pointer); }
void operator delete (void* pointer, const std::nothrow_t&) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer, const std::nothrow_t&) noexcept { __libc_free (pointer); }
void operator delete (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free (pointer); }

//==============================================================================
namespace mk::test
{

namespace
{
/** Flags the calling thread as running the audio callback for the object's lifetime. */
struct ScopedAudioCallback
{
    ScopedAudioCallback() noexcept { countingThisThread = true; }
    ~ScopedAudioCallback() { countingThisThread = false; }
};

struct Counts
{
    long allocations, locks;
};

Counts currentCounts() noexcept
{
    return { allocationCount.load(), lockCount.load() };
}

// Keeps the compiler from removing an allocation whose result is unused.
void* volatile sink = nullptr;
} // namespace

// Without this the main test could pass for want of working hooks.
TEST (RealtimeSafety, TheHooksSeeAllocationsAndLocksOnTheFlaggedThreadOnly)
{
    const auto before = currentCounts();

    {
        ScopedAudioCallback audio;
        sink = new int (1);
        delete static_cast<int*> (sink);
        sink = std::malloc (16);
        std::free (sink);
        std::vector<float> grown (100);
        sink = grown.data();
        juce::String text ("allocates");
        sink = text.getCharPointer().getAddress();
        std::mutex mutex;
        mutex.lock();
        mutex.unlock();
        juce::CriticalSection section;
        const juce::ScopedLock lock (section);
    }

    const auto during = currentCounts();
    EXPECT_GE (during.allocations - before.allocations, 4);
    EXPECT_GE (during.locks - before.locks, 2);

    sink = new int (2);
    delete static_cast<int*> (sink);
    std::mutex mutex;
    mutex.lock();
    mutex.unlock();

    const auto after = currentCounts();
    EXPECT_EQ (after.allocations, during.allocations);
    EXPECT_EQ (after.locks, during.locks);
}

// Thousands of blocks of varying sizes up to the prepared maximum, with parameter changes (the
// FFT size among them), transport changes and display switches between them, in both layouts.
TEST (RealtimeSafety, TheAudioCallbackNeitherAllocatesNorLocks)
{
    namespace IDs = pavo::ParameterIDs;
    constexpr int maximumBlockSize = 1024, numBlocks = 4000, hop = 128;

    const auto seed = getRandomSeed();
    SCOPED_TRACE ("seed " + std::to_string (seed));
    juce::Random random (seed);

    for (const auto& channels : { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono() })
    {
        SCOPED_TRACE (channels.getDescription().toStdString());
        ProductProcessorHarness processor;
        processor.prepare (channels, 48000.0, maximumBlockSize);
        processor->setDisplayInactive (false);
        processor->fftProcessor.setHop (hop);

        const auto noise = makeNoise (maximumBlockSize, seed);
        juce::AudioBuffer<float> storage (channels.size(), maximumBlockSize);
        std::vector<float*> channelPointers;

        for (int c = 0; c < storage.getNumChannels(); ++c)
            channelPointers.push_back (storage.getWritePointer (c));

        // Changed between blocks, on this (the message) thread, as an editor or host would.
        const juce::ParameterID changed[] { IDs::mode, IDs::autoFreeze, IDs::floor, IDs::ceiling, IDs::drawMode,
                                            IDs::freqScale, IDs::minFreq, IDs::maxFreq, IDs::colourMap };

        const auto setRandomly = [&] (const juce::ParameterID& id, float normalised)
        { processor->parameters.getParameter (id.getParamID())->setValueNotifyingHost (normalised); };

        const auto before = currentCounts();
        const auto framesBefore = processor->fftProcessor.getNumFramesMade();
        std::set<int> windowLengths;

        auto& analysis = processor->fftProcessor;

        for (int block = 0; block < numBlocks; ++block)
        {
            if (block % 10 == 0)
            {
                // Lets "ana" catch up (a new FFT size may take it a while to plan), so that the
                // audio callback meets every FFT size in use.
                waitUntil ([&] { return analysis.frozen.load() || analysis.getNumSamplesReady() < analysis.getHop(); }, 2000);

                setRandomly (changed[random.nextInt (static_cast<int> (std::size (changed)))], random.nextFloat());
                setRandomly (IDs::fftSize, random.nextFloat());
                setRandomly (IDs::freeze, random.nextInt (4) == 0 ? 1.0f : 0.0f);

                const auto transport = random.nextInt (3);
                processor.setTransport (transport == 0 ? std::nullopt : std::optional<bool> (transport == 1));
                processor->setDisplayInactive (random.nextInt (10) == 0);
            }

            const auto numSamples = 1 + random.nextInt (maximumBlockSize);

            for (auto* samples : channelPointers)
                std::copy (noise.begin(), noise.begin() + numSamples, samples);

            juce::AudioBuffer<float> buffer (channelPointers.data(), static_cast<int> (channelPointers.size()), numSamples);

            {
                ScopedAudioCallback audio;
                processor.process (buffer);
            }

            windowLengths.insert (analysis.getWindowLength());
        }

        const auto after = currentCounts();
        EXPECT_EQ (after.allocations - before.allocations, 0);
        EXPECT_EQ (after.locks - before.locks, 0);

        // The analysis really ran meanwhile, through every FFT size.
        EXPECT_GT (analysis.getNumFramesMade(), framesBefore);
        EXPECT_EQ (windowLengths.size(), pavo::AudioPluginAudioProcessor::fftSizes.size());
    }
}

// A host automates both bounds of a two-value slider on its audio thread. Telling the host's
// parameters costs JUCE's own locks whoever listens; the slider's listeners must add nothing to
// that: no allocation, no lock, no message posted (posting takes the message queue's lock).
TEST (RealtimeSafety, AutomatingATwoValueSliderAddsNeitherAllocationsNorLocks)
{
    namespace IDs = pavo::ParameterIDs;
    constexpr int numChanges = 500;

    ProductProcessorHarness processor;
    auto& lower = *processor->parameters.getParameter (IDs::minFreq.getParamID());
    auto& upper = *processor->parameters.getParameter (IDs::maxFreq.getParamID());

    const auto automate = [&]
    {
        Counts before {}, after {};

        std::thread audio ([&]
        {
            // Settles JUCE's per-thread state before counting.
            lower.setValueNotifyingHost (0.0f);
            upper.setValueNotifyingHost (1.0f);

            ScopedAudioCallback flagged;
            before = currentCounts();

            for (int i = 0; i < numChanges; ++i)
            {
                lower.setValueNotifyingHost ((float) (i % 50) / 100.0f);
                upper.setValueNotifyingHost (0.5f + (float) (i % 50) / 100.0f);
            }

            after = currentCounts();
        });

        audio.join();
        return Counts { after.allocations - before.allocations, after.locks - before.locks };
    };

    const auto withoutSlider = automate();

    sharedKit::PluginSliderControl control (*processor, juce::StringArray { IDs::minFreq.getParamID(), IDs::maxFreq.getParamID() }, {});
    control.getSlider().setSliderStyle (juce::Slider::TwoValueHorizontal);
    control.sendLookAndFeelChange();
    control.setSize (200, 40);

    const auto withSlider = automate();
    EXPECT_EQ (withSlider.allocations, withoutSlider.allocations);
    EXPECT_EQ (withSlider.locks, withoutSlider.locks);

    // And the thumbs still follow, on the message thread.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return std::abs (control.getSlider().getMaxValue() - (double) upper.convertFrom0to1 (upper.getValue())) < 1.0e-3; },
                                    1000));
}

// A host automates a parameter on its audio thread right after a preset load: the preset turns
// dirty there. JUCE tells the processor's parameter listener on that thread, and that costs no
// allocation and no lock; the presets' listeners hear of it on the message thread.
TEST (RealtimeSafety, AutomationAfterAPresetLoadMarksThePresetDirtyWithoutAllocatingOrLocking)
{
    namespace IDs = pavo::ParameterIDs;
    constexpr int blockSize = 256;

    ProductProcessorHarness processor;
    processor.prepare (juce::AudioChannelSet::stereo(), 48000.0, blockSize);
    processor->setDisplayInactive (false);

    auto& presets = processor->presetsManager;
    const auto preset = presets.getLocations().userFolder.getChildFile ("Automated.mkpreset");
    ASSERT_TRUE (presets.savePreset (preset, false));
    presets.loadPresetFile (preset, nullptr);
    ASSERT_FALSE (presets.isDirty());

    struct DirtyListener : public sharedKit::PresetsManager::Listener
    {
        void presetDirtyStateChanged (bool isDirty) override
        {
            heardDirty = isDirty;
            onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        }

        bool heardDirty = false, onMessageThread = false;
    } listener;

    presets.addListener (&listener);

    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    Counts before {}, after {};

    std::thread audio ([&]
    {
        ScopedAudioCallback flagged;
        before = currentCounts();
        processor->parameterChanged (IDs::floor.getParamID(), -60.0f);
        processor.process (buffer);
        after = currentCounts();
    });

    audio.join();
    EXPECT_TRUE (presets.isDirty());
    EXPECT_EQ (after.allocations - before.allocations, 0);
    EXPECT_EQ (after.locks - before.locks, 0);

    EXPECT_TRUE (pumpMessagesUntil ([&] { return listener.heardDirty; }, 2000));
    EXPECT_TRUE (listener.onMessageThread);
    presets.removeListener (&listener);
    preset.deleteFile();
}

} // namespace mk::test
