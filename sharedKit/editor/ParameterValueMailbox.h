#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace mk::sharedKit
{

/** Hands the latest value of each of a fixed number of parameters from any thread to the message
    thread. A host automates on its audio thread, which must neither lock, allocate nor post a
    message: there a value only goes into an atomic slot and a flag, and a message-thread timer
    delivers every flagged slot's latest value. On the message thread a value is delivered at once.
    Values that follow each other between two deliveries collapse into the last one; no slot's
    latest value is ever lost.
*/
class ParameterValueMailbox : private juce::Timer
{
public:
    /** Runs on the message thread with the slot and its value. */
    using Delivery = std::function<void (int slot, float value)>;

    /** How often the message thread looks for values from other threads. */
    static constexpr int pollIntervalMs = 20;

    /** Message thread. */
    ParameterValueMailbox (int numSlots, Delivery deliveryFunction);
    ~ParameterValueMailbox() override;

    /** Any thread; lock-free and allocation-free. A slot outside the range is ignored. */
    void post (int slot, float value) noexcept;

    /** Message thread: delivers every value that another thread posted since the last delivery. */
    void deliverPending();

    int getNumSlots() const noexcept { return numSlots; }

private:
    void timerCallback() override { deliverPending(); }

    static_assert (std::atomic<float>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

    const juce::Thread::ThreadID messageThread;
    const int numSlots;
    Delivery deliver;
    std::unique_ptr<std::atomic<float>[]> values;
    std::unique_ptr<std::atomic<bool>[]> pending;
    std::atomic<bool> anyPending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterValueMailbox)
};

} // namespace mk::sharedKit
