#pragma once
// Makes a test whose code under test would wait for ever fail instead: while
// the guard lives, a blocking system call of the thread that made it (an
// open of a pipe waiting for a writer, say) that still waits after the limit
// is interrupted and fails with EINTR, and Fired() tells that it happened.

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <thread>

class StallGuard
{
public:
    explicit StallGuard(std::chrono::milliseconds limit) : target(pthread_self())
    {
        struct sigaction action = {};
        action.sa_handler = &OnSignal;
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: the waiting call returns instead of waiting again.
        action.sa_flags = 0;
        sigaction(SIGALRM, &action, &previous);
        watcher = std::thread([this, limit] {
            std::unique_lock<std::mutex> lock(mutex);
            if (changed.wait_for(lock, limit, [this] { return finished; }))
                return;
            fired = true;
            // Again until released, in case the first came before the call
            // began to wait.
            do
                pthread_kill(target, SIGALRM);
            while (!changed.wait_for(lock, std::chrono::milliseconds(50), [this] { return finished; }));
        });
    }

    ~StallGuard()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            finished = true;
        }
        changed.notify_all();
        watcher.join();
        sigaction(SIGALRM, &previous, nullptr);
    }

    StallGuard(const StallGuard&) = delete;
    StallGuard& operator=(const StallGuard&) = delete;

    bool Fired()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return fired;
    }

private:
    static void OnSignal(int) {}

    const pthread_t target;
    struct sigaction previous = {};
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    bool fired = false;
    std::thread watcher;
};
