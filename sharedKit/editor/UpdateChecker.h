#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <optional>

namespace mk::sharedKit
{

class PluginProcessor;

/** A version as the update service and the processor write it: "1.3.0", "1.3.0 beta 2". */
struct VersionInfo
{
    int major = 0;
    int minor = 0;
    int patch = 0;
    int betaNumber = 0;
    bool isBeta = false;

    /** Versions compare field by field: a beta comes after the release before it and before its
        own release, and betas of one version follow their numbers.
    */
    friend bool operator< (const VersionInfo& a, const VersionInfo& b) noexcept;
};

/** Reads a version text: three "."-separated numbers, optionally followed by "beta" and a beta
    number. Missing or non-numeric fields read as 0.
*/
void parseVersionString (const juce::String& text, int& major, int& minor, int& patch, bool& isBeta, int& betaNumber);
VersionInfo parseVersionString (const juce::String& text);

/** The decimal integer at the start of the text (after blanks and an optional sign), clamped to
    the type's range; 0 when there is none. Texts from the network and the settings file may hold
    anything, so unlike JUCE's own conversions this never overflows.
*/
juce::int64 parseDecimalInt64 (const juce::String& text) noexcept;
int parseDecimalInt (const juce::String& text) noexcept;

/** a + b for a non-negative b, held at the largest value instead of overflowing. */
juce::int64 addSaturating (juce::int64 a, juce::int64 b) noexcept;

/** True for the addresses the update checker may request or be redirected to: any HTTPS address,
    and plain HTTP only on this machine (127.0.0.0/8, "localhost" or [::1]).
*/
bool isAllowedUpdateAddress (const juce::String& address);

/** Asks the maker's web site, on its own thread, whether a newer version exists, and on request
    fetches its change log. Each run makes one request; results reach the listeners on the message
    thread.
*/
class UpdateChecker : public juce::Thread,
                      public juce::AsyncUpdater
{
public:
    struct Listener
    {
        virtual ~Listener() = default;

        virtual void versionCheckFinished (bool newVersionAvailable, juce::int64 releaseDate) = 0;
        virtual void changeLogReceived (const juce::String& changeLog) = 0;
    };

    /** What the service answers to a version request. */
    struct VersionAnswer
    {
        VersionInfo version;
        juce::int64 releaseDate = 0;
    };

    explicit UpdateChecker (PluginProcessor& processor);
    ~UpdateChecker() override;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** True when the site announced a version above the installed one. */
    bool isUpdateAvailable() const noexcept;

    /** The user-agent text: "Name/version-host (operating system)". */
    juce::String getUserAgent() const;

    /** Reads the ";"-separated key:value answer of the version request. */
    static VersionAnswer parseVersionAnswer (const juce::String& body);

    /** Worker thread. */
    void run() override;
    void handleAsyncUpdate() override;

    /** Worker thread: the two requests. */
    void downloadVersionInfos();
    void getChangeLog();

    //==============================================================================
    // Set by the owner between runs.

    /** The release-notes page; both requests go below it. */
    juce::URL baseUrl;
    /** What the next run does: false = version check, true = change log. */
    std::atomic<bool> changeLogMode { false };
    /** How long a request may wait to connect, or without receiving anything. */
    int connectionTimeoutMs = 4000;

    // Answers larger than these are not what the service sends: they count as failed requests.
    static constexpr int maxVersionAnswerBytes = 64 * 1024;
    static constexpr int maxChangeLogBytes = 1024 * 1024;
    static constexpr int maxRedirects = 5;

    /** The text of the service's own page for missing content. */
    static constexpr auto notFoundPageText = "the page you're looking for is not available";

private:
    std::optional<juce::String> fetch (const juce::URL& url, int maxBytes);
    std::optional<juce::String> fetchOnce (const juce::URL& url, int maxBytes, juce::String& redirectTarget);

    juce::PluginHostType hostType;
    PluginProcessor& processor;
    juce::ListenerList<Listener> listeners;
    VersionInfo currentVersion;
    VersionInfo latestVersion;
    bool newVersionAvailable = false;
    juce::int64 releaseDate = 0;
    juce::String changeLog;

    // The request under way, so that the destructor can cancel it instead of waiting for the
    // network.
    juce::CriticalSection streamLock;
    juce::WebInputStream* activeStream = nullptr;

    JUCE_DECLARE_WEAK_REFERENCEABLE (UpdateChecker)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChecker)
};

} // namespace mk::sharedKit
