#pragma once
// The whole process's CPU time beside a frame benchmark's clock time. A
// software renderer draws on threads of its own, so the main thread's CPU
// (what the benchmark library counts by default) is a small part of a
// frame's cost there: frame benchmarks are timed by the clock and report
// the process's CPU per iteration as the counter "process_cpu".

#include <benchmark/benchmark.h>

#include <ctime>

inline double ProcessCPUSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Started where the timed loop starts; Report, after the loop, sets the
// counter to the process CPU per iteration in the benchmark's time unit.
class ProcessCPUCounter
{
public:
    ProcessCPUCounter() : start(ProcessCPUSeconds()) {}

    void Report(benchmark::State& state, benchmark::TimeUnit unit = benchmark::kMillisecond) const
    {
        const double scale = unit == benchmark::kMillisecond   ? 1e3
                             : unit == benchmark::kMicrosecond ? 1e6
                             : unit == benchmark::kNanosecond  ? 1e9
                                                               : 1.0;
        state.counters["process_cpu"] =
                benchmark::Counter((ProcessCPUSeconds() - start) * scale, benchmark::Counter::kAvgIterations);
    }

private:
    double start;
};
