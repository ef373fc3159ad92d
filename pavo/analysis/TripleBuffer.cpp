#include "TripleBuffer.h"

namespace mk::pavo
{

TripleBuffer::TripleBuffer() noexcept
    : back (&slots[0]),
      middle (toWord (&slots[1])),
      front (&slots[2])
{
}

void TripleBuffer::publish (const ChangedColumns& changes) noexcept
{
    // Still marked new, the last image has not reached the reader, which will skip it: what it
    // changed comes along with this one. Should the reader take it meanwhile, this one merely
    // names more columns than it changed.
    const auto lastNotTaken = (middle.load (std::memory_order_relaxed) & newImageBit) != 0;
    publishedChanges = lastNotTaken ? publishedChanges.including (changes) : changes;
    back->changes = publishedChanges;
    back = toSlot (middle.exchange (toWord (back) | newImageBit, std::memory_order_acq_rel));
}

const juce::Image& TripleBuffer::take() noexcept
{
    if ((middle.load (std::memory_order_relaxed) & newImageBit) != 0)
    {
        front = toSlot (middle.exchange (toWord (front), std::memory_order_acq_rel));
        takenChanges = front->changes;
    }
    else
    {
        takenChanges = {};
    }

    return front->image;
}

} // namespace mk::pavo
