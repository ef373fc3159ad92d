/*
 * Checks how ChangedColumns joins two sets of changed x ranges in a wrapping image, and how
 * TripleBuffer accumulates everything published between two takes into the changes reported for
 * the taken image. describe turns a set into text, so each expected result is written as a short
 * string.
 */
#include <pavo/analysis/TripleBuffer.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mk::test
{

using pavo::ChangedColumns;

namespace
{
// Gives "all", or the non-empty ranges as half-open start-end pairs, so run (5, 3, 100) reads
// "5-8". It gives "nothing" when no range has any columns.
std::string describe (const ChangedColumns& changes)
{
    if (changes.isAll())
        return "all";

    std::string text;

    for (const auto& range : changes.getRanges())
        if (! range.isEmpty())
            text += (text.empty() ? "" : " ") + std::to_string (range.getStart()) + "-" + std::to_string (range.getEnd());

    return text.empty() ? "nothing" : text;
}
} // namespace

TEST (ChangedColumns, TwoSetsOfChangesJoinIntoTheShortestRunThatCoversBoth)
{
    struct Case
    {
        const char* what;
        ChangedColumns first, second;
        const char* joined; // x ranges, left to right
    };

    // run wraps into the image's width: run (95, 10, 100) is 95-100 plus 0-5, and run (-3, 2, 100)
    // is 97-99.
    const auto run = [] (int start, int count, int width) { return ChangedColumns::run (start, count, width); };
    const auto all = ChangedColumns::all();

    // Runs that are apart join across the shorter gap. For 10-15 and 80-85 the gap between them
    // inside the image is 65 columns, while around the edge it is 25, so the join is 80-100 plus
    // 0-15. Images of different widths, or runs that together cover the width, give "all".
    const Case cases[] = {
        { "nothing and nothing", {}, {}, "nothing" },
        { "nothing and a run", {}, run (5, 3, 100), "5-8" },
        { "a run and nothing", run (5, 3, 100), {}, "5-8" },
        { "a run that is empty", run (5, 0, 100), {}, "nothing" },
        { "one tick after another", run (5, 3, 100), run (8, 4, 100), "5-12" },
        { "the later one first", run (8, 4, 100), run (5, 3, 100), "5-12" },
        { "one inside the other", run (10, 20, 100), run (12, 3, 100), "10-30" },
        { "a run past the right edge", run (95, 10, 100), {}, "0-5 95-100" },
        { "a start left of the image", run (-3, 2, 100), {}, "97-99" },
        { "a sweep across the edge", run (90, 5, 100), run (95, 10, 100), "0-5 90-100" },
        { "apart: joined across the shorter gap", run (10, 5, 100), run (80, 5, 100), "0-15 80-100" },
        { "apart: the other way round", run (80, 5, 100), run (10, 5, 100), "0-15 80-100" },
        { "together all around", run (0, 60, 100), run (50, 60, 100), "all" },
        { "a run of the whole width", run (30, 100, 100), {}, "all" },
        { "images of other widths", run (0, 1, 100), run (0, 1, 50), "all" },
        { "all and a run", all, run (0, 1, 100), "all" },
        { "a run and all", run (0, 1, 100), all, "all" },
        { "all and nothing", all, {}, "all" },
    };

    // including is called on the first set with the second as argument; the paired cases swap the
    // order.
    for (const auto& c : cases)
        EXPECT_EQ (describe (c.first.including (c.second)), c.joined) << c.what;
}

TEST (TripleBuffer, AnImageTheReaderNeverTookPassesItsChangesOnToTheNext)
{
    struct Step
    {
        std::vector<ChangedColumns> published; // before the take
        const char* taken;
    };

    const auto run = [] (int start, int count) { return ChangedColumns::run (start, count, 100); };

    // Step 2 publishes nothing, so the take reports nothing. Step 3's two runs join to 2-6, and in
    // step 4 the "all" absorbs the runs on either side. Step 6 joins across the right edge.
    const Step steps[] = {
        { { run (0, 2) }, "0-2" },
        { {}, "nothing" },
        { { run (2, 2), run (4, 2) }, "2-6" },
        { { run (6, 1), ChangedColumns::all(), run (7, 1) }, "all" },
        { { run (8, 1) }, "8-9" },
        { { run (98, 1), run (99, 1), run (0, 1) }, "0-1 98-100" },
    };

    pavo::TripleBuffer buffer;

    // Everything published since the previous take is joined, and getTakenChanges then reports it
    // for the image just taken.
    for (size_t i = 0; i < std::size (steps); ++i)
    {
        for (const auto& changes : steps[i].published)
            buffer.publish (changes);

        buffer.take();
        EXPECT_EQ (describe (buffer.getTakenChanges()), steps[i].taken) << "step " << i;
    }
}

} // namespace mk::test
