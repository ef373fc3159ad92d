/*
 * Runs a minimal HTTP/1.1 server for tests on a background thread. The constructor binds a
 * listener on a port the system picks and starts the thread, whose loop accepts one connection at
 * a time and hands it to serve. serve reads up to the blank line that ends the headers, parses the
 * request line and headers, and records the request under the lock. It then asks the handler for a
 * response, optionally waits, and writes the head and body. stop wakes any such wait and ends the
 * thread, and only after that is the listening socket closed.
 */
#include "TestHttpServer.h"

#include <cerrno>

#include <sys/socket.h>

namespace mk::test
{

namespace
{
// Caps how much of a request is buffered while waiting for the end of its headers; a larger
// request is dropped unanswered. The check runs before each read, so up to one buffer more than
// this can be held.
constexpr int maxRequestBytes = 64 * 1024;
// Poll interval for both the listener and an open connection, which bounds how long the thread
// takes to notice an exit request.
constexpr int pollMs = 20;

juce::String getReasonPhrase (int status)
{
    switch (status)
    {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        // Any other code still gets a reason phrase, so the status line always has three parts.
        default:  return "Status";
    }
}

// The client may hang up before it has read everything (that is what some tests check), and a
// write to a closed connection must not raise a signal in the test process.
void sendAll (juce::StreamingSocket& connection, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);

    while (size > 0)
    {
        const auto sent = ::send (connection.getRawSocketHandle(), bytes, size, MSG_NOSIGNAL);

        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        {
            // waitUntilReady gives -1 on error and 0 on timeout; only an error ends the loop, a
            // timeout retries the send.
            if (connection.waitUntilReady (false, 1000) < 0)
                return;

            continue;
        }

        // Any other failure, or zero bytes sent, gives up silently; the connection is closed by
        // the caller either way.
        if (sent <= 0)
            return;

        bytes += sent;
        size -= static_cast<size_t> (sent);
    }
}
} // namespace

TestHttpServer::TestHttpServer (Handler h)
    : juce::Thread ("Test HTTP server"),
      handler (std::move (h))
{
    // Port 0 asks the system for a free port, which is read back once bound; on failure port stays
    // 0 and the assertion fires.
    if (listener.createListener (0, "127.0.0.1"))
        port = listener.getBoundPort();

    jassert (port > 0);
    startThread();
}

TestHttpServer::~TestHttpServer()
{
    stop();
}

juce::String TestHttpServer::getAddress() const
{
    return "http://127.0.0.1:" + juce::String (port);
}

std::vector<TestHttpServer::Request> TestHttpServer::getRequests() const
{
    // Returns a copy taken under the lock, so the caller can read it while the server thread keeps
    // appending.
    const juce::ScopedLock sl (lock);
    return requests;
}

int TestHttpServer::getNumRequests() const
{
    const juce::ScopedLock sl (lock);
    return static_cast<int> (requests.size());
}

void TestHttpServer::stop()
{
    // The order matters: the exit flag stops the accept loop and serve's read loop, the event cuts
    // short a response delay, and the listener is closed only once the thread no longer uses it.
    signalThreadShouldExit();
    stopEvent.signal();
    stopThread (5000);
    listener.close();
}

void TestHttpServer::run()
{
    while (! threadShouldExit())
    {
        // Accepting only when the listener is readable brings the loop back to threadShouldExit at
        // least every pollMs.
        if (listener.waitUntilReady (true, pollMs) != 1)
            continue;

        // The unique_ptr closes the connection as soon as serve returns, matching the Connection:
        // close header.
        if (std::unique_ptr<juce::StreamingSocket> connection { listener.waitForNextConnection() })
            serve (*connection);
    }
}

void TestHttpServer::serve (juce::StreamingSocket& connection)
{
    juce::MemoryOutputStream received;
    char buffer[4096];

    // Reads only up to the blank line after the headers; any request body is ignored.
    while (! received.toString().contains ("\r\n\r\n"))
    {
        if (threadShouldExit() || received.getDataSize() > maxRequestBytes)
            return;

        const auto ready = connection.waitUntilReady (true, pollMs);

        if (ready < 0)
            return;

        if (ready == 0)
            continue;

        const auto numRead = connection.read (buffer, sizeof (buffer), false);

        if (numRead <= 0)
            return;

        received.write (buffer, static_cast<size_t> (numRead));
    }

    // The request line splits at its first and last spaces, e.g. "GET /a/b HTTP/1.1" gives method
    // "GET" and path "/a/b". A header line without a colon becomes a key with an empty value, and
    // a repeated header keeps its last value.
    const auto lines = juce::StringArray::fromLines (received.toString().upToFirstOccurrenceOf ("\r\n\r\n", false, false));
    Request request;
    request.method = lines[0].upToFirstOccurrenceOf (" ", false, false);
    request.path = lines[0].fromFirstOccurrenceOf (" ", false, false).upToLastOccurrenceOf (" ", false, false);

    for (int i = 1; i < lines.size(); ++i)
        request.headers.set (lines[i].upToFirstOccurrenceOf (":", false, false).trim(),
                             lines[i].fromFirstOccurrenceOf (":", false, false).trim());

    {
        // Recorded before the handler runs, so a request counts even when its answer is delayed or
        // dropped on stop.
        const juce::ScopedLock sl (lock);
        requests.push_back (request);
    }

    const auto response = handler (request);

    // The event resets manually, so once stop signals it every later wait returns true at once and
    // no answer is sent.
    if (response.delayMs > 0 && stopEvent.wait (response.delayMs))
        return;

    const auto body = response.body.toStdString();
    juce::String head;
    head << "HTTP/1.1 " << response.status << " " << getReasonPhrase (response.status) << "\r\n"
         << "Content-Type: text/plain; charset=utf-8\r\n"
         << "Connection: close\r\n";

    // With sendLength false the client can find the body's end only by the connection closing.
    if (response.sendLength)
        head << "Content-Length: " << juce::String (static_cast<juce::int64> (body.size())) << "\r\n";

    // The handler's own headers, such as Location, are appended after the fixed ones.
    for (const auto& key : response.headers.getAllKeys())
        head << key << ": " << response.headers[key] << "\r\n";

    head << "\r\n";

    const auto headText = head.toStdString();
    sendAll (connection, headText.data(), headText.size());
    sendAll (connection, body.data(), body.size());
}

} // namespace mk::test
