// What one fixed game step costs (no drawing) in a generated room of 40 x 24
// cells, its outline and two ledges compiled into collision lines, holding
// the player and 0 to 1,000 moving entities: two fifths platforms (moving
// sideways, rebounding from walls and each other), two fifths hazards
// (moving diagonally), one fifth spawned hazards (falling and bouncing,
// never running out of bounces or life). Each count runs twice: with the
// collision world looking up candidates near each move ("indexed"), and with
// its peer, the scan of the whole list for every move ("whole scan"), whose
// answers are the same. The room with the player alone is the floor. Timed
// by the wall clock; "frame share" is the step's part of a 1/60 s frame
// (1 = the whole frame).

#include "collision/NCollisionBox.h"
#include "collision/NGameOctree.h"
#include "collision/NSpatialComponent.h"
#include "core/NCore.h"
#include "core/NTickable.h"
#include "game/GameEntity.h"
#include "game/GrisumGame.h"
#include "game/Hazard.h"
#include "game/Platform.h"
#include "game/Player.h"
#include "game/WorldEntity.h"
#include "render/NRenderer.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
GrisumGame& Game()
{
    static GrisumGame* const game = [] {
        GrisumGame* const made = new GrisumGame();
        NCore::Instance = made;
        NRenderer::ShutDown = false;
        NRenderer::GetInstance()->CreateRenderGroup(GameEntity::SpriteGroupName());
        // Tile (1, 0) is solid: its thumbnail pixel is no type's colour.
        made->world.thumbs.init(32, 32, 3, 0);
        made->world.thumbs.setPixel(1, 0, NColor8(120, 72, 40, 255));
        GrisumRoom& room = made->world.rooms[0][0];
        for (int x = 0; x < GrisumRoom::Width; ++x)
        {
            for (int y = 0; y < GrisumRoom::Height; ++y)
            {
                const bool outline = x == 0 || x == 39 || y == 0 || y >= 20;
                const bool ledge = (y == 17 && x >= 4 && x < 10) || (y == 17 && x >= 30 && x < 36);
                room.cells[x][y][0] = outline || ledge ? 1 : 0;
                room.cells[x][y][1] = 0;
            }
        }
        made->player = new Player();
        made->worldEntity = new WorldEntity();
        made->dynWorldEntity = new DynWorldEntity();
        made->world.curRoomX = 0;
        made->world.curRoomY = 0;
        made->CompileRoom();
        return made;
    }();
    return *game;
}

// The room's entities: n movers after compiling the room anew.
void Populate(GrisumGame& game, int n)
{
    game.CompileRoom();
    NSpatialComponent& player = *game.player->spatial;
    player.current.position = NVec3(160.0f, 120.0f, 0.0f);
    player.current.velocity = NVec3();
    player.Init();
    game.player->deathTimer = 0.0f;
    int platforms = 0;
    for (int i = 0; i < n; ++i)
    {
        GameEntity* entity = nullptr;
        NSpatialComponent* spatial = nullptr;
        switch (i % 5)
        {
        case 0:
        case 1:
        {
            // A grid of 8 columns 36 apart and rows 12 apart, above the ledges.
            Platform* const platform = new Platform();
            spatial = platform->spatial;
            const int column = platforms % 8;
            const int row = platforms / 8;
            ++platforms;
            spatial->current.position = NVec3(30.0f + 36.0f * float(column), 14.0f + 12.0f * float(row % 10), 0.0f);
            spatial->current.velocity = NVec3((column % 2 == 0 ? 1.0f : -1.0f) * (30.0f + float(i % 7) * 5.0f), 0.0f, 0.0f);
            entity = platform;
            break;
        }
        case 2:
        case 3:
        {
            Hazard* const hazard = new Hazard();
            spatial = hazard->spatial;
            hazard->box->SetHalfExtents(NVec3(6.0f, 6.0f, 1.0f));
            spatial->current.scale = NVec3(16.0f, 16.0f, 1.0f);
            spatial->current.position = NVec3(20.0f + float((i * 37) % 280), 20.0f + float((i * 23) % 120), 0.0f);
            spatial->current.velocity = NVec3(i % 4 == 2 ? 34.0f : -34.0f, i % 3 == 0 ? 34.0f : -34.0f, 0.0f);
            entity = hazard;
            break;
        }
        default:
        {
            SpawnedHazard* const hazard = new SpawnedHazard();
            spatial = hazard->spatial;
            hazard->box->SetHalfExtents(NVec3(4.0f, 4.0f, 1.0f));
            hazard->lifetime = 1e30f;
            hazard->bounces = 1 << 30;
            spatial->current.scale = NVec3(8.0f, 8.0f, 1.0f);
            spatial->current.position = NVec3(20.0f + float((i * 53) % 280), 20.0f + float((i * 31) % 100), 0.0f);
            spatial->current.velocity = NVec3(i % 2 == 0 ? 60.0f : -60.0f, -60.0f, 0.0f);
            spatial->current.acceleration.y = 240.0f;
            entity = hazard;
            break;
        }
        }
        spatial->Init();
        game.dynamicEntities.push(entity);
    }
}

void Room_GameStep(benchmark::State& state)
{
    GrisumGame& game = Game();
    const int movers = int(state.range(0));
    const bool indexed = state.range(1) != 0;
    NGameOctree::GetInstance()->SetUseCandidateIndex(indexed);
    state.SetLabel(indexed ? "indexed" : "whole scan");
    Populate(game, movers);
    const float step = 1.0f / 60.0f;
    game.stepDelta = step;
    // Settle: rebounds spread out and the working lists reach their size.
    for (int i = 0; i < 300; ++i)
    {
        game.stepTime += step;
        game.update_game();
    }
    const NGameOctree& world = *NGameOctree::GetInstance();
    const uint64_t examinedBefore = world.GetCandidatesExamined();
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        game.stepTime += step;
        game.update_game();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    const double steps = double(state.iterations());
    state.counters["movers"] = double(game.dynamicEntities.count);
    // By the wall clock, as the frame is.
    state.counters["frame share"] = elapsed.count() / steps * 60.0;
    state.counters["examined/step"] = double(world.GetCandidatesExamined() - examinedBefore) / steps;
}
BENCHMARK(Room_GameStep)
    ->ArgsProduct({{0, 100, 200, 400, 800, 1000}, {1, 0}})
    ->ArgNames({"movers", "indexed"})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
} // namespace
