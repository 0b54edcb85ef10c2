// Name lookups in a pack of 10^4 entries (a linear, case-insensitive scan of
// the directory), side by side with a hash map of lower-cased names, the
// natural peer for finding a name among many.

#include "content/NPackFile.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace
{
constexpr int EntryCount = 10000;

std::string EntryName(int i)
{
    char name[64];
    snprintf(name, sizeof name, "Textures/Level%02d/tile_%05d.dds", i % 40, i);
    return name;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

// The pack is written once into a temporary folder and opened for reading.
struct PackFixture
{
    PackFixture()
    {
        char templ[] = "/tmp/bench-pack-XXXXXX";
        if (mkdtemp(templ) == nullptr)
            abort();
        folder = templ;
        path = folder + "/bench.npk";
        NPackFile writer;
        writer.OpenForWrite(path.c_str());
        for (int i = 0; i < EntryCount; ++i)
        {
            const std::string name = EntryName(i);
            writer.AddEntryFromData(name.c_str(), name.data(), 8);
        }
        writer.Close();
        pack.OpenForRead(path.c_str());
        for (int i = 0; i < EntryCount; ++i)
            peer.emplace(Lower(EntryName(i)), i);
        // Queries spread evenly over the directory, in other letter case.
        for (int i = 0; i < 1024; ++i)
            hits.push_back(Lower(EntryName((i * 7919) % EntryCount)));
    }
    ~PackFixture()
    {
        pack.Close();
        remove(path.c_str());
        rmdir(folder.c_str());
    }

    std::string folder;
    std::string path;
    NPackFile pack;
    std::unordered_map<std::string, int> peer;
    std::vector<std::string> hits;
};

PackFixture& Fixture()
{
    static PackFixture fixture;
    return fixture;
}

void BM_PackFind_Hit(benchmark::State& state)
{
    PackFixture& f = Fixture();
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(f.pack.Find(f.hits[i].c_str()));
        i = (i + 1) & 1023;
    }
}
BENCHMARK(BM_PackFind_Hit);

void BM_PackFind_Miss(benchmark::State& state)
{
    PackFixture& f = Fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.pack.Find("textures/level99/missing.dds"));
}
BENCHMARK(BM_PackFind_Miss);

void BM_PackGetEntry_Hit(benchmark::State& state)
{
    PackFixture& f = Fixture();
    size_t i = 0;
    for (auto _ : state)
    {
        void* data = nullptr;
        int size = 0;
        f.pack.GetEntry(f.hits[i].c_str(), data, size);
        delete[] static_cast<char*>(data);
        i = (i + 1) & 1023;
    }
}
BENCHMARK(BM_PackGetEntry_Hit);

void BM_HashMapPeer_Hit(benchmark::State& state)
{
    PackFixture& f = Fixture();
    size_t i = 0;
    for (auto _ : state)
    {
        // The peer folds case on every query, as the pack's comparison does.
        auto found = f.peer.find(Lower(f.hits[i]));
        benchmark::DoNotOptimize(found);
        i = (i + 1) & 1023;
    }
}
BENCHMARK(BM_HashMapPeer_Hit);
} // namespace
