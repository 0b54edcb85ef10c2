/*
 * Tests the thread registry through its singleton; each test gets a new instance in SetUp and
 * destroys it in TearDown, so every test starts with the main thread as the only entry. Workers
 * started through CreateTaggedThread record what the registry reports about themselves, then wait
 * at a shared Gate. This keeps them registered while the main thread checks counts, names and
 * detail text. The test then opens the gate, joins them and checks that their entries are gone.
 * Other tests cover name truncation, unknown ids, failed creation, a registry destroyed under a
 * running worker and the fixed-size detail buffer.
 */
#include "core/NThreadTagger.h"

#include <SDL2/SDL_hints.h>
#include <SDL2/SDL_timer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Builds the expected "name [id]" form, e.g. Named("Worker 3", 42) gives "Worker 3 [42]"; the id
// is widened to unsigned long long so to_string prints the full value whatever width SDL_threadID
// has.
std::string Named(const char* name, SDL_threadID id)
{
    return std::string(name) + " [" + std::to_string(static_cast<unsigned long long>(id)) + "]";
}

// A gate the workers wait at until the test lets them finish.
struct Gate
{
    // Arrived counts workers that have finished recording; Open is set once by the test to release
    // them all. Both are atomics because worker threads and the test thread read and write them.
    std::atomic<int> Arrived{0};
    std::atomic<bool> Open{false};

    // Polls with 1 ms sleeps; it never returns if fewer than count workers arrive.
    void WaitForArrivals(int count) const
    {
        while (Arrived.load() < count)
            SDL_Delay(1);
    }
};

// Shared by the test and one worker; the worker fills its fields before incrementing Arrived, so
// the test may read them once WaitForArrivals returns.
struct Worker
{
    Gate* TheGate = nullptr;
    int Index = 0;
    // Filled by the worker about itself.
    bool SawItselfAsMain = true;
    std::string OwnName;
    std::string Details;
};

// Thread entry that queries the registry with id 0, used here for the calling thread. It records
// first, then spins until the gate opens, so it stays alive and registered during the checks. It
// returns 100 + Index so each join can confirm it got its own thread's result.
int WorkerMain(void* opaque)
{
    Worker* const worker = static_cast<Worker*>(opaque);
    NThreadTagger* const tagger = NThreadTagger::Instance;
    worker->SawItselfAsMain = tagger->IsMainThread(0);
    // A null name is stored as an empty string.
    const char* const name = tagger->GetThreadName(0).getString();
    worker->OwnName = name ? name : "";
    worker->Details = tagger->GetDebugThreadDetails().c_str();
    worker->TheGate->Arrived.fetch_add(1);
    while (!worker->TheGate->Open.load())
        SDL_Delay(1);
    return 100 + worker->Index;
}

class ThreadTaggerTest : public ::testing::Test
{
protected:
    // Creating the registry on the test thread is what makes that thread the main one.
    void SetUp() override { Tagger = NThreadTagger::GetInstance(); }
    void TearDown() override { NThreadTagger::DestroyInstance(); }

    NThreadTagger* Tagger = nullptr;
};
} // namespace

TEST_F(ThreadTaggerTest, MainThreadAloneAfterStartUp)
{
    EXPECT_EQ(Tagger->GetThreadCount(), 1u);
    EXPECT_FALSE(NThreadTagger::ThreadsAreActive());
    EXPECT_TRUE(Tagger->IsMainThread(0));
    EXPECT_TRUE(Tagger->IsMainThread(SDL_ThreadID()));
    // The full 64-bit id, as SDL reports it, in the name.
    EXPECT_STREQ(Tagger->GetThreadName(0).getString(), Named("Main Thread", SDL_ThreadID()).c_str());
    EXPECT_EQ(std::string(Tagger->GetDebugThreadDetails().c_str()),
              Named("Main Thread", SDL_ThreadID()) + " (MAIN) (CURRENT)\n");
}

TEST_F(ThreadTaggerTest, EightWorkersAreNamedAndCountedWhileTheyRun)
{
    constexpr int WorkerCount = 8;
    Gate gate;
    Worker workers[WorkerCount];
    // Zero-initialised so that an early ASSERT leaves the unused slots null.
    SDL_Thread* threads[WorkerCount] = {};
    for (int i = 0; i < WorkerCount; ++i)
    {
        workers[i].TheGate = &gate;
        workers[i].Index = i;
        const std::string name = "Worker " + std::to_string(i);
        threads[i] = Tagger->CreateTaggedThread(&WorkerMain, &workers[i], name.c_str());
        ASSERT_NE(threads[i], nullptr);
    }
    // Checking before every worker has arrived could find a worker not yet registered or fields
    // not yet written.
    gate.WaitForArrivals(WorkerCount);

    // Eight workers plus the main thread gives 9.
    EXPECT_EQ(Tagger->GetThreadCount(), WorkerCount + 1u);
    EXPECT_TRUE(NThreadTagger::ThreadsAreActive());
    const std::string details = Tagger->GetDebugThreadDetails().c_str();
    const std::unique_ptr<char[]> summary(NThreadTagger::AllocThreadDetails());
    // The caller owns the buffer from AllocThreadDetails, and unique_ptr<char[]> frees it; 15 is
    // the length of "Thread tagger:\n".
    EXPECT_EQ(std::strncmp(summary.get(), "Thread tagger:\n", 15), 0);
    EXPECT_NE(details.find(Named("Main Thread", SDL_ThreadID()) + " (MAIN) (CURRENT)\n"), std::string::npos);

    for (int i = 0; i < WorkerCount; ++i)
    {
        const SDL_threadID id = SDL_GetThreadID(threads[i]);
        const std::string expected = Named(("Worker " + std::to_string(i)).c_str(), id);
        EXPECT_STREQ(Tagger->GetThreadName(id).getString(), expected.c_str());
        EXPECT_FALSE(Tagger->IsMainThread(id));
        // Seen from the main thread, a worker line ends right after its name, with neither marker.
        EXPECT_NE(details.find(expected + "\n"), std::string::npos) << "unmarked on the main thread";
        EXPECT_NE(std::string(summary.get()).find("\n" + expected), std::string::npos);

        // What the worker saw of itself.
        EXPECT_FALSE(workers[i].SawItselfAsMain);
        EXPECT_EQ(workers[i].OwnName, expected);
        EXPECT_NE(workers[i].Details.find(expected + " (CURRENT)\n"), std::string::npos);
        EXPECT_NE(workers[i].Details.find(Named("Main Thread", SDL_ThreadID()) + " (MAIN)\n"),
                  std::string::npos);
    }

    // The gate must open before the joins, or SDL_WaitThread would wait forever.
    gate.Open = true;
    for (int i = 0; i < WorkerCount; ++i)
    {
        int result = 0;
        SDL_WaitThread(threads[i], &result);
        EXPECT_EQ(result, 100 + i);
    }
    // Back to 1 after the joins, so each worker removed its own entry on exit.
    EXPECT_EQ(Tagger->GetThreadCount(), 1u);
    EXPECT_FALSE(NThreadTagger::ThreadsAreActive());
}

TEST_F(ThreadTaggerTest, NamesOfWorkers)
{
    // A 100-character name is longer than the 63-character limit, so only a prefix survives.
    const std::string longName(100, 'x');
    const struct
    {
        const char* given;
        std::string prefix;
    } cases[] = {
        {nullptr, "Unnamed Thread ["},
        {"Music Thread", "Music Thread ["},
        {longName.c_str(), longName.substr(0, 63)},
    };
    for (const auto& c : cases)
    {
        Gate gate;
        Worker worker;
        worker.TheGate = &gate;
        SDL_Thread* const thread = Tagger->CreateTaggedThread(&WorkerMain, &worker, c.given);
        ASSERT_NE(thread, nullptr);
        gate.WaitForArrivals(1);
        const SDL_threadID id = SDL_GetThreadID(thread);
        const std::string name = Tagger->GetThreadName(id).getString();
        gate.Open = true;
        SDL_WaitThread(thread, nullptr);

        // rfind at position 0 is a starts-with check.
        EXPECT_EQ(name.rfind(c.prefix, 0), 0u) << name;
        EXPECT_LE(name.size(), 63u);
        // An exact match is checked only for short names, where the id suffix fits without being
        // cut.
        if (!c.given || std::strlen(c.given) < 40)
        {
            EXPECT_EQ(name, Named(c.given ? c.given : "Unnamed Thread", id));
        }
    }
}

TEST_F(ThreadTaggerTest, UnknownThreadIdsAreNotAdded)
{
    // An id that no registered thread has; the lookup returns gNullStr and must not create an
    // entry, so the count stays 1.
    const SDL_threadID stranger = SDL_ThreadID() + 0x100000000ull;
    EXPECT_EQ(Tagger->GetThreadName(stranger), gNullStr);
    EXPECT_FALSE(Tagger->IsMainThread(stranger));
    EXPECT_EQ(Tagger->GetThreadCount(), 1u);
}

TEST_F(ThreadTaggerTest, FailedCreationKeepsTheMainThreadEntry)
{
    // A stack no machine can provide makes SDL fail to create the thread.
    ASSERT_TRUE(SDL_SetHint(SDL_HINT_THREAD_STACK_SIZE, "1125899906842624"));
    Worker worker;
    SDL_Thread* const thread = Tagger->CreateTaggedThread(&WorkerMain, &worker, "Doomed");
    // Clears the hint so later threads use the default stack.
    SDL_SetHint(SDL_HINT_THREAD_STACK_SIZE, nullptr);

    EXPECT_EQ(thread, nullptr);
    EXPECT_EQ(Tagger->GetThreadCount(), 1u);
    EXPECT_FALSE(NThreadTagger::ThreadsAreActive());
    EXPECT_TRUE(Tagger->IsMainThread(0));
    EXPECT_STREQ(Tagger->GetThreadName(0).getString(), Named("Main Thread", SDL_ThreadID()).c_str());
}

TEST_F(ThreadTaggerTest, AWorkerThatOutlivesTheRegistry)
{
    Gate gate;
    Worker worker;
    worker.TheGate = &gate;
    SDL_Thread* const thread = Tagger->CreateTaggedThread(&WorkerMain, &worker, "Straggler");
    ASSERT_NE(thread, nullptr);
    gate.WaitForArrivals(1);

    // The shutdown wait gave up: the registry goes while the worker still runs.
    NThreadTagger::DestroyInstance();
    EXPECT_FALSE(NThreadTagger::ThreadsAreActive());
    const std::unique_ptr<char[]> details(NThreadTagger::AllocThreadDetails());
    // With no instance, the details are the shut-down text instead of a thread list.
    EXPECT_STREQ(details.get(), "Thread tagger: Shut down.");

    // A registry made afresh must not be disturbed by the old worker finishing.
    NThreadTagger* const fresh = NThreadTagger::GetInstance();
    // The old worker is released only after the fresh registry exists, so its exit runs against
    // the new instance, which must neither lose nor gain entries.
    gate.Open = true;
    int result = 0;
    SDL_WaitThread(thread, &result);
    EXPECT_EQ(result, 100);
    EXPECT_EQ(fresh->GetThreadCount(), 1u);
    EXPECT_TRUE(fresh->IsMainThread(0));
}

TEST_F(ThreadTaggerTest, ThreadDetailsFitTheirBuffer)
{
    constexpr int WorkerCount = 12;
    Gate gate;
    Worker workers[WorkerCount];
    SDL_Thread* threads[WorkerCount] = {};
    // Twelve 60-character names plus their ids are meant to exceed ThreadDetailsSize and force the
    // text to be cut.
    const std::string name(60, 'n');
    for (int i = 0; i < WorkerCount; ++i)
    {
        workers[i].TheGate = &gate;
        threads[i] = Tagger->CreateTaggedThread(&WorkerMain, &workers[i], name.c_str());
        ASSERT_NE(threads[i], nullptr);
    }
    gate.WaitForArrivals(WorkerCount);
    const std::unique_ptr<char[]> details(NThreadTagger::AllocThreadDetails());
    gate.Open = true;
    for (SDL_Thread* thread : threads)
        SDL_WaitThread(thread, nullptr);

    // strnlen is bounded by the buffer size; a length of exactly size - 1 means the text was cut
    // and still terminated.
    const size_t length = strnlen(details.get(), NThreadTagger::ThreadDetailsSize);
    EXPECT_EQ(length, NThreadTagger::ThreadDetailsSize - 1u) << "cut to fill the buffer exactly";
    EXPECT_EQ(std::strncmp(details.get(), "Thread tagger:\n", 15), 0);
}

TEST(ThreadTagger, NoRegistryMeansNoActiveThreads)
{
    // Plain TEST without the fixture; it relies on the fixtures' TearDown having destroyed the
    // instance.
    ASSERT_EQ(NThreadTagger::Instance, nullptr);
    EXPECT_FALSE(NThreadTagger::ThreadsAreActive());
    const std::unique_ptr<char[]> details(NThreadTagger::AllocThreadDetails());
    EXPECT_STREQ(details.get(), "Thread tagger: Shut down.");
}
