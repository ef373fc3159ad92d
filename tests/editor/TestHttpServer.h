#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace mk::test
{

/** A tiny HTTP server on 127.0.0.1, on a free port, that answers each request with what the test
    hands it. One connection at a time, closed after each answer; nothing leaves the machine.
*/
class TestHttpServer : private juce::Thread
{
public:
    struct Request
    {
        juce::String method;
        juce::String path;
        juce::StringPairArray headers;
    };

    struct Response
    {
        int status = 200;
        juce::String body;
        juce::StringPairArray headers;
        /** How long to wait before answering (a stop ends the wait and drops the answer). */
        int delayMs = 0;
        /** Without a length the body ends where the connection closes. */
        bool sendLength = true;
    };

    using Handler = std::function<Response (const Request&)>;

    explicit TestHttpServer (Handler handler);
    ~TestHttpServer() override;

    /** The address of the server's root, without a final slash. */
    juce::String getAddress() const;
    int getPort() const noexcept { return port; }

    std::vector<Request> getRequests() const;
    int getNumRequests() const;

    /** Closes the listening socket; later connections are refused. */
    void stop();

private:
    void run() override;
    void serve (juce::StreamingSocket& connection);

    Handler handler;
    juce::StreamingSocket listener;
    int port = 0;
    juce::WaitableEvent stopEvent { true };
    juce::CriticalSection lock;
    std::vector<Request> requests;

    JUCE_DECLARE_NON_COPYABLE (TestHttpServer)
};

} // namespace mk::test
