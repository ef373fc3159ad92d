/*
 * Checks FifoIndex, a ring of slot indices whose read and write positions keep counting past the
 * ring size while slots wrap. Producers get regions with prepareToWrite and commit them with
 * finishedWrite; consumers do the same through prepareToRead and finishedRead. finishedRead takes
 * the region's start position and refuses a read that discardOldestToMakeRoom or discardAll has
 * overtaken. A ring of 10 slots holds at most 9 entries.
 */
#include <pavo/analysis/FifoIndex.h>

#include <gtest/gtest.h>

namespace mk::test
{

using pavo::FifoIndex;

namespace
{
// Commits only what the region granted, which may be less than count.
void write (FifoIndex& fifo, int count)
{
    const auto region = fifo.prepareToWrite (count);
    fifo.finishedWrite (region.getTotalSize());
}

// No discard intervenes here, so the commit must succeed.
void read (FifoIndex& fifo, int count)
{
    const auto region = fifo.prepareToRead (count);
    ASSERT_TRUE (fifo.finishedRead (region.position, region.getTotalSize()));
}
} // namespace

TEST (FifoIndex, HoldsOneEntryFewerThanItsSlots)
{
    FifoIndex fifo (10);

    EXPECT_EQ (fifo.getFreeSpace(), 9);
    // A request larger than the free space is cut down to 9.
    EXPECT_EQ (fifo.prepareToWrite (50).getTotalSize(), 9);

    write (fifo, 50);
    EXPECT_EQ (fifo.getNumReady(), 9);
    EXPECT_EQ (fifo.getFreeSpace(), 0);
    EXPECT_EQ (fifo.prepareToWrite (1).getTotalSize(), 0);
}

TEST (FifoIndex, RegionsWrapAroundTheRing)
{
    FifoIndex fifo (10);
    write (fifo, 7);
    read (fifo, 7);

    // Positions 7..12 split into slots 7..9 and 0..2.
    const auto region = fifo.prepareToWrite (6);
    EXPECT_EQ (region.position, 7u);
    EXPECT_EQ (region.start1, 7);
    EXPECT_EQ (region.size1, 3);
    EXPECT_EQ (region.start2, 0);
    EXPECT_EQ (region.size2, 3);
    fifo.finishedWrite (6);

    const auto readRegion = fifo.prepareToRead (100);
    EXPECT_EQ (readRegion.start1, 7);
    EXPECT_EQ (readRegion.getTotalSize(), 6);
}

// The producer drops min (ready, wanted) of the oldest entries whenever fewer than wanted slots
// are free, and nothing otherwise.
TEST (FifoIndex, DiscardsTheOldestOnlyWhenThereIsNoRoom)
{
    struct Case
    {
        int ready, wanted, dropped;
    };

    // {6, 4, 4}: 6 ready leaves 3 free, fewer than 4, so min (6, 4) = 4 are dropped. {5, 4, 0}: 4
    // free suffices. {3, 20, 3}: all 3 go.
    const Case cases[] = { { 9, 1, 1 }, { 8, 1, 0 }, { 5, 4, 0 }, { 6, 4, 4 }, { 3, 20, 3 }, { 0, 20, 0 }, { 9, 9, 9 } };

    for (const auto& c : cases)
    {
        FifoIndex fifo (10);

        // Start part-way round the ring so that the positions wrap.
        write (fifo, 6);
        read (fifo, 6);
        write (fifo, c.ready);

        EXPECT_EQ (fifo.discardOldestToMakeRoom (c.wanted), c.dropped) << c.ready << " ready, " << c.wanted << " wanted";
        EXPECT_EQ (fifo.getNumReady(), c.ready - c.dropped);
        // The read position was 6 after the warm-up, so it advances by the number dropped.
        EXPECT_EQ (fifo.getReadPosition(), static_cast<std::uint64_t> (6 + c.dropped));
    }
}

TEST (FifoIndex, AReadOvertakenByADiscardIsNotCommitted)
{
    FifoIndex fifo (10);
    write (fifo, 9);

    const auto region = fifo.prepareToRead (4);
    // The pending read began at position 0, but the discard moves the read position to 2.
    ASSERT_EQ (fifo.discardOldestToMakeRoom (2), 2);

    EXPECT_FALSE (fifo.finishedRead (region.position, 4));
    EXPECT_EQ (fifo.getReadPosition(), 2u);
    EXPECT_EQ (fifo.getNumReady(), 7);

    // Re-reading from 2 and committing 4 leaves 7 - 4 = 3 ready.
    const auto again = fifo.prepareToRead (4);
    EXPECT_EQ (again.position, 2u);
    EXPECT_TRUE (fifo.finishedRead (again.position, 4));
    EXPECT_EQ (fifo.getNumReady(), 3);
}

TEST (FifoIndex, DiscardAllEmptiesWithoutPassingTheWriter)
{
    FifoIndex fifo (10);

    // Many times round the ring: positions keep counting.
    for (int i = 0; i < 25; ++i)
    {
        write (fifo, 7);
        const auto pending = fifo.prepareToRead (3);

        fifo.discardAll();
        EXPECT_EQ (fifo.getNumReady(), 0);
        EXPECT_EQ (fifo.getReadPosition(), fifo.getWritePosition());
        // The read prepared before discardAll must not commit or move the read position.
        EXPECT_FALSE (fifo.finishedRead (pending.position, 3));
        EXPECT_EQ (fifo.getReadPosition(), fifo.getWritePosition());

        fifo.discardAll();
        EXPECT_EQ (fifo.getNumReady(), 0);
        EXPECT_EQ (fifo.getFreeSpace(), 9);
    }

    // 25 rounds of 7 writes give position 175, which falls in slot 175 mod 10 = 5.
    EXPECT_EQ (fifo.getWritePosition(), 175u);
    EXPECT_EQ (fifo.getSlotForPosition (175), 5);

    fifo.reset();
    EXPECT_EQ (fifo.getWritePosition(), 0u);
    EXPECT_EQ (fifo.getReadPosition(), 0u);
}

} // namespace mk::test
