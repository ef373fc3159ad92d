#pragma once

#include "ChangedColumns.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace mk::pavo
{

/** Hands images from one writer (the image thread) to one reader (the view) without a lock: three
    slots, each side owning one, the third in the middle. Publishing exchanges the writer's slot
    with the middle and marks it new; taking exchanges the reader's slot with the middle only when
    it is new. Slots and slot pointers each sit on their own 128-byte line, so the two sides never
    share a cache line.

    Each image travels with the columns in which it differs from the image the reader took before
    it, so that the reader redraws only those: an image that the reader never took (the writer
    published again first) passes its changes on to the next one.
*/
class TripleBuffer
{
public:
    TripleBuffer() noexcept;

    /** Writer: the image to fill before the next publish (null until the writer creates it). */
    juce::Image& getBackImage() noexcept { return back->image; }

    /** Writer: hands the back image over, with the columns in which it differs from the image
        published before it, and takes the middle slot back to write into.
    */
    void publish (const ChangedColumns& changes = ChangedColumns::all()) noexcept;

    /** Reader: the newest published image, or a null image when nothing was ever published. */
    const juce::Image& take() noexcept;

    /** Reader: the image of the last take. */
    const juce::Image& getTakenImage() const noexcept { return front->image; }

    /** Reader: where the image of the last take differs from the one taken before it; nothing
        when the last take found no new image.
    */
    const ChangedColumns& getTakenChanges() const noexcept { return takenChanges; }

private:
    static constexpr int lineSize = 128;
    static constexpr std::uintptr_t newImageBit = 1;

    struct alignas (lineSize) Slot
    {
        juce::Image image;
        ChangedColumns changes;
    };

    static Slot* toSlot (std::uintptr_t word) noexcept { return reinterpret_cast<Slot*> (word & ~newImageBit); }
    static std::uintptr_t toWord (Slot* slot) noexcept { return reinterpret_cast<std::uintptr_t> (slot); }

    std::array<Slot, 3> slots;

    alignas (lineSize) Slot* back;
    ChangedColumns publishedChanges;

    alignas (lineSize) std::atomic<std::uintptr_t> middle;

    alignas (lineSize) Slot* front;
    ChangedColumns takenChanges;

    JUCE_DECLARE_NON_COPYABLE (TripleBuffer)
};

} // namespace mk::pavo
