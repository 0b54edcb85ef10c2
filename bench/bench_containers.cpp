// The engine's containers side by side with their standard peers:
// NUtilMap against std::map, NUtilVector against std::vector and QuickSort
// against std::sort, on the same data in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <vector>

#include "core/NQuickSort.h"
#include "core/NRandom.h"
#include "core/NUtilMap.h"
#include "core/NUtilVector.h"

namespace {

// Both map benchmarks of a kind pass the same seed, so they work on identical keys. The raw 32-bit
// draws are cast to int and can repeat, so a map may hold slightly fewer than n entries while the
// items count still reports n.
std::vector<int> RandomKeys(size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<int> keys(n);
    for (int& k : keys)
        k = static_cast<int>(random());
    return keys;
}

// The vector is taken by value, so the caller's keys stay in insertion order. The result is a
// permutation of the same keys, so every probe or removal names a key that is present.
std::vector<int> Shuffled(std::vector<int> keys, unsigned seed)
{
    std::shuffle(keys.begin(), keys.end(), std::mt19937(seed));
    return keys;
}

// Four sizes from a thousand to a million, reported in microseconds. The vector push benchmarks
// reuse this list too.
void MapSizes(benchmark::internal::Benchmark* b)
{
    for (int n : {1000, 10000, 100000, 1000000})
        b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

// ---------------------------------------------------------------------------
// Map

void NUtilMap_Insert(benchmark::State& state)
{
    const std::vector<int> keys = RandomKeys(static_cast<size_t>(state.range(0)), 1);
    // Each iteration builds a fresh map from empty, so the cost of growth is part of the time.
    // Reading root afterwards keeps the inserts from being optimised away.
    for (auto _ : state) {
        auto* map = new NUtilMap<int, int>;
        for (int k : keys)
            map->insert(k, k);
        benchmark::DoNotOptimize(map->root);
        // The timer is paused around the delete, so freeing the nodes never counts against
        // insertion.
        state.PauseTiming();
        delete map;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void StdMap_Insert(benchmark::State& state)
{
    const std::vector<int> keys = RandomKeys(static_cast<size_t>(state.range(0)), 1);
    for (auto _ : state) {
        auto* map = new std::map<int, int>;
        for (int k : keys)
            map->insert_or_assign(k, k);
        benchmark::DoNotOptimize(map->begin());
        state.PauseTiming();
        delete map;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void NUtilMap_Find(benchmark::State& state)
{
    const std::vector<int> keys = RandomKeys(static_cast<size_t>(state.range(0)), 2);
    // The probes are the stored keys in another order, so the lookups do not simply follow
    // insertion order.
    const std::vector<int> probes = Shuffled(keys, 3);
    NUtilMap<int, int> map;
    for (int k : keys)
        map.insert(k, k);
    for (auto _ : state) {
        long sum = 0;
        for (int k : probes)
            sum += map.find(k)->value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void StdMap_Find(benchmark::State& state)
{
    const std::vector<int> keys = RandomKeys(static_cast<size_t>(state.range(0)), 2);
    const std::vector<int> probes = Shuffled(keys, 3);
    std::map<int, int> map;
    for (int k : keys)
        map.insert_or_assign(k, k);
    for (auto _ : state) {
        long sum = 0;
        for (int k : probes)
            sum += map.find(k)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void NUtilMap_Remove(benchmark::State& state)
{
    const std::vector<int> keys = RandomKeys(static_cast<size_t>(state.range(0)), 4);
    const std::vector<int> order = Shuffled(keys, 5);
    for (auto _ : state) {
        // The map is built with the timer paused, so only the removals in shuffled order are
        // measured.
        state.PauseTiming();
        auto* map = new NUtilMap<int, int>;
        for (int k : keys)
            map->insert(k, k);
        state.ResumeTiming();
        for (int k : order)
            map->remove(k);
        benchmark::DoNotOptimize(map->root);
        state.PauseTiming();
        delete map;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void StdMap_Remove(benchmark::State& state)
{
    const std::vector<int> keys = RandomKeys(static_cast<size_t>(state.range(0)), 4);
    const std::vector<int> order = Shuffled(keys, 5);
    for (auto _ : state) {
        state.PauseTiming();
        auto* map = new std::map<int, int>;
        for (int k : keys)
            map->insert_or_assign(k, k);
        state.ResumeTiming();
        for (int k : order)
            map->erase(k);
        benchmark::DoNotOptimize(map->begin());
        state.PauseTiming();
        delete map;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void NUtilMap_Iterate(benchmark::State& state)
{
    NUtilMap<int, int> map;
    // Built once outside the loop; each iteration only walks the tree.
    for (int k : RandomKeys(static_cast<size_t>(state.range(0)), 6))
        map.insert(k, k);
    for (auto _ : state) {
        long sum = 0;
        // The iterator walks the map's entries, stepping with next until onEntry reports none are
        // left.
        for (NUtilMapIter<int, int> it(map); it.onEntry(); it.next())
            sum += it.current->value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void StdMap_Iterate(benchmark::State& state)
{
    std::map<int, int> map;
    for (int k : RandomKeys(static_cast<size_t>(state.range(0)), 6))
        map.insert_or_assign(k, k);
    for (auto _ : state) {
        long sum = 0;
        for (const auto& entry : map)
            sum += entry.second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(NUtilMap_Insert)->Apply(MapSizes);
BENCHMARK(StdMap_Insert)->Apply(MapSizes);
BENCHMARK(NUtilMap_Find)->Apply(MapSizes);
BENCHMARK(StdMap_Find)->Apply(MapSizes);
BENCHMARK(NUtilMap_Remove)->Apply(MapSizes);
BENCHMARK(StdMap_Remove)->Apply(MapSizes);
BENCHMARK(NUtilMap_Iterate)->Apply(MapSizes);
BENCHMARK(StdMap_Iterate)->Apply(MapSizes);

// ---------------------------------------------------------------------------
// Vector

void NUtilVector_Push(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // A new vector every iteration, so each run pays for all the growth steps from empty to n.
        NUtilVector<int> v;
        for (int i = 0; i < n; ++i)
            v.push(i);
        benchmark::DoNotOptimize(v.items);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void StdVector_Push(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<int> v;
        for (int i = 0; i < n; ++i)
            v.push_back(i);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(NUtilVector_Push)->Apply(MapSizes);
BENCHMARK(StdVector_Push)->Apply(MapSizes);

// ---------------------------------------------------------------------------
// Sort

enum Data { kRandom, kSorted, kEqual };

// Several different inputs of n items, so that repeated sorts of one small
// array cannot train the branch predictor on its exact comparison sequence.
std::vector<std::vector<int>> SortInputs(Data kind, size_t n)
{
    // Only random data gets several sets, enough to total about 2^20 items. For n = 1000 that is
    // 1048576 / 1000 = 1048 sets, for n = 100000 it is 10, and for n = 1000000 it is 1. Sorted and
    // all-equal inputs are identical every time anyway, so one set serves.
    const size_t sets = kind == kRandom ? std::max<size_t>(1, (size_t(1) << 20) / n) : 1;
    std::vector<std::vector<int>> inputs(sets);
    for (size_t s = 0; s < sets; ++s) {
        if (kind == kSorted) {
            inputs[s].resize(n);
            std::iota(inputs[s].begin(), inputs[s].end(), 0);
        } else if (kind == kEqual) {
            inputs[s].assign(n, 7);
        } else {
            // Seed 7 + s gives each set its own keys.
            inputs[s] = RandomKeys(n, static_cast<unsigned>(7 + s));
        }
    }
    return inputs;
}

int CompareInts(const int* a, const int* b, void*)
{
    // Gives -1, 0 or 1 from two comparisons. Unlike *a - *b, it cannot overflow: INT_MAX against
    // -1 still yields 1.
    return (*a > *b) - (*a < *b);
}

void SortSizes(benchmark::internal::Benchmark* b)
{
    // Three kinds times three sizes make nine cases. range(0) carries the kind and range(1)
    // carries n.
    for (int kind : {kRandom, kSorted, kEqual})
        for (int n : {1000, 100000, 1000000})
            b->Args({kind, n});
    b->Unit(benchmark::kMicrosecond);
}

// Runs `sort` on a fresh copy of the next input each iteration; the copy is
// timed on both sides alike (pausing the timer distorts short runs).
template <class Sort>
void RunSort(benchmark::State& state, Sort sort)
{
    const auto inputs = SortInputs(static_cast<Data>(state.range(0)), static_cast<size_t>(state.range(1)));
    // The work buffer is allocated once. Each iteration overwrites all of it with the next input,
    // so no allocation is timed.
    std::vector<int> work(inputs[0].size());
    size_t next = 0;
    for (auto _ : state) {
        const std::vector<int>& input = inputs[next];
        // Cycles round-robin through the sets. With one set, the same input is used every time.
        next = (next + 1) % inputs.size();
        std::copy(input.begin(), input.end(), work.begin());
        sort(work);
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

void QuickSort_Ints(benchmark::State& state)
{
    // A fixed seed, so every run of QuickSort starts from the same NRandom state.
    NRandom::Seed(1);
    RunSort(state, [](std::vector<int>& w) {
        // The size is passed as unsigned. The trailing nullptr is the context argument, which
        // CompareInts ignores.
        QuickSort<int>(w.data(), static_cast<unsigned>(w.size()), &CompareInts, nullptr);
    });
}

void StdSort_Ints(benchmark::State& state)
{
    RunSort(state, [](std::vector<int>& w) { std::sort(w.begin(), w.end()); });
}

// std::sort through the same out-of-line three-way comparison, called
// through a pointer the compiler cannot see through.
void StdSortFn_Ints(benchmark::State& state)
{
    // Reading the function through a volatile pointer means the compiler cannot inline CompareInts
    // into the sort.
    int (*volatile hidden)(const int*, const int*, void*) = &CompareInts;
    int (*const compare)(const int*, const int*, void*) = hidden;
    RunSort(state, [compare](std::vector<int>& w) {
        // Turns the three-way result into the less-than predicate std::sort expects.
        std::sort(w.begin(), w.end(), [compare](const int& a, const int& b) { return compare(&a, &b, nullptr) < 0; });
    });
}

// All three sorts share SortSizes, so their rows line up kind for kind and size for size.
BENCHMARK(QuickSort_Ints)->Apply(SortSizes);
BENCHMARK(StdSort_Ints)->Apply(SortSizes);
BENCHMARK(StdSortFn_Ints)->Apply(SortSizes);

} // namespace
