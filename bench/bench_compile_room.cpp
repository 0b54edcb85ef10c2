// What compiling a room costs (the visit, the cell types, the collision
// lines joined into runs, the collision primitives, both tile meshes with
// their GL buffers, the room's entities), side by side with reading that
// room from a map file holding it alone through OpenMapFile, as the game
// reads a campaign's map (the campaign's definition files collated, the
// replace rules spread, the counts made) and, harder on the ratio, with no
// definition files held: the map alone. Every demo room is measured, and
// two rooms made to be hard: a checkerboard (the most lines, no joins) and
// full horizontal stripes (the most joins). "lines" is the room's line count
// after joining. Needs an X display (Xvfb will do) for the GL buffers.
//
// The ratio asked for is CompileRoom / OpenMapFile of the same room.

#include "bench/BenchWindow.h"

#include "app/NConsoleOutput.h"
#include "collision/NCollisionComponent.h"
#include "content/NINIFile.h"
#include "content/NLocMgr.h"
#include "content/NStreamMgr.h"
#include "core/NCore.h"
#include "game/GrisumGame.h"
#include "game/Player.h"
#include "game/RoomLines.h"
#include "game/WorldEntity.h"
#include "render/NCamera.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Rooms made for the worst cases, far from the demo's.
constexpr int CheckerboardX = 100;
constexpr int StripesX = 101;

class QuietConsole : public NConsoleOutputSink
{
public:
    void Line(const char*) override {}
};

struct Bench
{
    GrisumGame* game = nullptr;
    std::vector<std::pair<int, int>> rooms;
    std::filesystem::path maps;
};

Bench& Shared()
{
    static Bench bench;
    return bench;
}

std::string Entry(const NINIFile& file, const char* key)
{
    NString value;
    if (!file.GetEntry(gNullStr, NHashedString(key), value))
    {
        std::fprintf(stderr, "campaign entry %s missing\n", key);
        std::abort();
    }
    return value.c_str();
}

void OpenDemo(GrisumGame& game)
{
    NINIFile gam;
    NINIFile content;
    if (!gam.LoadINIFile("demo.gam", false, false, false) ||
        !content.LoadINIFile(Entry(gam, "Content").c_str(), false, false, false) ||
        !game.tilesetsXML.LoadXMLFile(Entry(content, "Tilesets").c_str(), false) ||
        !game.entitiesXML.LoadXMLFile(Entry(content, "Entities").c_str(), false) ||
        !game.roomsXML.LoadXMLFile(Entry(gam, "Rooms").c_str(), false))
    {
        std::fprintf(stderr, "the demo campaign is not in %s\n", GRISUM_CONTENT_DIR);
        std::abort();
    }
    game.world.OpenMapFile(Entry(gam, "Map").c_str());
}

// A room of tile (1, 0), which is solid, wherever wall(x, y) says.
template <class Wall>
void MakeRoom(GrisumWorld& world, int roomX, Wall wall)
{
    GrisumRoom& room = world.rooms[roomX][0];
    for (int x = 0; x < GrisumRoom::Width; ++x)
    {
        for (int y = 0; y < GrisumRoom::Height; ++y)
        {
            room.cells[x][y][0] = wall(x, y) ? 1 : 0;
            room.cells[x][y][1] = 0;
        }
    }
}

// The game object with its world, player and room entities on a real GL
// device, the demo campaign open, the two hard rooms added, and one map
// file per room holding that room alone.
void SetUp()
{
    Bench& bench = Shared();
    static QuietConsole console;
    NConsoleOutput::SetSink(&console);
    GrisumGame* const game = new GrisumGame();
    NCore::Instance = game;
    bench.game = game;
    OpenBenchWindow();
    NStreamMgr::GetInstance()->AddSourceFolder(GRISUM_CONTENT_DIR "/");
    if (!game->world.thumbs.loadBMP("tiles_thumbs.bmp") || !game->world.tiles.loadBMP("tiles.bmp"))
        std::abort();
    game->roomCamera = new NCamera(0.785f, 320.0f / 192.0f, 1.0f, 33.0f);
    game->roomCamera->toggleOrthographic(true, 192.0f);
    game->player = new Player();
    game->worldEntity = new WorldEntity();
    game->dynWorldEntity = new DynWorldEntity();
    OpenDemo(*game);

    GrisumWorld& world = game->world;
    for (NUtilMapIter<NUtilMap<GrisumRoom, int>, int> column(world.rooms); column.onEntry(); column.next())
        for (NUtilMapIter<GrisumRoom, int> room(column.current->value); room.onEntry(); room.next())
            bench.rooms.emplace_back(column.current->key, room.current->key);
    MakeRoom(world, CheckerboardX, [](int x, int y) { return (x + y) % 2 == 0; });
    MakeRoom(world, StripesX, [](int, int y) { return y % 2 == 0; });
    bench.rooms.emplace_back(CheckerboardX, 0);
    bench.rooms.emplace_back(StripesX, 0);

    bench.maps = std::filesystem::temp_directory_path() / ("grisum-bench-rooms-" + std::to_string(getpid()));
    std::filesystem::create_directories(bench.maps);
    for (const auto& [x, y] : bench.rooms)
    {
        GrisumWorld alone;
        alone.rooms[x][y] = *world.FindRoom(x, y);
        const std::string path = (bench.maps / ("room_" + std::to_string(x) + "_" + std::to_string(y) + ".map")).string();
        if (!alone.SaveMapFile(path.c_str()))
            std::abort();
    }
    NStreamMgr::GetInstance()->AddSourceFolder((bench.maps.string() + "/").c_str());
}

std::string RoomLabel(int x, int y)
{
    if (x == CheckerboardX)
        return "checkerboard";
    if (x == StripesX)
        return "stripes";
    return "room " + std::to_string(x) + "," + std::to_string(y);
}

void CompileRoom(benchmark::State& state, int x, int y)
{
    GrisumGame& game = *Shared().game;
    game.world.curRoomX = x;
    game.world.curRoomY = y;
    for (auto _ : state)
        game.CompileRoom();
    NCollisionComponent* const lines = game.worldEntity->GetComponent<NCollisionComponent>();
    state.counters["lines"] = double(lines->primitives.count);
    state.counters["entities"] = double(game.dynamicEntities.count);
}

void OpenMapFile(benchmark::State& state, int x, int y)
{
    const std::string file = "room_" + std::to_string(x) + "_" + std::to_string(y) + ".map";
    GrisumWorld world;
    for (auto _ : state)
        world.OpenMapFile(file.c_str());
    state.counters["rooms"] = double(world.totalRoomCount);
}

// The same with the game holding no definition files: the map read alone.
void OpenMapFileAlone(benchmark::State& state, int x, int y)
{
    GrisumGame& game = *Shared().game;
    NXMLFile* const files[] = {&game.tilesetsXML, &game.entitiesXML, &game.roomsXML};
    NUtilVector<NXMLTree*> held[3];
    for (int i = 0; i < 3; ++i)
        std::swap(held[i], files[i]->Trees);
    OpenMapFile(state, x, y);
    for (int i = 0; i < 3; ++i)
        std::swap(held[i], files[i]->Trees);
}

void RegisterAll()
{
    for (const auto& [x, y] : Shared().rooms)
    {
        const std::string label = RoomLabel(x, y);
        benchmark::RegisterBenchmark(("CompileRoom/" + label).c_str(), CompileRoom, x, y)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("OpenMapFile/" + label).c_str(), OpenMapFile, x, y)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("OpenMapFile/map alone/" + label).c_str(), OpenMapFileAlone, x, y)
            ->Unit(benchmark::kMicrosecond);
    }
}

void TearDown()
{
    Bench& bench = Shared();
    GrisumGame* const game = bench.game;
    delete game->player;
    game->player = nullptr;
    game->DeleteAssets();
    std::filesystem::remove_all(bench.maps);
    NConsoleOutput::SetSink(nullptr);
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    SetUp();
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TearDown();
    // The device and the game object go with the process.
    return 0;
}
