// The INI and XML readers on generated documents. The XML reader runs side by
// side with tinyxml2 on the same 1 MB text (parse and tear down, both sides);
// the INI reader on a 10^4-line table, beside a bare line scan of that text.
//
// The heap keeps what it is given back (no trimming, no separate mapping for
// large blocks) so that neither side is timed handing pages to the kernel and
// faulting them in again. Each side leaves the heap in a shape that helps or
// hurts whatever runs next, so compare the two in separate runs:
//   bench_formats --benchmark_filter='^BM_XML_Engine$'
//   bench_formats --benchmark_filter='^BM_XML_TinyXML2$'

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <malloc.h>

#include "content/NINIFile.h"
#include "content/NINIFileParser.h"
#include "content/NXMLTools.h"

#ifdef GRISUM_HAVE_TINYXML2
#include <tinyxml2.h>
#endif

namespace
{
const bool gSteadyHeap = [] {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    return true;
}();

// A world description: rooms holding entities and tiles, with attributes in
// both quote styles, comments, a declaration and a little text.
const std::string& WorldXML()
{
    static const std::string text = [] {
        std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- generated world -->\n<World version=\"3\">\n";
        char line[512];
        unsigned seed = 12345;
        auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
        for (int room = 0; out.size() < 1024 * 1024; ++room)
        {
            snprintf(line, sizeof(line), "\t<Room name=\"room_%d\" x=\"%u\" y=\"%u\" music='track%u.ogg'>\n", room,
                     next() % 4096, next() % 4096, next() % 8);
            out += line;
            for (int e = 0; e < 12; ++e)
            {
                snprintf(line, sizeof(line),
                         "\t\t<Entity type=\"enemy_%u\" x=\"%u.%u\" y=\"%u.%u\" facing=\"%s\" guid=\"%08x\"/>\n",
                         next() % 32, next() % 1000, next() % 100, next() % 1000, next() % 100,
                         next() % 2 ? "left" : "right", next());
                out += line;
            }
            snprintf(line, sizeof(line),
                     "\t\t<Tiles set=\"tiles_%u\" width=\"32\" height=\"18\">%u,%u,%u,%u,%u,%u,%u,%u</Tiles>\n",
                     next() % 16, next() % 256, next() % 256, next() % 256, next() % 256, next() % 256,
                     next() % 256, next() % 256, next() % 256);
            out += line;
            out += "\t\t<Note>A short description of the room and what happens in it.</Note>\n\t</Room>\n";
        }
        out += "</World>\n";
        return out;
    }();
    return text;
}

const std::string& TableINI()
{
    static const std::string text = [] {
        std::string out = "\xEF\xBB\xBF; generated table\r\n";
        char line[256];
        for (int i = 0; i < 10000; ++i)
        {
            if (i % 50 == 0)
                snprintf(line, sizeof(line), "\r\n[Section%d]\r\n", i / 50);
            else
                snprintf(line, sizeof(line), "Key%d = value number %d: with some text\r\n", i, i * 7);
            out += line;
        }
        return out;
    }();
    return text;
}

void BM_XML_Engine(benchmark::State& state)
{
    const std::string& text = WorldXML();
    for (auto _ : state)
    {
        NXMLFile file;
        const bool ok = file.ParseTreesFromText(file.Trees, text.data(), static_cast<int>(text.size()), nullptr);
        if (!ok || file.Trees.count != 1)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(file.Trees.items);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_XML_Engine)->Unit(benchmark::kMillisecond);

#ifdef GRISUM_HAVE_TINYXML2
void BM_XML_TinyXML2(benchmark::State& state)
{
    const std::string& text = WorldXML();
    for (auto _ : state)
    {
        tinyxml2::XMLDocument document;
        if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(document.RootElement());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_XML_TinyXML2)->Unit(benchmark::kMillisecond);
#endif

void CountPair(const char*, const char*, const char*, void* userData)
{
    ++*static_cast<int*>(userData);
}

void BM_INI_Parser(benchmark::State& state)
{
    const std::string& text = TableINI();
    for (auto _ : state)
    {
        int pairs = 0;
        NINIFileParser parser;
        parser.ParseINIFileText(text.data(), static_cast<int>(text.size()), &CountPair, &pairs);
        benchmark::DoNotOptimize(pairs);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_INI_Parser)->Unit(benchmark::kMicrosecond);

void BM_INI_Table(benchmark::State& state)
{
    const std::string& text = TableINI();
    for (auto _ : state)
    {
        NINIFile file;
        file.BuildINIFile(text.data(), static_cast<int>(text.size()), false, false);
        benchmark::DoNotOptimize(file.Sections);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_INI_Table)->Unit(benchmark::kMicrosecond);

// The floor: finding every line and its first separator, nothing copied.
void BM_INI_LineScanBaseline(benchmark::State& state)
{
    const std::string& text = TableINI();
    for (auto _ : state)
    {
        int pairs = 0;
        const char* p = text.data();
        const char* const end = p + text.size();
        while (p < end)
        {
            const char* lineEnd = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
            if (!lineEnd)
                lineEnd = end;
            const size_t length = static_cast<size_t>(lineEnd - p);
            if (memchr(p, '=', length) || memchr(p, ':', length))
                ++pairs;
            p = lineEnd + 1;
        }
        benchmark::DoNotOptimize(pairs);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_INI_LineScanBaseline)->Unit(benchmark::kMicrosecond);
} // namespace
