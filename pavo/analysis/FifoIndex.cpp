#include "FifoIndex.h"

#include <algorithm>

namespace mk::pavo
{

FifoIndex::FifoIndex (int numSlotsToUse)
    : numSlots (std::max (numSlotsToUse, 2))
{
    jassert (numSlotsToUse >= 2);
}

int FifoIndex::getSlotForPosition (std::uint64_t position) const noexcept
{
    return static_cast<int> (position % static_cast<std::uint64_t> (numSlots));
}

int FifoIndex::getNumReady() const noexcept
{
    // Read before write: the write position only grows, so the difference is never negative. A
    // read position that was overtaken by a discard meanwhile could give more than fits: clamp.
    const auto read = readPosition.load();
    const auto write = writePosition.load (std::memory_order_acquire);
    return static_cast<int> (std::min<std::uint64_t> (write - read, static_cast<std::uint64_t> (numSlots - 1)));
}

int FifoIndex::getFreeSpace() const noexcept
{
    return numSlots - 1 - getNumReady();
}

int FifoIndex::discardOldestToMakeRoom (int numWanted) noexcept
{
    const auto write = writePosition.load (std::memory_order_relaxed);
    auto read = readPosition.load();

    for (;;)
    {
        const auto ready = static_cast<int> (write - read);

        if (numSlots - 1 - ready >= numWanted)
            return 0;

        const auto numToDrop = std::min (ready, numWanted);

        // On failure read holds the position the consumer or a flush moved it to; look again.
        if (readPosition.compare_exchange_weak (read, read + static_cast<std::uint64_t> (numToDrop)))
            return numToDrop;
    }
}

FifoIndex::Region FifoIndex::prepareToWrite (int numWanted) const noexcept
{
    const auto write = writePosition.load (std::memory_order_relaxed);
    const auto read = readPosition.load();
    const auto freeSpace = numSlots - 1 - static_cast<int> (write - read);
    return makeRegion (write, std::clamp (numWanted, 0, freeSpace));
}

void FifoIndex::finishedWrite (int numWritten) noexcept
{
    jassert (numWritten >= 0);
    writePosition.fetch_add (static_cast<std::uint64_t> (std::max (numWritten, 0)), std::memory_order_release);
}

FifoIndex::Region FifoIndex::prepareToRead (int numWanted) const noexcept
{
    const auto read = readPosition.load();
    const auto write = writePosition.load (std::memory_order_acquire);
    const auto ready = static_cast<int> (std::min<std::uint64_t> (write - read, static_cast<std::uint64_t> (numSlots - 1)));
    return makeRegion (read, std::clamp (numWanted, 0, ready));
}

bool FifoIndex::finishedRead (std::uint64_t readStart, int numRead) noexcept
{
    auto expected = readStart;
    return readPosition.compare_exchange_strong (expected, readStart + static_cast<std::uint64_t> (std::max (numRead, 0)));
}

void FifoIndex::discardAll() noexcept
{
    auto read = readPosition.load();

    for (;;)
    {
        // Loaded after the read position: with that read position unchanged, the writer cannot
        // have lapped it, so this write position is at or behind the current one.
        const auto write = writePosition.load (std::memory_order_acquire);

        if (read >= write || readPosition.compare_exchange_weak (read, write))
            return;
    }
}

void FifoIndex::reset() noexcept
{
    readPosition.store (0);
    writePosition.store (0);
}

FifoIndex::Region FifoIndex::makeRegion (std::uint64_t position, int count) const noexcept
{
    Region region;
    region.position = position;
    region.start1 = getSlotForPosition (position);
    region.size1 = std::min (count, numSlots - region.start1);
    region.start2 = 0;
    region.size2 = count - region.size1;
    return region;
}

} // namespace mk::pavo
