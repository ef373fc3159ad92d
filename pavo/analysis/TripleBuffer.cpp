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
    back->changes = untakenChanges.including (changes);
    const auto previous = middle.exchange (toWord (back) | newImageBit, std::memory_order_acq_rel);
    back = toSlot (previous);

    // Still marked new, the image it held never reached the reader, which still shows an older
    // one: what that image changed must come along with the next.
    untakenChanges = (previous & newImageBit) != 0 ? back->changes : ChangedColumns();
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
