// The threads of the analyser running together: run under ThreadSanitizer, these must report
// nothing. Each test runs for about a second.
#include "AnalysisTestHelpers.h"
#include "../support/TestEnvironment.h"

#include <pavo/analysis/SpectrogramImageBuilder.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace mk::test
{

using pavo::FifoIndex;

namespace
{
// Wall-clock length of each stress loop in milliseconds; the other threads run until the main
// thread's loop has used it up and sets done.
constexpr auto stressMilliseconds = 1000;

// Compares the high-resolution millisecond counter against a start taken from the same counter, so
// the result is true only once more than durationMs has passed.
bool timeIsUp (double startMs, int durationMs)
{
    return juce::Time::getMillisecondCounterHiRes() - startMs > durationMs;
}
} // namespace

// A producer that discards the oldest entries when full, a consumer that commits only reads that
// were not discarded under it, and a third thread that flushes: the consumer must see strictly
// increasing values, and the counts must stay within the ring.
TEST (AnalysisStress, FifoIndexUnderDiscardsAndFlushes)
{
    // The consumer's check allows at most numSlots - 1 entries ready at once, so with 64 slots no
    // more than 63 values may be waiting.
    constexpr int numSlots = 64;
    FifoIndex fifo (numSlots);
    // Slot values are atomics so the producer's stores and the consumer's loads of one slot are
    // not a data race under ThreadSanitizer. Relaxed order is enough here because finishedRead
    // decides whether what was read is kept.
    std::vector<std::atomic<std::uint64_t>> values (numSlots);
    std::atomic<bool> done { false };
    std::atomic<int> violations { 0 };
    // Each thread builds its own juce::Random from a different seed (seed, seed + 1), so no
    // generator is shared between threads.
    const auto seed = getRandomSeed();

    std::thread producer ([&]
    {
        juce::Random random (seed);
        // Values start at 1 and last starts at 0, so every written value passes the first
        // comparison, and last > 0 at the end proves that at least one read was committed.
        std::uint64_t next = 1;

        while (! done.load())
        {
            // Writes 1 to 20 entries, first discarding the oldest so there is room. The loop below
            // uses region.getTotalSize() rather than count, so a shorter region is still filled
            // exactly.
            const auto count = 1 + random.nextInt (20);
            fifo.discardOldestToMakeRoom (count);
            const auto region = fifo.prepareToWrite (count);

            for (int i = 0; i < region.getTotalSize(); ++i)
                values[static_cast<size_t> (fifo.getSlotForPosition (region.position + static_cast<std::uint64_t> (i)))].store (next++, std::memory_order_relaxed);

            fifo.finishedWrite (region.getTotalSize());
        }
    });

    std::thread flusher ([&]
    {
        while (! done.load())
        {
            fifo.discardAll();
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    std::uint64_t last = 0;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    juce::Random random (seed + 1);
    std::vector<std::uint64_t> read;

    while (! timeIsUp (start, stressMilliseconds))
    {
        // Asks for 1 to 30 entries and copies them out before committing, because the flusher or
        // the producer's discards may overwrite the slots while they are being read.
        const auto region = fifo.prepareToRead (1 + random.nextInt (30));
        read.clear();

        for (int i = 0; i < region.getTotalSize(); ++i)
            read.push_back (values[static_cast<size_t> (fifo.getSlotForPosition (region.position + static_cast<std::uint64_t> (i)))].load (std::memory_order_relaxed));

        // The counts are checked on every pass, whether or not the read is later committed.
        const auto ready = fifo.getNumReady();

        if (ready < 0 || ready > numSlots - 1 || fifo.getReadPosition() > fifo.getWritePosition())
            ++violations;

        // A read that was discarded while in progress is dropped, and its copied values are never
        // compared.
        if (! fifo.finishedRead (region.position, region.getTotalSize()))
            continue;

        // Values must rise strictly across reads as well as within one. A slot read twice, or an
        // older value seen after a newer one, counts as a violation.
        for (const auto value : read)
        {
            if (value <= last)
                ++violations;

            last = value;
        }
    }

    // Stops the producer and flusher only after the time is up, and joins them before the
    // expectations read the shared counters.
    done = true;
    producer.join();
    flusher.join();

    EXPECT_EQ (violations.load(), 0);
    EXPECT_GT (last, 0u);
}

// The audio thread's pushes, "ana", "ima" paced by a display tick, a reader of the triple
// buffer, and the message thread changing settings, flushing and resizing, all at once.
TEST (AnalysisStress, AllThreadsOfThePipeline)
{
    pavo::FFTProcessor analysis;
    pavo::DisplayTick tick;
    // The builder reads frames from the processor and is paced by the tick whose address it is
    // given; both must outlive it.
    pavo::SpectrogramImageBuilder builder (analysis, &tick);

    analysis.setSampleRate (48000.0);
    analysis.setHop (256);
    builder.setSize (120, 90);
    builder.setFloorDb (-100.0f);
    builder.setCeilingDb (0.0f);
    // ASSERT ends the test if the builder's thread cannot start, since nothing below would then
    // build images.
    ASSERT_TRUE (builder.startThread (juce::Thread::Priority::high));

    std::atomic<bool> done { false };
    std::atomic<int> imagesSeen { 0 };
    const auto seed = getRandomSeed();

    std::thread audio ([&]
    {
        juce::Random random (seed);
        // One 512-sample, 1 kHz block at 48 kHz is made once and pushed every ~300 µs. That is far
        // faster than its 10.7 ms of real time, so the analysis is kept under load.
        const auto block = makeSine (512, 1000.0, 48000.0, 0.5f);
        const int windowLengths[] = { 255, 1023, 2047, 8191 };

        while (! done.load())
        {
            // Toggles enhanced on about one pass in four and changes the window length about once
            // in 200 passes, so settings change while frames are being made.
            analysis.enhanced = random.nextInt (4) == 0;

            if (random.nextInt (200) == 0)
                analysis.setWindowLength (windowLengths[random.nextInt (4)]);

            analysis.pushSamples (block.data(), static_cast<int> (block.size()));
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    std::thread display ([&]
    {
        juce::Random random (seed + 1);

        while (! done.load())
        {
            // Advances the tick by a random amount in 0 to 4 every 2 ms, standing in for the
            // display's refresh.
            tick.advance (random.nextFloat() * 4.0f);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    std::thread paint ([&]
    {
        while (! done.load())
        {
            // The taken image may be invalid until the builder has published one, so only a valid
            // image is read and counted.
            const auto& image = builder.getTripleBuffer().take();

            if (image.isValid())
            {
                // Reads one pixel (the rightmost column, middle row) so that the reader actually
                // touches the image's memory while the builder may be writing the next one.
                juce::ignoreUnused (image.getPixelAt (image.getWidth() - 1, image.getHeight() / 2));
                ++imagesSeen;
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    juce::Random random (seed + 2);
    const auto start = juce::Time::getMillisecondCounterHiRes();

    while (! timeIsUp (start, stressMilliseconds))
    {
        // Eight choices: cases 0 to 6 change settings, resize or flush, and the default only
        // queries the row-to-frequency mapping.
        switch (random.nextInt (8))
        {
            case 0: builder.setSize (60 + random.nextInt (120), 40 + random.nextInt (100)); break;
            case 1: builder.setScrollMode (random.nextBool()); break;
            // Map indices 0 to 45 cover the 46 maps that the ColourMap tests expect.
            case 2: builder.setColourMap (std::make_unique<pavo::ColourMap> (random.nextInt (46))); break;
            case 3: builder.setFrequencyScaleType (random.nextInt (5)); break;
            case 4: analysis.flushFifos(); break;
            // Hop ranges over 64 to 1087 samples.
            case 5: analysis.setHop (64 + random.nextInt (1024)); break;
            case 6: builder.setFramesPerColumn (1 + random.nextInt (3)); break;
            default: juce::ignoreUnused (builder.getFrequencyForRow (static_cast<float> (random.nextInt (90)))); break;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (3));
    }

    // The pushing, ticking and reading threads are joined before the builder's thread is stopped
    // (with a 1000 ms timeout), so nothing still uses the builder when it stops.
    done = true;
    audio.join();
    display.join();
    paint.join();
    EXPECT_TRUE (builder.stopThread (1000));

    // Both counts must be non-zero, showing that frames were made and images reached the reader
    // while everything changed.
    EXPECT_GT (imagesSeen.load(), 0);
    EXPECT_GT (analysis.getNumFramesMade(), 0u);
}

} // namespace mk::test
