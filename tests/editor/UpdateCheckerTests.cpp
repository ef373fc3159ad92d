/*
 * Tests the update checker in two layers. Parsing and policy functions are called directly:
 * version texts and their order, the service's key-value answer, saturating decimal parsing, and
 * which addresses may be requested. Whole runs go against a local TestHttpServer: a run starts the
 * checker's thread in version or change-log mode and pumps messages until its listener reports.
 * The test then inspects both the reports and the requests the server recorded. Proxy variables
 * are overridden for every run so each request goes to the local server.
 */
#include "TestHttpServer.h"

#include "../processor/TestProcessor.h"

#include <sharedKit/editor/UpdateChecker.h>

#include <gtest/gtest.h>

#include <limits>

namespace mk::test
{

using sharedKit::UpdateChecker;
using sharedKit::VersionInfo;

namespace
{
constexpr auto int64Max = std::numeric_limits<juce::int64>::max();
constexpr auto int64Min = std::numeric_limits<juce::int64>::min();

// What the test product (name "Pavo", version 1.2.0) sends from a test program, which no host
// detection recognises, on a system outside the table of named ones.
constexpr auto expectedUserAgent = "Pavo/1.2.0-Unknown (Unknown OS)";

// Writes every field, including the beta number of a release, so comparing two descriptions
// compares whole versions and a failure shows both.
juce::String describe (const VersionInfo& v)
{
    return juce::String (v.major) + "." + juce::String (v.minor) + "." + juce::String (v.patch)
         + (v.isBeta ? " beta " : " release ") + juce::String (v.betaNumber);
}

struct Recorder : public UpdateChecker::Listener
{
    // Each callback is stored in arrival order; a version check fills versionReports and a
    // change-log run fills changeLogs.
    void versionCheckFinished (bool available, juce::int64 date) override { versionReports.push_back ({ available, date }); }
    void changeLogReceived (const juce::String& text) override { changeLogs.push_back (text); }

    // Counts both kinds, so waiting for any report works in either mode.
    size_t numReports() const { return versionReports.size() + changeLogs.size(); }

    std::vector<std::pair<bool, juce::int64>> versionReports;
    std::vector<juce::String> changeLogs;
};

/** The test product's checker pointed at a local server, with the proxy settings of the
    environment out of the way so that every request stays on this machine.
*/
struct CheckerFixture
{
    explicit CheckerFixture (const juce::String& baseAddress)
    {
        // The base address names the folder and the checker appends the file name, e.g.
        // .../releaseNotes/test gives /releaseNotes/test/lastVersion.php.
        checker.baseUrl = juce::URL (baseAddress);
        checker.addListener (&recorder);
    }

    ~CheckerFixture() { checker.removeListener (&recorder); }

    /** Runs one request and waits for its report; false when none came. */
    bool run (bool changeLogMode)
    {
        // Counts from the total before this run, so one fixture can run several times and each run
        // waits for its own report.
        const auto before = recorder.numReports();
        checker.changeLogMode = changeLogMode;
        checker.startThread();
        // Gives up after 20 seconds and returns false, so callers can fail with ASSERT_TRUE.
        return pumpMessagesUntil ([&] { return recorder.numReports() > before; }, 20000);
    }

    // Declared first, so the variables are set before the checker exists and restored only after
    // it is destroyed.
    ScopedEnvironmentVariable noProxy { "no_proxy", "*" };
    ScopedEnvironmentVariable noProxyUpper { "NO_PROXY", "*" };
    TestProcessor processor;
    Recorder recorder;
    // Declared last, so it is destroyed first, after the destructor body has removed the recorder.
    UpdateChecker checker { processor };
};

TestHttpServer::Response answer (int status, const juce::String& body)
{
    TestHttpServer::Response response;
    response.status = status;
    response.body = body;
    return response;
}

juce::String repeated (const juce::String& text, int totalLength)
{
    // Repeats the text once more than fits and cuts to the exact length: "ab" to 5 gives 3 copies,
    // "ababab", cut to "ababa".
    return juce::String::repeatedString (text, totalLength / text.length() + 1).substring (0, totalLength);
}
} // namespace

//==============================================================================
TEST (UpdateChecker, ParsesVersionTextsAndOrdersThemByFieldsThenBetaRank)
{
    struct Case
    {
        const char* text;
        int major, minor, patch;
        bool isBeta;
        int betaNumber;
    };

    // Releases parse with beta number 99 here, and a beta without a number gives 0. A field too
    // large for an int saturates rather than wrapping.
    const Case cases[] = {
        { "1.2.0", 1, 2, 0, false, 99 },
        { "1.3.0 beta 2", 1, 3, 0, true, 2 },
        { "1.3.0beta2", 1, 3, 0, true, 2 },
        { "2", 2, 0, 0, false, 99 },
        { "1.2.10", 1, 2, 10, false, 99 },
        { "10.20.30 beta 120", 10, 20, 30, true, 120 },
        { "  1.3.0  ", 1, 3, 0, false, 99 },
        { "1.3.0 beta", 1, 3, 0, true, 0 },
        { "1.3.0 Beta 2", 1, 3, 0, false, 99 }, // "beta" is case-sensitive
        { "", 0, 0, 0, false, 99 },
        { "x.y.z", 0, 0, 0, false, 99 },
        { "99999999999.1.0", std::numeric_limits<int>::max(), 1, 0, false, 99 },
    };

    for (const auto& c : cases)
    {
        const auto v = sharedKit::parseVersionString (c.text);
        EXPECT_EQ (describe (v), describe ({ c.major, c.minor, c.patch, c.betaNumber, c.isBeta })) << "\"" << c.text << "\"";
    }

    // Ascending: a beta follows the release before it and precedes its own release, whatever its
    // number; every field compares as a number, not as a digit of one.
    const char* ascending[] = { "0.0.0", "1.2.0", "1.2.9", "1.2.10", "1.3.0 beta 1", "1.3.0 beta 2",
                                "1.3.0 beta 99", "1.3.0 beta 120", "1.3.0", "1.10.0", "2", "10.0.0" };

    // Every ordered pair is checked, each version against itself too, so a < b must hold exactly
    // when a comes earlier in the list. "1.3.0 beta 120" before "1.3.0" shows that a release does
    // not rank by its beta number alone.
    for (size_t i = 0; i < std::size (ascending); ++i)
    {
        for (size_t j = 0; j < std::size (ascending); ++j)
        {
            const auto a = sharedKit::parseVersionString (ascending[i]);
            const auto b = sharedKit::parseVersionString (ascending[j]);
            EXPECT_EQ (a < b, i < j) << ascending[i] << " < " << ascending[j];
        }
    }

    // The two spellings of one beta compare as neither less, so they are equal under this
    // ordering.
    const auto same = sharedKit::parseVersionString ("1.3.0 beta 2");
    const auto sameWritten = sharedKit::parseVersionString ("1.3.0beta2");
    EXPECT_FALSE (same < sameWritten);
    EXPECT_FALSE (sameWritten < same);
}

TEST (UpdateChecker, ReadsTheServicesAnswer)
{
    struct Case
    {
        const char* body;
        const char* expectedVersion;
        juce::int64 expectedDate;
    };

    const Case cases[] = {
        { "winVersion:1.3.0;winReleaseDate:1700000000000", "1.3.0", 1700000000000 },
        { "WINVERSION:1.3.0;WinReleaseDate:5", "1.3.0", 5 },                     // keys in any case
        { "winVersion: 1.3.0 ; winReleaseDate: 42", "1.3.0", 0 },                 // " winReleaseDate" is another key
        { "winVersion :1.3.0", "0.0.0", 0 },                                      // nor is "winVersion "
        { "winVersion:1.1.0;winVersion:1.4.0", "1.4.0", 0 },                      // the later duplicate wins
        { "note:\"a;winVersion:9.0.0\";winVersion:1.3.0", "1.3.0", 0 },           // quotes keep a ";"
        { "winReleaseDate:1700000000000", "0.0.0", 1700000000000 },               // no version: never newer
        { "winVersion:1.3.0;winReleaseDate:soon", "1.3.0", 0 },                   // non-numeric date
        { "winVersion:1.3.0;winReleaseDate:99999999999999999999999", "1.3.0", int64Max },
        { "winVersion:1.3.0 beta 3;macVersion:2.0.0;", "1.3.0 beta 3", 0 },       // other keys ignored
        { "winVersion:1.3.0\r\n", "1.3.0", 0 },
        { "winVersion", "0.0.0", 0 },
        { "", "0.0.0", 0 },
    };

    for (const auto& c : cases)
    {
        // The expected version goes through the same parser, so an expected "0.0.0" is what an
        // answer without a usable version key yields.
        const auto result = UpdateChecker::parseVersionAnswer (c.body);
        EXPECT_EQ (describe (result.version), describe (sharedKit::parseVersionString (c.expectedVersion))) << c.body;
        EXPECT_EQ (result.releaseDate, c.expectedDate) << c.body;
    }
}

TEST (UpdateChecker, DecimalTextsNeverOverflow)
{
    // Leading spaces are skipped, one sign is read, and reading stops at the first non-digit, so
    // "1e5" gives 1. Values beyond the range clamp to its limits.
    const std::pair<const char*, juce::int64> cases[] = {
        { "", 0 },
        { "abc", 0 },
        { "42", 42 },
        { "  -17x", -17 },
        { "+5", 5 },
        { "1e5", 1 },
        { "9223372036854775807", int64Max },
        { "9223372036854775808", int64Max },
        { "99999999999999999999999999", int64Max },
        { "-9223372036854775808", int64Min },
        { "-99999999999999999999", int64Min },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (sharedKit::parseDecimalInt64 (text), expected) << "\"" << text << "\"";

    // The int version clamps the same way at the int limits.
    EXPECT_EQ (sharedKit::parseDecimalInt ("3000000000"), std::numeric_limits<int>::max());
    EXPECT_EQ (sharedKit::parseDecimalInt ("-3000000000"), std::numeric_limits<int>::min());

    EXPECT_EQ (sharedKit::addSaturating (1, 2), 3);
    // Addition clamps at the top, while a sum that fits is exact, even one starting from the
    // minimum.
    EXPECT_EQ (sharedKit::addSaturating (int64Max - 5, 86400000), int64Max);
    EXPECT_EQ (sharedKit::addSaturating (int64Min, 86400000), int64Min + 86400000);
}

TEST (UpdateChecker, RequestsOnlySecureAddressesOrThisMachine)
{
    // HTTPS is allowed to any host, with the scheme in any case; plain HTTP only when the host is
    // 127.x.y.z, localhost or [::1]. Rejected are a host that merely begins with a loopback text,
    // user-info before the real host, a host written as one decimal number, an octet above 255, a
    // non-numeric port, other schemes, a missing scheme and empty text.
    const std::pair<const char*, bool> cases[] = {
        { "https://www.morvek.com/releaseNotes/pavo/lastVersion.php", true },
        { "HTTPS://www.morvek.com/releaseNotes", true },
        { "http://127.0.0.1:8080/releaseNotes", true },
        { "http://127.1.2.3/x", true },
        { "http://localhost:99/", true },
        { "http://[::1]:8080/x", true },
        { "http://127.0.0.1", true },
        { "http://www.morvek.com/releaseNotes", false },
        { "http://127.0.0.1@evil.example/", false },
        { "http://127.0.0.1:80@evil.example/", false },
        { "http://127.0.0.1.evil.example/", false },
        { "http://2130706433/", false },
        { "http://127.0.0.256/", false },
        { "http://127.0.0.1:abc/", false },
        { "ftp://127.0.0.1/", false },
        { "file:///etc/passwd", false },
        { "127.0.0.1/releaseNotes", false },
        { "", false },
    };

    for (const auto& [address, allowed] : cases)
        EXPECT_EQ (sharedKit::isAllowedUpdateAddress (address), allowed) << address;
}

//==============================================================================
TEST (UpdateChecker, VersionCheckReportsOnlyWellFormedSuccessfulAnswers)
{
    struct Case
    {
        const char* name;
        TestHttpServer::Response response;
        bool expectedAvailable;
        juce::int64 expectedDate;
    };

    // The same kind of oversized body as the huge-body case, but with no Content-Length, so its
    // size shows only in the bytes received.
    auto unsized = answer (200, "winVersion:9.0.0;" + repeated ("x", UpdateChecker::maxVersionAnswerBytes + 1));
    unsized.sendLength = false;

    // A date is reported even when nothing newer is out, as in the same-release case; failed or
    // rejected answers report 0.
    const Case cases[] = {
        { "newer release", answer (200, "winVersion:1.3.0;winReleaseDate:1700000000000"), true, 1700000000000 },
        { "same release", answer (200, "winVersion:1.2.0;winReleaseDate:5"), false, 5 },
        { "beta of the next version", answer (200, "winVersion:1.3.0 beta 1"), true, 0 },
        { "two-digit patch", answer (200, "winVersion:1.2.10"), true, 0 },
        { "not found", answer (404, "winVersion:9.0.0;winReleaseDate:5"), false, 0 },
        { "server error", answer (500, "winVersion:9.0.0;winReleaseDate:5"), false, 0 },
        { "huge body", answer (200, "winVersion:9.0.0;" + repeated ("x", UpdateChecker::maxVersionAnswerBytes)), false, 0 },
        { "huge body of unannounced length", unsized, false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh server and checker for each case, so each must see exactly one request.
        TestHttpServer server ([&c] (const TestHttpServer::Request&) { return c.response; });
        CheckerFixture fixture (server.getAddress() + "/releaseNotes/test");

        ASSERT_TRUE (fixture.run (false));
        ASSERT_EQ (fixture.recorder.versionReports.size(), 1u);
        EXPECT_EQ (fixture.recorder.versionReports[0].first, c.expectedAvailable);
        EXPECT_EQ (fixture.recorder.versionReports[0].second, c.expectedDate);
        EXPECT_EQ (fixture.checker.isUpdateAvailable(), c.expectedAvailable);

        const auto requests = server.getRequests();
        ASSERT_EQ (requests.size(), 1u);
        EXPECT_EQ (requests[0].method, "GET");
        // For a version check the checker appends lastVersion.php to the base address.
        EXPECT_EQ (requests[0].path, "/releaseNotes/test/lastVersion.php");
        EXPECT_EQ (requests[0].headers["User-Agent"], expectedUserAgent);
    }
}

TEST (UpdateChecker, ChangeLogIsThePlainBodyOfASuccessfulAnswer)
{
    struct Case
    {
        const char* name;
        TestHttpServer::Response response;
        juce::String expectedText;
    };

    const auto accented = juce::String (juce::CharPointer_UTF8 ("Überarbeitete Anzeige – schneller ✓\n<b>not markup</b>"));
    // Exactly maxChangeLogBytes ASCII characters, so as many bytes; one more character gives the
    // huge-body case.
    const auto largest = repeated ("change log line\n", UpdateChecker::maxChangeLogBytes);

    // A failed run still reports, with an empty text. Markup inside a plain change log is kept,
    // while a whole HTML page sent with status 200 is rejected.
    const Case cases[] = {
        { "plain text", answer (200, "Faster start.\nFixed the ruler."), "Faster start.\nFixed the ruler." },
        { "UTF-8 and markup kept as text", answer (200, accented), accented },
        { "largest accepted body", answer (200, largest), largest },
        { "the site's not-found page", answer (200, "<html>Sorry, the page you're looking for is not available.</html>"), {} },
        { "not found", answer (404, "Faster start."), {} },
        { "server error", answer (500, "Faster start."), {} },
        { "huge body", answer (200, largest + "x"), {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestHttpServer server ([&c] (const TestHttpServer::Request&) { return c.response; });
        CheckerFixture fixture (server.getAddress() + "/releaseNotes/test");

        ASSERT_TRUE (fixture.run (true));
        ASSERT_EQ (fixture.recorder.changeLogs.size(), 1u);
        // Compared with == so that a failure prints only the text's length, not the text.
        EXPECT_TRUE (fixture.recorder.changeLogs[0] == c.expectedText) << fixture.recorder.changeLogs[0].length() << " characters";
        EXPECT_TRUE (fixture.recorder.versionReports.empty());
        // Change-log mode applies to one run only; the checker clears the flag afterwards.
        EXPECT_FALSE (fixture.checker.changeLogMode.load()) << "the next run is a version check again";

        const auto requests = server.getRequests();
        ASSERT_EQ (requests.size(), 1u);
        EXPECT_EQ (requests[0].path, "/releaseNotes/test/changeLogWin.php");
        EXPECT_EQ (requests[0].headers["User-Agent"], expectedUserAgent);
    }
}

TEST (UpdateChecker, FollowsRedirectsOnlyToAllowedAddresses)
{
    struct Case
    {
        const char* name;
        juce::String location; // "PORT" stands for the server's port
        int expectedRequests;
        bool expectedAvailable;
    };

    // Targets that may not be requested are not followed, leaving one request and no update. A
    // Location pointing back to the same path forms a loop, followed maxRedirects times before the
    // run fails.
    const Case cases[] = {
        { "path on the same site", "/releaseNotes/moved/lastVersion.php", 2, true },
        { "absolute address on this machine", "http://127.0.0.1:PORT/moved", 2, true },
        { "plain HTTP elsewhere", "http://2130706433:PORT/moved", 1, false },
        { "another protocol", "ftp://127.0.0.1:PORT/moved", 1, false },
        { "a redirect loop", "/releaseNotes/test/lastVersion.php", 1 + UpdateChecker::maxRedirects, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A copy the handler can call replace on, captured by reference along with port.
        const juce::String location = c.location;
        // Atomic because the handler reads it on the server thread, while the test sets it only
        // after the server has started.
        std::atomic<int> port { 0 };

        TestHttpServer server ([&] (const TestHttpServer::Request& request)
        {
            // Only the original path redirects; any other path answers with a newer version, so a
            // followed redirect shows up as a second request and an available update.
            if (request.path != "/releaseNotes/test/lastVersion.php")
                return answer (200, "winVersion:1.3.0");

            auto response = answer (302, {});
            response.headers.set ("Location", location.replace ("PORT", juce::String (port.load())));
            return response;
        });

        port = server.getPort();
        CheckerFixture fixture (server.getAddress() + "/releaseNotes/test");

        ASSERT_TRUE (fixture.run (false));
        EXPECT_EQ (server.getNumRequests(), c.expectedRequests);
        ASSERT_EQ (fixture.recorder.versionReports.size(), 1u);
        EXPECT_EQ (fixture.recorder.versionReports[0].first, c.expectedAvailable);
    }
}

TEST (UpdateChecker, UnreachableOrRefusedServicesCountAsFailedRequests)
{
    // A server that is gone refuses the connection.
    {
        auto server = std::make_unique<TestHttpServer> ([] (const TestHttpServer::Request&) { return answer (200, "winVersion:9.0.0"); });
        const auto address = server->getAddress();
        // Destroying the server closes its port, so the address now refuses connections.
        server.reset();

        CheckerFixture fixture (address + "/releaseNotes/test");
        ASSERT_TRUE (fixture.run (false));
        // Each mode fails in its own way: the version check reports (false, 0) and the change-log
        // run an empty text.
        EXPECT_EQ (fixture.recorder.versionReports[0], std::make_pair (false, juce::int64 { 0 }));
        ASSERT_TRUE (fixture.run (true));
        EXPECT_TRUE (fixture.recorder.changeLogs[0].isEmpty());
    }

    // A server that accepts but does not answer in time.
    {
        // The answer is delayed far beyond the one-second timeout; when the block ends, the
        // server's stop cuts the delay short.
        TestHttpServer server ([] (const TestHttpServer::Request&)
        {
            auto response = answer (200, "winVersion:9.0.0");
            response.delayMs = 10000;
            return response;
        });

        CheckerFixture fixture (server.getAddress() + "/releaseNotes/test");
        fixture.checker.connectionTimeoutMs = 1000;
        ASSERT_TRUE (fixture.run (false));
        EXPECT_EQ (fixture.recorder.versionReports[0], std::make_pair (false, juce::int64 { 0 }));
    }

    // An address that may not be requested at all: plain HTTP to another machine's name for it.
    {
        TestHttpServer server ([] (const TestHttpServer::Request&) { return answer (200, "winVersion:9.0.0"); });
        CheckerFixture fixture ("http://2130706433:" + juce::String (server.getPort()) + "/releaseNotes/test");
        ASSERT_TRUE (fixture.run (false));
        EXPECT_EQ (fixture.recorder.versionReports[0].first, false);
        // No request reaches the server, although it listens on that port: the address is turned
        // down before any connection.
        EXPECT_EQ (server.getNumRequests(), 0);
    }
}

TEST (UpdateChecker, DestroyingTheCheckerCancelsARequestThatWaitsForTheNetwork)
{
    TestHttpServer server ([] (const TestHttpServer::Request&)
    {
        auto response = answer (200, "winVersion:9.0.0");
        response.delayMs = 60000;
        return response;
    });

    Recorder recorder;
    TestProcessor processor;
    ScopedEnvironmentVariable noProxy { "no_proxy", "*" };
    // Built by hand instead of with CheckerFixture, so the test decides when the checker is
    // destroyed.
    auto checker = std::make_unique<UpdateChecker> (processor);
    checker->baseUrl = juce::URL (server.getAddress() + "/releaseNotes/test");
    checker->connectionTimeoutMs = 30000;
    checker->addListener (&recorder);
    checker->startThread();

    // The server records a request before its handler waits, so this returns once the checker is
    // blocked waiting for the answer.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return server.getNumRequests() == 1; }, 10000));

    // The request would wait for half a minute; the stop timeout is fifteen seconds.
    const auto start = juce::Time::getMillisecondCounter();
    // Destruction must cancel the pending request instead of waiting out either timeout.
    checker.reset();
    const auto elapsed = juce::Time::getMillisecondCounter() - start;
    EXPECT_LT (elapsed, 5000u);

    // Gives any late callback time to arrive through the message loop before the reports are
    // counted.
    pumpMessages (200);
    EXPECT_EQ (recorder.numReports(), 0u) << "a run stopped by its owner reports nothing";
}

} // namespace mk::test
