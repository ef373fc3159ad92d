/*
 * Test helpers shared by the test programs. ScopedEnvironmentVariable overrides a variable and
 * restores or removes it on destruction, and TemporaryFolder makes a fresh folder under the test
 * root and deletes it recursively when destroyed. The remaining functions return the artefacts
 * folder, pick a random seed from PAVO_TEST_SEED or the clock, and run the message loop for a
 * fixed time or until a condition holds.
 */
#include "TestEnvironment.h"

#include <cstdlib>

namespace mk::test
{

ScopedEnvironmentVariable::ScopedEnvironmentVariable (const char* variableName, const juce::String& value)
    : name (variableName)
{
    // previous stays empty when the variable was unset, so the destructor unsets it instead of
    // setting it to an empty value.
    if (const auto* old = std::getenv (variableName))
        previous = juce::String::fromUTF8 (old);

    ::setenv (variableName, value.toRawUTF8(), 1);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    if (previous.has_value())
        ::setenv (name.toRawUTF8(), previous->toRawUTF8(), 1);
    else
        ::unsetenv (name.toRawUTF8());
}

TemporaryFolder::TemporaryFolder()
    : folder (getTestRootFolder().getNonexistentChildFile ("tmp", {}, false))
{
    folder.createDirectory();
}

TemporaryFolder::~TemporaryFolder()
{
    folder.deleteRecursively();
}

juce::File getArtefactsFolder()
{
    const juce::File folder (PAVO_TEST_ARTEFACTS_DIR);
    folder.createDirectory();
    return folder;
}

juce::int64 getTestSeed()
{
    if (const auto* fromEnvironment = std::getenv ("PAVO_TEST_SEED"))
        return juce::String (fromEnvironment).getLargeIntValue();

    return juce::Time::currentTimeMillis();
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMilliseconds);

    // The condition is tested once more after the deadline, so a change made during the last 5 ms
    // slice still counts as success.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();

        pumpMessages (5);
    }

    return true;
}

} // namespace mk::test
