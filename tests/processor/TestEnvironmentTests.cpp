#include "../support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace mk::test
{

// A randomised test that failed is run again with the seed it printed.
TEST (TestEnvironment, PavoTestSeedReplaysARun)
{
    const std::pair<const char*, juce::int64> cases[] { { "1797196784749", 1797196784749 }, { "42", 42 }, { "-7", -7 } };

    for (const auto& [text, seed] : cases)
    {
        const ScopedEnvironmentVariable replay ("PAVO_TEST_SEED", text);
        EXPECT_EQ (getRandomSeed(), seed) << text;
    }

    // Without one, every run tries new inputs.
    const ScopedEnvironmentVariable none ("PAVO_TEST_SEED", "");
    const auto before = juce::Time::currentTimeMillis();
    const auto seed = getRandomSeed();
    EXPECT_GE (seed, before);
    EXPECT_LE (seed, juce::Time::currentTimeMillis());
}

} // namespace mk::test
