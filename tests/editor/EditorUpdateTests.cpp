/*
 * Exercises the editor's update check against a local HTTP server that stands in for the
 * release-notes site. EditorUpdateFixture points the processor at that server, clears the three
 * update settings, and answers each request by path from two canned responses that tests set under
 * a lock. Each test opens the editor, pumps the message loop until lastVersionCheck changes, and
 * then checks the requested paths, the stored settings and whether the change-log overlay is
 * visible. The cases pin down when the change log is fetched, how often the check runs, and what
 * happens when the editor closes mid-request.
 */
#include "TestHttpServer.h"

#include "../processor/TestProcessor.h"

#include <gtest/gtest.h>

namespace mk::test
{

using sharedKit::PluginGlobalSettings;

namespace
{
// Milliseconds, the unit of juce::Time::currentTimeMillis, so case times compare directly with the
// times the editor writes into the settings.
constexpr juce::int64 hourMs = 60 * 60 * 1000;
constexpr juce::int64 dayMs = 24 * hourMs;
// The only two paths answered from the fixture's responses; any other path gets 404, and tests
// compare the order of requests against these.
constexpr auto versionPath = "/releaseNotes/test/lastVersion.php";
constexpr auto changeLogPath = "/releaseNotes/test/changeLogWin.php";
// The body served as the change log; the first test expects the overlay's text editor to hold
// exactly this text.
constexpr auto changeLogText = "Version 1.3.0\n- faster start\n- clearer ruler";

juce::int64 now()
{
    return juce::Time::currentTimeMillis();
}

/** The test product's editor, opened as a host opens it, with its update checks going to a local
    server whose answers the test sets.
*/
struct EditorUpdateFixture
{
    EditorUpdateFixture()
    {
        // Requests built from this prefix reach the two paths above, so every update request lands
        // on the local server.
        processor.releaseNotesUrl = server.getAddress() + "/releaseNotes/test";
        processor.updateConnectionTimeoutMs = 2000;

        // Clearing these keys means a case sees only the settings it writes itself, not values
        // left behind by an earlier fixture.
        for (const auto* key : { "lastVersionCheck", "lastChangeLogTime", "checkForUpdates" })
            settings.getSettings().removeProperty (key, nullptr);
    }

    ~EditorUpdateFixture()
    {
        // The editor is released while the server is still answering; only then does the server
        // stop.
        editor.reset();
        server.stop();
    }

    void setSetting (const juce::Identifier& key, const juce::String& value)
    {
        settings.getSettings().setProperty (key, value, nullptr);
    }

    juce::String getSetting (const juce::Identifier& key) const
    {
        // A missing key reads as "<absent>", so tests can compare presence and value as one
        // string.
        return settings.getSettings().getProperty (key, "<absent>").toString();
    }

    void open()
    {
        // The dynamic_cast yields null if createEditor returns anything other than a TestEditor.
        editor.reset (dynamic_cast<TestEditor*> (processor.createEditor()));
    }

    /** Waits until the version check has recorded itself in the settings. */
    bool waitForVersionCheck()
    {
        // Compares against the value at call time, so it works whether or not the case preset the
        // key; returns false if nothing changes within 15 s.
        const auto before = getSetting (PluginGlobalSettings::lastVersionCheck);
        return pumpMessagesUntil ([&] { return getSetting (PluginGlobalSettings::lastVersionCheck) != before; }, 15000);
    }

    TestHttpServer::Response answerFor (const TestHttpServer::Request& request)
    {
        // The same lock as the setters, so a response is never read while a test is half way
        // through changing it.
        const juce::ScopedLock sl (answerLock);
        TestHttpServer::Response response;

        if (request.path == versionPath)
            response = versionAnswer;
        else if (request.path == changeLogPath)
            response = changeLogAnswer;
        else
            response.status = 404;

        return response;
    }

    void setVersionAnswer (int status, const juce::String& body)
    {
        const juce::ScopedLock sl (answerLock);
        versionAnswer.status = status;
        versionAnswer.body = body;
    }

    void setChangeLogAnswer (int status, const juce::String& body)
    {
        const juce::ScopedLock sl (answerLock);
        changeLogAnswer.status = status;
        changeLogAnswer.body = body;
    }

    // Paths are returned in the order the server recorded them, so tests check both which files
    // were fetched and in what order.
    std::vector<juce::String> getRequestedPaths() const
    {
        std::vector<juce::String> paths;

        for (const auto& request : server.getRequests())
            paths.push_back (request.path);

        return paths;
    }

    // Both spellings of no_proxy are set to "*" so the HTTP client connects straight to the local
    // server and ignores any proxy in the environment; both are restored when the fixture ends.
    ScopedEnvironmentVariable noProxy { "no_proxy", "*" };
    ScopedEnvironmentVariable noProxyUpper { "NO_PROXY", "*" };
    juce::CriticalSection answerLock;
    TestHttpServer::Response versionAnswer, changeLogAnswer;
    // Declared after answerLock and the two responses, so they exist before the handler can call
    // answerFor, and they are destroyed after the server.
    TestHttpServer server { [this] (const TestHttpServer::Request& r) { return answerFor (r); } };
    PluginGlobalSettings settings;
    // Constructed after server, because the constructor body reads server.getAddress() into
    // releaseNotesUrl.
    TestProcessor processor;
    std::unique_ptr<TestEditor> editor;
};
} // namespace

// The cases give these rules. A release dated within a day shows the change log even if it was
// seen an hour ago. With no date, or an older date, the log is fetched only if it has never been
// seen or was last seen more than a week ago. A date of the largest int64 counts as fresh. A
// version that is not newer, or a failed version request, fetches nothing.
TEST (EditorUpdates, NewVersionFetchesTheChangeLogWhenFreshOrNotSeenForAWeek)
{
    struct Case
    {
        const char* name;
        juce::String versionBody;
        std::optional<juce::int64> lastChangeLogTime;
        bool expectChangeLog;
    };

    const auto t = now();
    // Appends a release date in milliseconds; for example, at (t - hourMs) gives
    // "winVersion:1.3.0;winReleaseDate:" followed by that number.
    const auto at = [] (juce::int64 time) { return ";winReleaseDate:" + juce::String (time); };

    const Case cases[] = {
        { "released an hour ago, change log seen an hour ago", "winVersion:1.3.0" + at (t - hourMs), t - hourMs, true },
        { "released two days ago, change log seen an hour ago", "winVersion:1.3.0" + at (t - 2 * dayMs), t - hourMs, false },
        { "no release date, change log seen three days ago", "winVersion:1.3.0", t - 3 * dayMs, false },
        { "no release date, change log seen eight days ago", "winVersion:1.3.0", t - 8 * dayMs, true },
        { "no release date, change log never seen", "winVersion:1.3.0", std::nullopt, true },
        { "release date at the end of time", "winVersion:1.3.0;winReleaseDate:9223372036854775807", t - hourMs, true },
        { "no newer version", "winVersion:1.2.0" + at (t - hourMs), std::nullopt, false },
        { "version request fails", {}, std::nullopt, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorUpdateFixture fixture;
        // An empty body stands for a failing version request and is served as a 404.
        fixture.setVersionAnswer (c.versionBody.isEmpty() ? 404 : 200, c.versionBody);
        fixture.setChangeLogAnswer (200, changeLogText);

        // The value lastChangeLogTime must still hold when no change log is shown: "<absent>" when
        // the case sets nothing.
        const auto changeLogTimeBefore = c.lastChangeLogTime ? juce::String (*c.lastChangeLogTime) : juce::String ("<absent>");

        if (c.lastChangeLogTime)
            fixture.setSetting (PluginGlobalSettings::lastChangeLogTime, changeLogTimeBefore);

        const auto start = now();
        fixture.open();
        ASSERT_TRUE (fixture.waitForVersionCheck());

        // The check time is stored as a millisecond count and must fall between opening the editor
        // and now.
        const auto checkTime = fixture.getSetting (PluginGlobalSettings::lastVersionCheck).getLargeIntValue();
        EXPECT_GE (checkTime, start);
        EXPECT_LE (checkTime, now());

        auto& overlay = fixture.editor->getOverlay();

        if (c.expectChangeLog)
        {
            ASSERT_TRUE (pumpMessagesUntil ([&] { return overlay.isVisible(); }, 10000));
            EXPECT_EQ (fixture.getRequestedPaths(), (std::vector<juce::String> { versionPath, changeLogPath }));
            // The change-log time is recorded as the same millisecond as the version check, not as
            // a separate clock reading.
            EXPECT_EQ (fixture.getSetting (PluginGlobalSettings::lastChangeLogTime), juce::String (checkTime));

            // The test expects the overlay's fourth child to be the text display.
            auto* display = dynamic_cast<sharedKit::DisplayTextComponent*> (overlay.getChildComponent (3));
            ASSERT_NE (display, nullptr);
            EXPECT_EQ (display->getTextEditor().getText(), changeLogText);
        }
        else
        {
            // There is no event to wait for when nothing should happen, so the loop runs for a
            // fixed 500 ms before the checks.
            pumpMessages (500);
            EXPECT_FALSE (overlay.isVisible());
            EXPECT_EQ (fixture.getRequestedPaths(), (std::vector<juce::String> { versionPath }));
            EXPECT_EQ (fixture.getSetting (PluginGlobalSettings::lastChangeLogTime), changeLogTimeBefore);
        }
    }
}

// Version 2.0.0 with cleared settings always triggers a change-log fetch. A server error, a 200
// page that is not a change log, or an empty body must leave the overlay hidden, yet the attempt
// is still recorded in lastChangeLogTime.
TEST (EditorUpdates, AFailedOrEmptyChangeLogShowsNothing)
{
    const std::pair<int, const char*> cases[] = {
        { 500, changeLogText },
        { 404, changeLogText },
        { 200, "Sorry, the page you're looking for is not available." },
        { 200, "" },
    };

    for (const auto& [status, body] : cases)
    {
        SCOPED_TRACE (juce::String (status) + " " + body);
        EditorUpdateFixture fixture;
        fixture.setVersionAnswer (200, "winVersion:2.0.0");
        fixture.setChangeLogAnswer (status, body);

        fixture.open();
        ASSERT_TRUE (fixture.waitForVersionCheck());
        ASSERT_TRUE (pumpMessagesUntil ([&] { return fixture.server.getNumRequests() == 2; }, 10000));
        // The extra 300 ms gives a wrongly shown overlay time to appear before the check.
        pumpMessages (300);

        EXPECT_FALSE (fixture.editor->getOverlay().isVisible());
        EXPECT_NE (fixture.getSetting (PluginGlobalSettings::lastChangeLogTime), "<absent>") << "the request itself is recorded";
    }
}

// Only an absent setting or exactly "1" enables checking. A check runs when the last one was more
// than 24 h ago or cannot be read; the largest int64 time counts as recent. Version 1.2.0 is not
// newer, so a check makes exactly one request.
TEST (EditorUpdates, ChecksAtMostOnceADayAndOnlyWhenEnabled)
{
    struct Case
    {
        const char* name;
        const char* checkForUpdates; // null: absent
        juce::String lastVersionCheck;
        bool expectCheck;
    };

    const auto t = now();

    const Case cases[] = {
        { "never checked", nullptr, {}, true },
        { "checked 25 hours ago", nullptr, juce::String (t - 25 * hourMs), true },
        { "checked 23 hours ago", nullptr, juce::String (t - 23 * hourMs), false },
        { "unreadable time", nullptr, "yesterday", true },
        { "time at the end of the range", nullptr, "9223372036854775807", false },
        { "checking on", "1", {}, true },
        { "checking off", "0", {}, false },
        { "anything but 1 is off", "yes", {}, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorUpdateFixture fixture;
        fixture.setVersionAnswer (200, "winVersion:1.2.0");

        if (c.checkForUpdates != nullptr)
            fixture.setSetting (PluginGlobalSettings::checkForUpdates, c.checkForUpdates);

        if (c.lastVersionCheck.isNotEmpty())
            fixture.setSetting (PluginGlobalSettings::lastVersionCheck, c.lastVersionCheck);

        fixture.open();

        if (c.expectCheck)
        {
            ASSERT_TRUE (fixture.waitForVersionCheck());
            EXPECT_EQ (fixture.server.getNumRequests(), 1);
        }
        else
        {
            pumpMessages (600);
            EXPECT_EQ (fixture.server.getNumRequests(), 0);
            // A skipped check leaves lastVersionCheck exactly as the case set it.
            EXPECT_EQ (fixture.getSetting (PluginGlobalSettings::lastVersionCheck), c.lastVersionCheck.isEmpty() ? "<absent>" : c.lastVersionCheck);
        }
    }
}

// The server holds the version answer for 60 s and the timeout is 30 s, so the request is still
// pending when the editor closes; the close must return within 5 s and store no check time.
TEST (EditorUpdates, ClosingTheEditorDuringARequestReturnsPromptlyAndRecordsNothing)
{
    EditorUpdateFixture fixture;
    fixture.processor.updateConnectionTimeoutMs = 30000;
    // Written directly, without the lock, before open(), while nothing has asked the server yet.
    fixture.versionAnswer.body = "winVersion:2.0.0";
    fixture.versionAnswer.delayMs = 60000;

    fixture.open();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return fixture.server.getNumRequests() == 1; }, 10000));

    const auto start = juce::Time::getMillisecondCounter();
    fixture.editor.reset();
    // getMillisecondCounter is an unsigned 32-bit count, hence the unsigned bound.
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 5000u);

    // Gives any result posted to the message loop a chance to run before the setting is checked.
    pumpMessages (200);
    EXPECT_EQ (fixture.getSetting (PluginGlobalSettings::lastVersionCheck), "<absent>");
}

} // namespace mk::test
