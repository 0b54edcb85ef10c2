// Interned names against the standard hash map, and the tokenizer against a
// plain blank split, side by side in one run.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NUtilVector.h"

namespace {

// Every benchmark here reports its items as iterations times this count, so the rates compare per
// name.
constexpr int kNames = 100000;

// Built once on first call and shared by all the benchmarks. The Room part repeats every 97 names,
// but the Thing suffix makes each of the 100000 names distinct; for example, i = 100 gives
// "Entities/Room3/Thing_100". So each name is a fresh key on a first pass.
const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        list.reserve(kNames);
        for (int i = 0; i < kNames; ++i)
            list.push_back("Entities/Room" + std::to_string(i % 97) + "/Thing_" + std::to_string(i));
        return list;
    }();
    return names;
}

void BM_Intern_NHashedString(benchmark::State& state)
{
    const std::vector<std::string>& names = Names();
    // The table is emptied inside the timed loop, so every name is a new insert each iteration,
    // and the table's teardown is timed too.
    for (auto _ : state) {
        NHashedStringTable::DestroyInstance();
        for (const std::string& name : names)
            benchmark::DoNotOptimize(NHashedString(name.c_str()).GetId());
    }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_Intern_NHashedString)->Unit(benchmark::kMillisecond);

void BM_Intern_UnorderedMap(benchmark::State& state)
{
    const std::vector<std::string>& names = Names();
    // The map is built and destroyed within each iteration, matching the table reset in the
    // interning benchmark above. Ids run from 0 to 99999 in order.
    for (auto _ : state) {
        std::unordered_map<std::string, int> map;
        int next = 0;
        for (const std::string& name : names)
            benchmark::DoNotOptimize(map.emplace(name, next++).first->second);
    }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_Intern_UnorderedMap)->Unit(benchmark::kMillisecond);

void BM_Lookup_NHashedString(benchmark::State& state)
{
    const std::vector<std::string>& names = Names();
    // The table is emptied and filled once before timing, so each construction in the loop finds a
    // name that is already there. The reset also drops whatever earlier benchmarks left in the
    // table.
    NHashedStringTable::DestroyInstance();
    for (const std::string& name : names)
        NHashedString(name.c_str());
    for (auto _ : state) {
        for (const std::string& name : names)
            benchmark::DoNotOptimize(NHashedString(name.c_str()).GetId());
    }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_Lookup_NHashedString)->Unit(benchmark::kMillisecond);

void BM_Lookup_UnorderedMap(benchmark::State& state)
{
    const std::vector<std::string>& names = Names();
    std::unordered_map<std::string, int> map;
    int next = 0;
    for (const std::string& name : names)
        map.emplace(name, next++);
    for (auto _ : state) {
        for (const std::string& name : names)
            benchmark::DoNotOptimize(map.find(name)->second);
    }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_Lookup_UnorderedMap)->Unit(benchmark::kMillisecond);

// Text of an id, the way NString(NHashedString) reads it back.
void BM_NameText_NHashedString(benchmark::State& state)
{
    const std::vector<std::string>& names = Names();
    // The ids are made after the reset, so they name entries of the table as it stands. Only the
    // text lookup is inside the timed loop.
    NHashedStringTable::DestroyInstance();
    std::vector<NHashedString> ids;
    for (const std::string& name : names)
        ids.emplace_back(name.c_str());
    for (auto _ : state) {
        for (const NHashedString& id : ids)
            benchmark::DoNotOptimize(id.getString());
    }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_NameText_NHashedString)->Unit(benchmark::kMillisecond);

const std::string& LongLine()
{
    // The line is 400 repetitions of a statement-like fragment with single blanks between pieces.
    // It is built once and shared by the three benchmarks that follow.
    static const std::string line = [] {
        std::string text;
        for (int i = 0; i < 400; ++i)
            text += "speed_" + std::to_string(i) + " += 1.5f * (gap - " + std::to_string(i) + ") ; ";
        return text;
    }();
    return line;
}

void BM_Tokenize_NString(benchmark::State& state)
{
    // Seeded before the line is built and tokenized, on every run of this benchmark.
    NString::SeedStandardSymbols();
    const NString line(LongLine().c_str());
    NUtilVector<NString> tokens;
    for (auto _ : state) {
        line.Tokenize(tokens);
        benchmark::DoNotOptimize(tokens.count);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(LongLine().size()));
}
BENCHMARK(BM_Tokenize_NString)->Unit(benchmark::kMicrosecond);

void BM_Split_StdString(benchmark::State& state)
{
    const std::string& line = LongLine();
    std::vector<std::string> pieces;
    for (auto _ : state) {
        pieces.clear();
        size_t start = 0;
        // Using <= rather than < emits a piece after the final blank. The line ends in "; ", so
        // the last piece is empty; for example, "a b " splits into "a", "b" and "".
        while (start <= line.size()) {
            size_t end = line.find(' ', start);
            if (end == std::string::npos)
                end = line.size();
            pieces.emplace_back(line, start, end - start);
            start = end + 1;
        }
        benchmark::DoNotOptimize(pieces.size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_Split_StdString)->Unit(benchmark::kMicrosecond);

void BM_Split_NString(benchmark::State& state)
{
    const NString line(LongLine().c_str());
    const NString blank(" ");
    // Same line and same single-blank separator as the std::string split, so the byte rates
    // compare directly.
    NUtilVector<NString> pieces;
    for (auto _ : state) {
        line.Split(blank, pieces);
        benchmark::DoNotOptimize(pieces.count);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(LongLine().size()));
}
BENCHMARK(BM_Split_NString)->Unit(benchmark::kMicrosecond);

}  // namespace
