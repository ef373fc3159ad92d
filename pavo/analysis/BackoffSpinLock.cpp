/*
 * Implements acquiring the spin lock, plus the per-platform pause instruction that spaces out the
 * reads while it is held.
 */
#include "BackoffSpinLock.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
    #include <immintrin.h>
#endif

namespace mk::pavo
{

void BackoffSpinLock::enter() const noexcept
{
    constexpr auto maximumBackOff = 64;

    while (state.exchange (1, std::memory_order_acquire) != 0)
    {
        auto backOff = 1;

        // Waiting on a relaxed load instead of repeating the exchange keeps the waiting thread
        // from writing the lock's cache line until the lock reads free.
        while (state.load (std::memory_order_relaxed) != 0)
        {
            pause (backOff);
            backOff = std::min (backOff * 2, maximumBackOff);
        }
    }
}

void BackoffSpinLock::pause (int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
#if defined(__x86_64__) || defined(__i386__)
        _mm_pause();
#elif defined(__aarch64__)
        asm volatile ("yield");
#else
        std::atomic_signal_fence (std::memory_order_seq_cst);
#endif
    }
}

} // namespace mk::pavo
