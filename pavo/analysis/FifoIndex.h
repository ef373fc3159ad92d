#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

namespace mk::pavo
{

/** The read and write positions of a single-producer, single-consumer ring of S slots that holds
    at most S - 1 entries, like juce::AbstractFifo, with two additions the analysis FIFOs need:

    - the producer may discard the oldest entries when it has no room, and any thread may discard
      everything waiting, while the consumer reads;
    - a read is committed only if nobody moved the read position meanwhile, so a consumer can tell
      that what it copied was discarded under it (and possibly overwritten) and must be read again.

    Positions are 64-bit counters that only grow, and the slot of a position is the position
    modulo S. So the read position can never pass the write position, a stale count never makes
    an emptied FIFO look full, and a consumer that is descheduled for a long time still sees an
    unambiguous distance. Every move of the read position is a sequentially consistent
    compare-and-swap, which is what lets the frame FIFO pair it with its slot claim.
*/
class FifoIndex
{
public:
    /** Where a read or a write goes: one or two contiguous pieces of slot indices, starting at
        the given position.
    */
    struct Region
    {
        std::uint64_t position = 0;
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;

        int getTotalSize() const noexcept { return size1 + size2; }
    };

    explicit FifoIndex (int numSlots);

    int getTotalSize() const noexcept { return numSlots; }
    int getSlotForPosition (std::uint64_t position) const noexcept;

    /** Any thread: entries waiting (a snapshot). */
    int getNumReady() const noexcept;

    /** Any thread: free slots (a snapshot; the producer's own view never overstates it). */
    int getFreeSpace() const noexcept;

    //==============================================================================
    // Producer thread.

    /** When fewer than numWanted slots are free, discards min(ready, numWanted) of the oldest
        entries. Returns how many were discarded.
    */
    int discardOldestToMakeRoom (int numWanted) noexcept;

    /** The slots for up to numWanted new entries (fewer when there is not enough room). */
    Region prepareToWrite (int numWanted) const noexcept;

    /** Publishes numWritten entries written into the region that prepareToWrite returned. */
    void finishedWrite (int numWritten) noexcept;

    //==============================================================================
    // Consumer thread.

    /** The slots of up to numWanted of the oldest entries. */
    Region prepareToRead (int numWanted) const noexcept;

    /** Releases numRead entries read from readStart (the region's position). Returns false, and
        leaves the read position alone, when someone discarded entries since readStart: what was
        read may have been overwritten and must be read again.
    */
    bool finishedRead (std::uint64_t readStart, int numRead) noexcept;

    //==============================================================================
    /** Any thread: drops everything waiting (the read position jumps to the write position). */
    void discardAll() noexcept;

    /** Both positions back to 0. Only while neither side runs (construction). */
    void reset() noexcept;

    std::uint64_t getReadPosition() const noexcept { return readPosition.load(); }
    std::uint64_t getWritePosition() const noexcept { return writePosition.load (std::memory_order_acquire); }

private:
    Region makeRegion (std::uint64_t position, int count) const noexcept;

    const int numSlots;

    // Apart, so that the producer's and the consumer's updates do not share a cache line.
    alignas (64) std::atomic<std::uint64_t> readPosition { 0 };
    alignas (64) std::atomic<std::uint64_t> writePosition { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FifoIndex)
};

} // namespace mk::pavo
