#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace mk::pavo
{

/** A spin lock on an int for sections that only copy a few words, taken by the audio thread when
    it posts a new FFT size. Acquire exchanges 1 in; while it was taken, the caller spins reading
    it with a back-off of 1, 2, 4 … 64 pause instructions before it tries again. Release stores 0.
*/
class BackoffSpinLock
{
public:
    BackoffSpinLock() = default;

    void enter() const noexcept;
    void exit() const noexcept { state.store (0, std::memory_order_release); }
    bool isLocked() const noexcept { return state.load (std::memory_order_relaxed) != 0; }

    using ScopedLockType = juce::GenericScopedLock<BackoffSpinLock>;

private:
    static void pause (int count) noexcept;

    mutable std::atomic<int> state { 0 };

    JUCE_DECLARE_NON_COPYABLE (BackoffSpinLock)
};

} // namespace mk::pavo
