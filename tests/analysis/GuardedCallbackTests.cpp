/*
 * Checks, across three threads, that assigning nullptr to a GuardedCallback blocks while a call is
 * inside the callback, and that callIfSet returns false once it is cleared.
 */
#include "AnalysisTestHelpers.h"

#include <pavo/analysis/GuardedCallback.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace mk::test
{

// An owner that clears the callback and then goes must be sure it is not still being called.
TEST (GuardedCallback, ClearingWaitsForARunningCallAndPreventsLaterOnes)
{
    pavo::GuardedCallback<int> callback;
    EXPECT_FALSE (callback.callIfSet (0));

    std::atomic<bool> entered { false }, mayReturn { false }, cleared { false };
    std::atomic<int> lastArgument { -1 }, calls { 0 };

    callback = [&] (int argument)
    {
        lastArgument = argument;
        ++calls;
        entered = true;

        // Spinning keeps the call inside the callback until the main thread releases it, so the
        // clear has a running call to wait for.
        while (! mayReturn.load())
            std::this_thread::yield();
    };

    EXPECT_TRUE (static_cast<bool> (callback));

    std::thread caller ([&] { EXPECT_TRUE (callback.callIfSet (7)); });
    ASSERT_TRUE (waitUntil ([&] { return entered.load(); }));

    std::thread clearer ([&]
                         {
                             callback = nullptr;
                             cleared = true;
                         });

    // Fifty milliseconds gives the clearer time to finish if clearing did not wait, so cleared
    // still being false shows it is blocked.
    juce::Thread::sleep (50);
    EXPECT_FALSE (cleared.load()) << "the callback was cleared while it ran";

    mayReturn = true;
    caller.join();
    clearer.join();

    EXPECT_TRUE (cleared.load());
    EXPECT_FALSE (static_cast<bool> (callback));
    EXPECT_FALSE (callback.callIfSet (8));
    EXPECT_EQ (calls.load(), 1);
    EXPECT_EQ (lastArgument.load(), 7);
}

} // namespace mk::test
