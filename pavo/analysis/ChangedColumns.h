#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace mk::pavo
{

/** Which columns of an image differ from the image handed over before it: none, a run of columns
    that may wrap around from the right edge to the left one (a Static sweep), or all of them (the
    picture moved or was remade). The view repaints only these.
*/
class ChangedColumns
{
public:
    /** Nothing changed. */
    ChangedColumns() noexcept = default;

    static ChangedColumns all() noexcept;

    /** count columns from start on, continuing at column 0 past the right edge of an image width
        columns wide; a run of the whole width or more is all of them.
    */
    static ChangedColumns run (int start, int count, int width) noexcept;

    bool isNothing() const noexcept { return kind == Kind::nothing; }
    bool isAll() const noexcept { return kind == Kind::all; }

    /** These changes and the other ones: the shortest run that covers both, or all. Runs in images
        of different widths cannot be compared, and give all.
    */
    ChangedColumns including (const ChangedColumns& other) const noexcept;

    /** The changed columns of a run as ranges of x, left to right; the second is empty unless
        the run wraps. Both are empty for nothing, and meaningless for all.
    */
    std::array<juce::Range<int>, 2> getRanges() const noexcept;

    bool operator== (const ChangedColumns&) const noexcept = default;

private:
    enum class Kind
    {
        nothing,
        run,
        all
    };

    Kind kind = Kind::nothing;
    int start = 0, count = 0, width = 0;
};

} // namespace mk::pavo
