#include "ParameterValueMailbox.h"

namespace mk::sharedKit
{

ParameterValueMailbox::ParameterValueMailbox (int slots, Delivery deliveryFunction)
    : messageThread (juce::Thread::getCurrentThreadId()),
      numSlots (juce::jmax (0, slots)),
      deliver (std::move (deliveryFunction)),
      values (std::make_unique<std::atomic<float>[]> ((size_t) numSlots)),
      pending (std::make_unique<std::atomic<bool>[]> ((size_t) numSlots))
{
    JUCE_ASSERT_MESSAGE_THREAD

    for (int i = 0; i < numSlots; ++i)
    {
        values[(size_t) i].store (0.0f, std::memory_order_relaxed);
        pending[(size_t) i].store (false, std::memory_order_relaxed);
    }

    startTimer (pollIntervalMs);
}

ParameterValueMailbox::~ParameterValueMailbox()
{
    stopTimer();
}

void ParameterValueMailbox::post (int slot, float value) noexcept
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return;

    const auto index = (size_t) slot;
    values[index].store (value, std::memory_order_relaxed);

    // JUCE's own test for the message thread takes a mutex; the thread's ID, kept from
    // construction, answers without one.
    if (juce::Thread::getCurrentThreadId() == messageThread)
    {
        // A flag that another thread set stays set: the next delivery then hands over the slot's
        // latest value again, which is this one or a newer one, never an older one.
        if (deliver != nullptr)
            deliver (slot, value);

        return;
    }

    // Release: whoever sees a flag also sees the value stored before it.
    pending[index].store (true, std::memory_order_release);
    anyPending.store (true, std::memory_order_release);
}

void ParameterValueMailbox::deliverPending()
{
    if (! anyPending.exchange (false, std::memory_order_acquire))
        return;

    for (int i = 0; i < numSlots; ++i)
        if (pending[(size_t) i].exchange (false, std::memory_order_acquire) && deliver != nullptr)
            deliver (i, values[(size_t) i].load (std::memory_order_relaxed));
}

} // namespace mk::sharedKit
