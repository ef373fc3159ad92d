#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <optional>

namespace mk::test
{

/** True in the sanitizer builds, which run everything several times slower: waits for threads
    and windows allow for it.
*/
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool isSanitizedBuild = true;
#else
constexpr bool isSanitizedBuild = false;
#endif

/** Sets an environment variable for the lifetime of the object, then restores it. */
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* name, const juce::String& value);
    ~ScopedEnvironmentVariable();

private:
    juce::String name;
    std::optional<juce::String> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
};

/** A fresh folder below the test's temporary folder, deleted with the object. */
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();

    const juce::File& get() const noexcept { return folder; }
    juce::File getChildFile (const juce::String& path) const { return folder.getChildFile (path); }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFolder)
};

/** The seed of a randomised test: PAVO_TEST_SEED when it is set (not empty), so that a failed
    run can be replayed, otherwise the clock, so that every run tries new inputs. Printed with the test's
    name either way.
*/
juce::int64 getRandomSeed();

/** Runs the message loop of the calling (message) thread for the given time. */
void pumpMessages (int milliseconds);

/** Runs the message loop until the condition holds or the time is up; returns the condition. */
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds);

/** The folder every test process keeps its settings and presets in, so that no test touches the
    user's own files.
*/
juce::File getTestRootFolder();

/** Where tests keep what a person may want to look at after a run (screenshots, exported
    images): <build folder>/test-artefacts, kept between runs and never committed.
*/
juce::File getArtefactsFolder();

} // namespace mk::test
