/*
 * Checks how NHTTPMgr::Shutdown deals with requests that never end by themselves, using scripted
 * loopback servers that keep their connection open after a partial reply. In the first test, two
 * stalled requests (one before its head arrives, one writing to a local file) must end within the
 * wait, report "nodata" and leave the file untouched. After that, no new request may start. In the
 * second test, a worker held inside its progress callback outlasts a short wait, so Shutdown
 * answers false and the worker finishes alone once released.
 */
#include "NHTTPTestServer.h"

#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace
{
using NHTTPShutdownTest = NHTTPTest;

// The server sends first and then keeps the connection open, so the client never gets the rest of
// what it expects; an empty first means no head at all.
NHTTPTestServer::Script Stalling(const std::string& first)
{
    NHTTPTestServer::Script script{first};
    script.StallAfter = true;
    return script;
}

TEST_F(NHTTPShutdownTest, StalledRequestEndsWithinTheWaitAndNoneStartsAfter)
{
    TempUserFolder folder("grisum-http");
    ASSERT_TRUE(folder.IsValid());
    const std::string local = folder.Path("data.bin");
    ASSERT_TRUE(WriteAll(local, "old"));

    // Without a time-out only shutdown ends these; one has no head yet, one
    // is half-way into a file.
    NHTTPTestServer second;
    server.Serve(Stalling(""));
    second.Serve(Stalling("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nsome"));
    NHTTPMsg memory;
    NHTTPMsg file;
    NHTTPOutcome memoryOutcome;
    NHTTPOutcome fileOutcome;
    MakeGet(memory, memoryOutcome);
    MakeGet(file, fileOutcome);
    memory.Timeout = file.Timeout = 0.0f;
    NHTTPMsg::SetText(file.LocalFile, local.c_str());
    ASSERT_NE(NHTTPMgr::LaunchHTTPThread(memory), nullptr);
    // Port is switched only after the first request has reached server, so the first worker has
    // already connected there and the second launch goes to second.
    ASSERT_TRUE(server.WaitForRequest());
    NHTTPMgr::Port = second.Port();
    ASSERT_NE(NHTTPMgr::LaunchHTTPThread(file), nullptr);
    ASSERT_TRUE(second.WaitForRequest());
    EXPECT_EQ(NHTTPMgr::GetThreadCount(), 2);

    // WaitMs / 1000.0 gives ten seconds, well beyond the time both stalled workers should need to
    // end.
    EXPECT_TRUE(NHTTPMgr::Shutdown(NHTTPTestServer::WaitMs / 1000.0));
    EXPECT_EQ(NHTTPMgr::GetThreadCount(), 0);
    EXPECT_EQ(memoryOutcome.Events, std::vector<std::string>{"nodata"});
    EXPECT_EQ(fileOutcome.Events, std::vector<std::string>{"nodata"});
    // The four body bytes already received must not reach the local file, which still holds only
    // what was written before.
    EXPECT_EQ(ReadAll(local), "old");

    NHTTPMsg late;
    NHTTPOutcome lateOutcome;
    MakeGet(late, lateOutcome);
    // Once Shutdown has run, a launch is refused with nullptr and fires no callback;
    // ResetAfterShutdown in the fixture lifts this for the next test.
    EXPECT_EQ(NHTTPMgr::LaunchHTTPThread(late), nullptr);
    EXPECT_EQ(NHTTPMgr::GetThreadCount(), 0);
    EXPECT_TRUE(lateOutcome.Events.empty());
}

// A callback that holds its worker until the test lets it go.
struct Gate
{
    std::mutex Mutex;
    std::condition_variable Signal;
    bool Entered = false;
    bool Open = false;

    // Marks itself entered and wakes the test, then keeps the worker inside the callback until
    // Open is set or WaitMs passes.
    static void Hold(int, int, void* user, int)
    {
        Gate* const gate = static_cast<Gate*>(user);
        std::unique_lock<std::mutex> lock(gate->Mutex);
        gate->Entered = true;
        gate->Signal.notify_all();
        gate->Signal.wait_for(lock, std::chrono::milliseconds(NHTTPTestServer::WaitMs), [gate] { return gate->Open; });
    }
};

TEST_F(NHTTPShutdownTest, WorkerStillBusyAfterTheWaitIsLeftToFinishAlone)
{
    server.Serve(Stalling("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nsome"));
    Gate gate;
    NHTTPMsg msg;
    NHTTPOutcome outcome;
    MakeGet(msg, outcome);
    msg.ProgressCallback = &Gate::Hold;
    msg.ProgressUserData = &gate;
    msg.ProgressStep = 1;
    ASSERT_NE(NHTTPMgr::LaunchHTTPThread(msg), nullptr);
    {
        std::unique_lock<std::mutex> lock(gate.Mutex);
        ASSERT_TRUE(gate.Signal.wait_for(lock, std::chrono::milliseconds(NHTTPTestServer::WaitMs),
                                         [&gate] { return gate.Entered; }));
    }

    // With 0.1 seconds of wait and the worker held in Hold, Shutdown cannot see it end, so it
    // answers false and leaves the thread running.
    EXPECT_FALSE(NHTTPMgr::Shutdown(0.1));
    EXPECT_TRUE(NHTTPMgr::ThreadsAreActive());
    {
        const std::lock_guard<std::mutex> lock(gate.Mutex);
        gate.Open = true;
    }
    gate.Signal.notify_all();
    // Once released, the worker ends by itself; its last event is still "nodata" because shutdown
    // stopped the request.
    WaitForNoThreads();
    EXPECT_EQ(outcome.Events.back(), "nodata");
}
} // namespace
