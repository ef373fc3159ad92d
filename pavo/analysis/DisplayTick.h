#pragma once

#include <atomic>
#include <cstdint>

namespace mk::pavo
{

/** Paces the image thread from the display. The view stores columnsPerTick, then advances tick
    with release order; the image thread reads tick with acquire order and only then
    columnsPerTick, so it sees the rate of that vertical blank or a later one, never a torn value.
*/
struct DisplayTick
{
    std::atomic<float> columnsPerTick { 1.0f };
    std::atomic<std::int64_t> tick { 0 };

    /** Message thread: one accepted vertical blank. */
    void advance (float newColumnsPerTick) noexcept
    {
        columnsPerTick.store (newColumnsPerTick, std::memory_order_relaxed);
        tick.fetch_add (1, std::memory_order_release);
    }
};

} // namespace mk::pavo
