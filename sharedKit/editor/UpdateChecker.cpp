/*
 * Checks on a worker thread whether the update service offers a newer version, or fetches its
 * change log, and hands the result to listeners on the message thread. run picks one of the two
 * requests by changeLogMode. Both go through fetch, which follows redirects itself and checks
 * every address with isAllowedUpdateAddress, and fetchOnce, which makes one size-capped request.
 * The destructor cancels the request under way through activeStream, guarded by streamLock, before
 * stopping the thread. The free functions parse and compare version texts and read decimal numbers
 * without overflowing.
 */
#include "UpdateChecker.h"

#include <sharedKit/processor/PluginProcessor.h>

#include <limits>
#include <tuple>

namespace mk::sharedKit
{

namespace
{
// A release ranks above every beta of the same version.
auto getRank (const VersionInfo& v) noexcept
{
    // Tuples compare element by element, so 1.3.0 beta 2 ranks (1,3,0,0,2): below 1.3.0 at
    // (1,3,0,1,0) and above 1.2.9 at (1,2,9,1,0).
    return std::make_tuple (v.major, v.minor, v.patch, v.isBeta ? 0 : 1, v.isBeta ? v.betaNumber : 0);
}

// The version check waits 49 × 5 = 245 ms before its request, testing the exit flag at each step
// so that stopping the thread is not held up.
constexpr int versionWaitSteps = 49;
constexpr int versionWaitStepMs = 5;
constexpr int readChunkBytes = 8192;

juce::String getOperatingSystemName()
{
    using OS = juce::SystemStats::OperatingSystemType;

    // Only Windows releases are named; any other system reports "Unknown OS" in the user agent.
    switch (juce::SystemStats::getOperatingSystemType())
    {
        case OS::Win2000:    return "Windows 2000";
        case OS::WinXP:      return "Windows XP";
        case OS::WinVista:   return "Windows Vista";
        case OS::Windows7:   return "Windows 7";
        case OS::Windows8_0: return "Windows 8.0";
        case OS::Windows8_1: return "Windows 8.1";
        case OS::Windows10:  return "Windows 10";
        case OS::Windows11:  return "Windows 11";
        default:             return "Unknown OS";
    }
}

bool isLoopbackHost (const juce::String& host)
{
    if (host.equalsIgnoreCase ("localhost") || host == "[::1]")
        return true;

    juce::StringArray parts;
    parts.addTokens (host, ".", {});

    if (parts.size() != 4 || parts[0] != "127")
        return false;

    for (const auto& part : parts)
        if (part.isEmpty() || part.length() > 3 || ! part.containsOnly ("0123456789") || part.getIntValue() > 255)
            return false;

    return true;
}

bool isSuccessStatus (int status) noexcept
{
    return status >= 200 && status < 300;
}

bool isRedirectStatus (int status) noexcept
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Where a redirect leads, from the address that answered it. Absolute addresses and paths from
// the site's root are what web servers send; anything else is not followed.
juce::String resolveRedirect (const juce::URL& from, const juce::String& location)
{
    // An absolute address is taken as is; fetch still checks it before requesting it.
    if (location.contains ("://"))
        return location;

    const auto address = from.toString (false);
    const auto scheme = from.getScheme();

    // A protocol-relative "//host/path" keeps the scheme of the address that answered.
    if (location.startsWith ("//"))
        return scheme + ":" + location;

    if (location.startsWithChar ('/'))
    {
        const auto authorityStart = scheme.length() + 3;
        const auto pathStart = address.indexOfChar (authorityStart, '/');
        return (pathStart < 0 ? address : address.substring (0, pathStart)) + location;
    }

    // Relative paths such as "x/y" give an empty target, which ends fetch with no answer.
    return {};
}

// Lets a request go on only while its checker exists and has not been asked to stop.
struct RequestProgress : public juce::WebInputStream::Listener
{
    explicit RequestProgress (UpdateChecker& owner) : checker (&owner) {}

    bool postDataSendProgress (juce::WebInputStream&, int, int) override
    {
        // Returning false asks the stream to stop; the weak reference reads null once the
        // destructor has cleared the checker's master reference.
        return checker != nullptr && ! checker->threadShouldExit();
    }

    juce::WeakReference<UpdateChecker> checker;
};
} // namespace

//==============================================================================
bool operator< (const VersionInfo& a, const VersionInfo& b) noexcept
{
    return getRank (a) < getRank (b);
}

void parseVersionString (const juce::String& text, int& major, int& minor, int& patch, bool& isBeta, int& betaNumber)
{
    juce::String numbers;

    if (text.contains ("beta"))
    {
        isBeta = true;
        // For "1.3.0 beta 2", the text after "beta" reads as 2 and the part before it is "1.3.0".
        betaNumber = parseDecimalInt (text.fromFirstOccurrenceOf ("beta", false, false).trim());
        numbers = text.upToFirstOccurrenceOf ("beta", false, false).trim();
    }
    else
    {
        isBeta = false;
        // getRank uses 0 in place of a release's beta number, so this value does not affect
        // comparisons.
        betaNumber = 99;
        numbers = text.trim();
    }

    juce::StringArray fields;
    // Fields missing from the array come back as empty strings and read as 0, so "2" parses as
    // 2.0.0.
    fields.addTokens (numbers, ".", "\"");

    major = parseDecimalInt (fields[0]);
    minor = parseDecimalInt (fields[1]);
    patch = parseDecimalInt (fields[2]);
}

VersionInfo parseVersionString (const juce::String& text)
{
    VersionInfo info;
    parseVersionString (text, info.major, info.minor, info.patch, info.isBeta, info.betaNumber);
    return info;
}

juce::int64 parseDecimalInt64 (const juce::String& text) noexcept
{
    auto t = text.getCharPointer();

    while (t.isWhitespace())
        ++t;

    const auto negative = *t == '-';

    if (*t == '-' || *t == '+')
        ++t;

    // Accumulate towards the sign's end of the range, where the magnitude of the most negative
    // value still fits.
    constexpr auto lowest = std::numeric_limits<juce::int64>::min();
    juce::int64 value = 0;

    for (; t.isDigit(); ++t)
    {
        const auto digit = static_cast<juce::int64> (*t - '0');

        // value is kept negative: value * 10 - digit would go below lowest exactly when value is
        // under (lowest + digit) / 10, a division that rounds towards zero. On overflow the value
        // stays at lowest and the remaining digits are ignored.
        if (value < (lowest + digit) / 10)
        {
            value = lowest;
            break;
        }

        value = value * 10 - digit;
    }

    if (negative)
        return value;

    // A positive text that reached lowest is one beyond the largest value, so it clamps to max:
    // "9223372036854775808" gives max, and the same with "-" gives lowest.
    return value == lowest ? std::numeric_limits<juce::int64>::max() : -value;
}

int parseDecimalInt (const juce::String& text) noexcept
{
    return static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max(),
                                                        parseDecimalInt64 (text)));
}

juce::int64 addSaturating (juce::int64 a, juce::int64 b) noexcept
{
    jassert (b >= 0);
    // Example: a = max - 1 and b = 5 give max instead of wrapping to a negative value.
    return a > std::numeric_limits<juce::int64>::max() - b ? std::numeric_limits<juce::int64>::max() : a + b;
}

bool isAllowedUpdateAddress (const juce::String& address)
{
    const auto schemeEnd = address.indexOf ("://");

    // No "://" (-1) or an empty scheme (0) rejects the address.
    if (schemeEnd <= 0)
        return false;

    const auto scheme = address.substring (0, schemeEnd);

    if (scheme.equalsIgnoreCase ("https"))
        return true;

    if (! scheme.equalsIgnoreCase ("http"))
        return false;

    const auto rest = address.substring (schemeEnd + 3);
    const auto authorityEnd = rest.indexOfAnyOf ("/?#");
    const auto authority = authorityEnd < 0 ? rest : rest.substring (0, authorityEnd);

    // Credentials or odd separators would let the text before them look like the host.
    if (authority.containsAnyOf ("@\\ \t\r\n"))
        return false;

    // A bracketed IPv6 host keeps its brackets: "[::1]:8080" gives host "[::1]" and port ":8080",
    // and "[::1]x" leaves port "x", which fails below.
    const auto host = authority.startsWithChar ('[') ? authority.upToFirstOccurrenceOf ("]", true, false)
                                                     : authority.upToFirstOccurrenceOf (":", false, false);
    const auto port = authority.substring (host.length());

    if (port.isNotEmpty() && ! (port.startsWithChar (':') && port.substring (1).containsOnly ("0123456789")))
        return false;

    return isLoopbackHost (host);
}

//==============================================================================
UpdateChecker::UpdateChecker (PluginProcessor& owner)
    : juce::Thread ("Web Updater"),
      processor (owner),
      currentVersion (parseVersionString (owner.getVersionString (false)))
{
}

UpdateChecker::~UpdateChecker()
{
    // A request waiting for the network would hold up whoever closes the editor.
    signalThreadShouldExit();

    {
        // The lock pairs with the one in fetchOnce: either the worker has already registered its
        // stream and it is cancelled here, or it takes the lock later, sees the exit flag set
        // above and never connects.
        const juce::ScopedLock sl (streamLock);

        if (activeStream != nullptr)
            activeStream->cancel();
    }

    stopThread (15000);
    masterReference.clear();
    // Drops a result posted by the last run, so that handleAsyncUpdate is not called after
    // destruction.
    cancelPendingUpdate();
}

void UpdateChecker::addListener (Listener* listener)
{
    listeners.add (listener);
}

void UpdateChecker::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

bool UpdateChecker::isUpdateAvailable() const noexcept
{
    // Before any answer latestVersion holds 0.0.0, which is not above any installed release.
    return currentVersion < latestVersion;
}

juce::String UpdateChecker::getUserAgent() const
{
    return processor.getName() + "/" + processor.getVersionString (true) + "-" + hostType.getHostDescription()
         + " (" + getOperatingSystemName() + ")";
}

UpdateChecker::VersionAnswer UpdateChecker::parseVersionAnswer (const juce::String& body)
{
    juce::StringArray tokens;
    // A body such as "winVersion:1.4.0;winReleaseDate:123" splits at each ';' outside double
    // quotes. Keys match case-insensitively, and a later token with the same key replaces the
    // earlier one.
    tokens.addTokens (body, ";", "\"");

    juce::StringPairArray values (true);

    for (const auto& token : tokens)
        values.set (token.upToFirstOccurrenceOf (":", false, false), token.fromFirstOccurrenceOf (":", false, false));

    const auto& keys = values.getAllKeys();
    const auto valueOf = [&] (const char* key, const char* fallback)
    {
        return keys.contains (key, true) ? values[key] : juce::String (fallback);
    };

    return { parseVersionString (valueOf ("winVersion", "0.0.0")), parseDecimalInt64 (valueOf ("winReleaseDate", "0")) };
}

//==============================================================================
void UpdateChecker::run()
{
    if (changeLogMode.load())
    {
        getChangeLog();
    }
    else
    {
        for (int i = 0; i < versionWaitSteps; ++i)
        {
            if (threadShouldExit())
                return;

            wait (versionWaitStepMs);
        }

        downloadVersionInfos();
        // A failed request leaves latestVersion as it was, so this repeats the last known answer.
        newVersionAvailable = isUpdateAvailable();
    }

    // A stopping thread posts nothing, so listeners are not called while the checker is being
    // destroyed.
    if (threadShouldExit())
        return;

    triggerAsyncUpdate();
}

void UpdateChecker::handleAsyncUpdate()
{
    if (changeLogMode.load())
    {
        // Resets the mode, so the next run is a version check unless the owner sets it again.
        changeLogMode.store (false);
        // The listeners get copies, which a new run started by one of them cannot change while the
        // others are still being called.
        const auto text = changeLog;
        listeners.call ([&text] (Listener& l) { l.changeLogReceived (text); });
        return;
    }

    const auto available = newVersionAvailable;
    const auto date = releaseDate;
    listeners.call ([available, date] (Listener& l) { l.versionCheckFinished (available, date); });
}

void UpdateChecker::downloadVersionInfos()
{
    if (threadShouldExit())
        return;

    if (const auto body = fetch (baseUrl.getChildURL ("lastVersion.php"), maxVersionAnswerBytes))
    {
        const auto answer = parseVersionAnswer (*body);
        latestVersion = answer.version;
        releaseDate = answer.releaseDate;
    }
}

void UpdateChecker::getChangeLog()
{
    if (threadShouldExit())
        return;

    if (const auto body = fetch (baseUrl.getChildURL ("changeLogWin.php"), maxChangeLogBytes))
        changeLog = body->contains (notFoundPageText) ? juce::String() : *body;
}

std::optional<juce::String> UpdateChecker::fetch (const juce::URL& url, int maxBytes)
{
    // Redirects are followed here rather than by the network library, so that each address is
    // checked before it is requested.
    auto current = url;

    // One request and up to maxRedirects redirects, six requests in all; one more hop returns no
    // answer.
    for (int redirects = 0; redirects <= maxRedirects; ++redirects)
    {
        if (threadShouldExit() || ! isAllowedUpdateAddress (current.toString (true)))
            return {};

        juce::String redirectTarget;

        if (auto body = fetchOnce (current, maxBytes, redirectTarget))
            return body;

        if (redirectTarget.isEmpty())
            return {};

        current = juce::URL (redirectTarget);
    }

    return {};
}

std::optional<juce::String> UpdateChecker::fetchOnce (const juce::URL& url, int maxBytes, juce::String& redirectTarget)
{
    juce::WebInputStream stream (url, false);
    stream.withExtraHeaders ("User-Agent: " + getUserAgent() + "\r\n")
        .withConnectionTimeout (connectionTimeoutMs)
        .withNumRedirectsToFollow (0);

    {
        const juce::ScopedLock sl (streamLock);

        // Tested inside the lock, so a destructor that has already looked for a stream cannot miss
        // this one.
        if (threadShouldExit())
            return {};

        activeStream = &stream;
    }

    // Declared after the stream, so it runs first and the pointer is cleared before the stream it
    // points to is destroyed.
    const juce::ScopeGuard clearActiveStream { [this]
    {
        const juce::ScopedLock sl (streamLock);
        activeStream = nullptr;
    } };

    RequestProgress progress (*this);

    if (! stream.connect (&progress) || stream.isError() || threadShouldExit())
        return {};

    const auto status = stream.getStatusCode();

    if (isRedirectStatus (status))
    {
        redirectTarget = resolveRedirect (url, stream.getResponseHeaders()["Location"].trim());
        return {};
    }

    // A declared length above the cap fails at once; a length the server does not declare is
    // limited by the read loop.
    if (! isSuccessStatus (status) || stream.getTotalLength() > maxBytes)
        return {};

    juce::MemoryOutputStream body;
    juce::HeapBlock<char> buffer (readChunkBytes);

    while (! stream.isExhausted() && ! threadShouldExit())
    {
        const auto numRead = stream.read (buffer.get(), readChunkBytes);

        if (numRead <= 0)
            break;

        // An answer that grows past the cap fails as a whole instead of being cut short.
        if (body.getDataSize() + static_cast<size_t> (numRead) > static_cast<size_t> (maxBytes))
            return {};

        body.write (buffer.get(), static_cast<size_t> (numRead));
    }

    // A body cut short by a broken connection or a time-out is no answer.
    if (stream.isError() || threadShouldExit())
        return {};

    return juce::String::createStringFromData (body.getData(), static_cast<int> (body.getDataSize()));
}

} // namespace mk::sharedKit
