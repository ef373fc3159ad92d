#include "TripleBuffer.h"

namespace mk::pavo
{

TripleBuffer::TripleBuffer() noexcept
    : back (&slots[0]),
      middle (toWord (&slots[1])),
      front (&slots[2])
{
}

void TripleBuffer::publish() noexcept
{
    back = toSlot (middle.exchange (toWord (back) | newImageBit, std::memory_order_acq_rel));
}

const juce::Image& TripleBuffer::take() noexcept
{
    if ((middle.load (std::memory_order_relaxed) & newImageBit) != 0)
        front = toSlot (middle.exchange (toWord (front), std::memory_order_acq_rel));

    return front->image;
}

} // namespace mk::pavo
