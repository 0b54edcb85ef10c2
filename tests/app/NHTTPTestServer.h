#pragma once
// A scripted HTTP server on 127.0.0.1 for the client's tests: it serves one
// connection on a free port from a thread of its own, records the request it
// read and answers as the case says. Every wait is bounded in time, so a
// faulty client fails a test instead of hanging it. Beside it, a recorder of
// the callbacks a request makes and a fixture that runs one request.

#include "app/NHTTPMgr.h"
#include "core/NThreadTagger.h"

#include <gtest/gtest.h>

#include <SDL2/SDL_mutex.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class NHTTPTestServer
{
public:
    struct Script
    {
        std::string Reply;        // sent in one piece once the request has arrived
        bool ReadRequest = true;  // false: close at once after accepting
        bool StallAfter = false;  // after the reply, keep the connection open until the client leaves
    };

    static constexpr int WaitMs = 10000;

    NHTTPTestServer()
    {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t size = sizeof(address);
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(listener, 4) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        {
            ADD_FAILURE() << "no loopback listener";
            return;
        }
        port = ntohs(address.sin_port);
    }

    ~NHTTPTestServer()
    {
        if (worker.joinable())
            worker.join();
        if (listener >= 0)
            close(listener);
    }

    NHTTPTestServer(const NHTTPTestServer&) = delete;
    NHTTPTestServer& operator=(const NHTTPTestServer&) = delete;

    int Port() const { return port; }

    // Serves one connection with the script.
    void Serve(const Script& script)
    {
        worker = std::thread([this, script] { Run(script); });
    }

    // Waits until the request has been read (or the serving ended).
    bool WaitForRequest()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return signal.wait_for(lock, std::chrono::milliseconds(WaitMs), [this] { return requestRead; });
    }

    // The request bytes, once the serving has ended.
    std::string Request()
    {
        if (worker.joinable())
            worker.join();
        return request;
    }

    // Whether a client connected and was not served.
    bool HasPendingConnection() const
    {
        pollfd entry{listener, POLLIN, 0};
        return poll(&entry, 1, 0) > 0;
    }

    // A port on which nothing listens.
    static int ClosedPort()
    {
        NHTTPTestServer probe;
        const int free = probe.Port();
        return free;
    }

private:
    void Run(const Script& script)
    {
        pollfd waiting{listener, POLLIN, 0};
        if (poll(&waiting, 1, WaitMs) <= 0)
        {
            MarkRead();
            return;
        }
        const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
        {
            MarkRead();
            return;
        }
        if (script.ReadRequest)
            ReadRequestFrom(client);
        MarkRead();
        if (script.ReadRequest)
        {
            SendAll(client, script.Reply);
            if (script.StallAfter)
                WaitForClientToLeave(client);
        }
        close(client);
    }

    void MarkRead()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            requestRead = true;
        }
        signal.notify_all();
    }

    // The head, then as many body bytes as it declares plus the final line end.
    void ReadRequestFrom(int client)
    {
        size_t want = 0;
        for (int rounds = 0; rounds < 1000; ++rounds)
        {
            if (want == 0)
            {
                const size_t end = request.find("\r\n\r\n");
                if (end != std::string::npos)
                {
                    want = end + 4;
                    const size_t length = request.find("Content-Length: ");
                    if (length != std::string::npos && length < end)
                        want += std::stoul(request.substr(length + 16)) + 2;
                }
            }
            if (want != 0 && request.size() >= want)
                return;
            pollfd entry{client, POLLIN, 0};
            char block[4096];
            if (poll(&entry, 1, WaitMs) <= 0)
                return;
            const ssize_t n = recv(client, block, sizeof(block), 0);
            if (n <= 0)
                return;
            request.append(block, static_cast<size_t>(n));
        }
    }

    static void SendAll(int client, const std::string& bytes)
    {
        size_t sent = 0;
        for (int rounds = 0; rounds < 100000 && sent < bytes.size(); ++rounds)
        {
            const ssize_t n = send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<size_t>(n);
        }
    }

    static void WaitForClientToLeave(int client)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(2 * WaitMs);
        while (std::chrono::steady_clock::now() < limit)
        {
            pollfd entry{client, POLLIN, 0};
            char block[256];
            if (poll(&entry, 1, 100) > 0 && recv(client, block, sizeof(block), 0) <= 0)
                return;
        }
    }

    int listener = -1;
    int port = 0;
    std::thread worker;
    std::string request;
    std::mutex mutex;
    std::condition_variable signal;
    bool requestRead = false;
};

// What the callbacks of one request reported, in order.
struct NHTTPOutcome
{
    struct ProgressReport
    {
        int Done;
        int Total;
        int Code;
        bool operator==(const ProgressReport&) const = default;
    };

    std::mutex Mutex;
    std::vector<std::string> Events; // "completion", "timeout", "nodata", "progress N"
    std::vector<ProgressReport> Progress;
    bool DataNull = true;
    std::string Data; // the completion data, ExpectedSize bytes and the byte after them
    int ExpectedSize = 0;
    std::string ThreadName;
    std::chrono::steady_clock::time_point TimeoutAt;

    void Add(const std::string& event)
    {
        const std::lock_guard<std::mutex> lock(Mutex);
        Events.push_back(event);
        if (ThreadName.empty())
        {
            // The registry's line for the calling thread.
            const std::string details = NThreadTagger::GetInstance()->GetDebugThreadDetails().c_str();
            const size_t mark = details.find(" (CURRENT)");
            const size_t start = details.rfind('\n', mark);
            if (mark != std::string::npos)
                ThreadName = details.substr(start == std::string::npos ? 0 : start + 1, mark - (start == std::string::npos ? 0 : start + 1));
        }
    }

    static void OnCompletion(char* data, int expectedSize, void* user)
    {
        NHTTPOutcome* const outcome = static_cast<NHTTPOutcome*>(user);
        outcome->Add("completion");
        const std::lock_guard<std::mutex> lock(outcome->Mutex);
        outcome->DataNull = data == nullptr;
        outcome->ExpectedSize = expectedSize;
        if (data && expectedSize >= 0)
            outcome->Data.assign(data, static_cast<size_t>(expectedSize) + 1);
    }
    static void OnTimeout(void* user)
    {
        NHTTPOutcome* const outcome = static_cast<NHTTPOutcome*>(user);
        outcome->Add("timeout");
        outcome->TimeoutAt = std::chrono::steady_clock::now();
    }
    static void OnNoData(void* user) { static_cast<NHTTPOutcome*>(user)->Add("nodata"); }
    static void OnProgress(int done, int total, void* user, int code)
    {
        NHTTPOutcome* const outcome = static_cast<NHTTPOutcome*>(user);
        outcome->Add("progress " + std::to_string(code));
        const std::lock_guard<std::mutex> lock(outcome->Mutex);
        outcome->Progress.push_back({done, total, code});
    }

    // Points every callback of msg at this recorder.
    void Attach(NHTTPMsg& msg)
    {
        msg.CompletionCallback = &OnCompletion;
        msg.TimeoutCallback = &OnTimeout;
        msg.NoDataCallback = &OnNoData;
        msg.ProgressCallback = &OnProgress;
        msg.CompletionUserData = msg.TimeoutUserData = msg.NoDataUserData = msg.ProgressUserData = this;
    }
};

// Runs requests against a loopback server and leaves no worker, stop flag
// or thread registry behind.
class NHTTPTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NHTTPMgr::ResetAfterShutdown();
        NHTTPMgr::Port = server.Port();
    }

    void TearDown() override
    {
        EXPECT_TRUE(NHTTPMgr::Shutdown(NHTTPTestServer::WaitMs / 1000.0));
        NHTTPMgr::ResetAfterShutdown();
        NHTTPMgr::Port = 80;
        NHTTPMgr::MaxMemoryBody = int64_t(16) << 20;
        NHTTPMgr::MaxFileBody = INT_MAX;
        NThreadTagger::DestroyInstance();
    }

    // A GET of /file from the loopback server with every callback recorded.
    static void MakeGet(NHTTPMsg& msg, NHTTPOutcome& outcome)
    {
        msg.Method = NHTTPMsg::MethodGet;
        NHTTPMsg::SetText(msg.Host, "127.0.0.1");
        NHTTPMsg::SetText(msg.Path, "/file");
        NHTTPMsg::SetText(msg.Referer, "http://example.invalid/");
        msg.Timeout = 5.0f;
        outcome.Attach(msg);
    }

    // Launches msg and waits, through its request mutex, for the request to end.
    static void RunRequest(NHTTPMsg& msg)
    {
        SDL_mutex* const requestMutex = NHTTPMgr::LaunchHTTPThread(msg);
        ASSERT_NE(requestMutex, nullptr);
        ASSERT_EQ(requestMutex, msg.RequestMutex);
        bool ended = false;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(3 * NHTTPTestServer::WaitMs);
        while (!ended && std::chrono::steady_clock::now() < limit)
        {
            ended = SDL_TryLockMutex(requestMutex) == 0;
            if (!ended)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(ended) << "the request did not end";
        SDL_UnlockMutex(requestMutex);
        WaitForNoThreads();
    }

    // Runs msg against a server of its own serving script; returns the
    // request bytes that server read.
    static std::string RunWith(const NHTTPTestServer::Script& script, NHTTPMsg& msg)
    {
        NHTTPTestServer own;
        NHTTPMgr::Port = own.Port();
        own.Serve(script);
        RunRequest(msg);
        return own.Request();
    }

    static void WaitForNoThreads()
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(NHTTPTestServer::WaitMs);
        while (NHTTPMgr::GetThreadCount() > 0 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(NHTTPMgr::GetThreadCount(), 0);
        EXPECT_FALSE(NHTTPMgr::ThreadsAreActive());
    }

    NHTTPTestServer server;
};
