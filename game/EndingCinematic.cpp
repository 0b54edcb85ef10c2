/*
 * Runs the ending sequence. The constructor composes the ending text from localised lines, hint,
 * play time, deaths and completion. Init plays the tune, sets up the camera path and font and
 * grants achievements. Each Update flies the camera along a four-point Bezier curve and advances
 * the typed text. Deinit frees the font and path, puts the camera back, clears the won run's
 * stats, returns to the start room and saves. Init must come before Update: without it the path
 * arrays are null and the camera is left alone.
 */
#include "game/EndingCinematic.h"

#include "app/NSteamworks.h"
#include "collision/NSpatialComponent.h"
#include "content/NLocMgr.h"
#include "core/NBezier.h"
#include "core/NTextFormat.h"
#include "game/DrawnObjects.h"
#include "game/GameFont.h"
#include "game/GameFontMaterial.h"
#include "game/GrisumGame.h"
#include "game/Player.h"
#include "render/NCamera.h"
#include "render/NRenderer.h"

#include <algorithm>
#include <cmath>

namespace
{
// The tune passed to PlayTune in Init.
const char* const EndingTune = "T80 P90 16C5 C6 B5 G C C6 B5 G C C6 B5 G C C6 B5 G 32C6 C# 16D C# A5 D D6 C# A5 D D6 C# "
                               "A5 D D6 C# A5 32C#6 D 4E";

// This is null when the core is not the Grisum game, and every use below checks for that.
GrisumGame* Game() { return dynamic_cast<GrisumGame*>(NCore::Instance); }

NString EndingString(const char* key)
{
    return NLocMgr::GetInstance()->GetString(NHashedString("GrisumGame"), NHashedString("EndingCinematic"),
                                             NHashedString(key));
}
} // namespace

const NVec3 EndingCinematic::ControlPoints[4] = {
    NVec3(-2.35f, 0.0f, 0.0f), NVec3(-2.8f, 0.0f, -0.7f), NVec3(-3.3f, 0.0f, 1.2f), NVec3(-4.0f, 0.0f, 0.5f)};

// Moves the world to its start room and rebuilds it, then puts the player's checkpoint at the
// respawn point and places the player there.
void ResetRunToStartRoom()
{
    GrisumGame* const game = Game();
    if (game == nullptr)
        return;
    game->world.curRoomX = game->world.startRoomX;
    game->world.curRoomY = game->world.startRoomY;
    game->CompileRoom();
    Player* const player = game->player;
    if (player == nullptr)
        return;
    player->CheckpointAtRespawn();
    player->PlaceAtCheckpoint();
}

GameFont* MakeCinematicFont()
{
    return DrawnObjects::MakeFont<GameFont, GameFontMaterial>(NHashedString("Font Group"));
}

void DeleteCinematicFont(GameFont*& font) { DrawnObjects::DeleteDrawn(font); }

// The typed text's font uses the cinematic's own line spacing.
GameFont* MakeTypedTextFont()
{
    GameFont* const font = MakeCinematicFont();
    if (font != nullptr)
        font->lineSpacing = EndingCinematic::LineSpacing;
    return font;
}

const char* EndingCinematic::ChooseHint(const Progress& p)
{
    // Treasures count double. With 50 rooms and 10 treasures, the total is 70. The 64-bit sums
    // keep large counts from overflowing.
    const int64_t progress = int64_t(p.visited) + 2 * int64_t(p.collected);
    const int64_t total = int64_t(p.rooms) + 2 * int64_t(p.treasures);
    if (progress >= total)
        return "Hint5";
    // Hint4 means exactly one room and one treasure short, with no losses. For example, 49 of 50
    // rooms and 9 of 10 treasures.
    if (p.losses == 0 && p.visited == p.rooms - 1 && p.collected == p.treasures - 1)
        return "Hint4";
    // With treasures missing, Hint1 means rooms are missing too and Hint2 means they are not. With
    // all treasures, Hint3 means rooms are missing and Hint6 is the remaining case.
    if (p.collected < p.treasures)
        return p.visited < p.rooms ? "Hint1" : "Hint2";
    return p.visited < p.rooms ? "Hint3" : "Hint6";
}

double EndingCinematic::Completion(const Progress& p)
{
    const double progress = double(p.visited) + 2.0 * double(p.collected);
    const double total = double(p.rooms) + 2.0 * double(p.treasures);
    // For example, 40 rooms plus 2 × 8 treasures is 56 of 70, which gives 80.0.
    const double completion = progress * 100.0 / total;
    // Nothing to find (total 0) leaves nothing missing; more rooms entered
    // than the world counts (a save from another world) find no more than it.
    return std::isfinite(completion) ? std::min(completion, 100.0) : 100.0;
}

void EndingCinematic::SplitPlayTime(float playTime, int& hours, int& minutes, int& seconds)
{
    // A negative or absurd time (a damaged save) reads as none or the most.
    const double clamped = std::clamp(double(playTime), 0.0, 2147483647.0);
    // The float value is tested, so NaN or infinity reads as 0. For example, 3725.9 s truncates to
    // 3725, then splits as 1 h, 2 min, 5 s.
    const int64_t s = std::isfinite(playTime) ? int64_t(clamped) : 0;
    hours = int(s / 3600);
    minutes = int((s / 60) % 60);
    seconds = int(s % 60);
}

EndingCinematic::Progress EndingCinematic::CurrentProgress()
{
    Progress progress;
    const GrisumGame* const game = Game();
    if (game == nullptr)
        return progress;
    progress.rooms = game->world.roomCount;
    progress.treasures = game->world.treasureCount;
    if (const Player* const player = game->player)
    {
        progress.visited = int(player->visitedRooms.count);
        progress.collected = int(player->treasureIds.count);
        progress.losses = player->losses;
    }
    return progress;
}

EndingCinematic::EndingCinematic()
{
    duration = -1.0f;
    bBlocksInput = true;
    skipDelay = 1.0f;
    confirmTime = -1.0f;
    bGameTime = true;

    const GrisumGame* const game = Game();
    const Progress progress = CurrentProgress();
    const NString hint = EndingString(ChooseHint(progress));
    const NString prompt = EndingString("Prompt");
    const NString line4 = EndingString("Line4");
    const NString line3 = EndingString("Line3");
    const NString line2 = EndingString("Line2");
    // Hard wins over LessHard if both flags are set.
    const bool hard = game != nullptr && game->hardMode;
    const bool lessHard = game != nullptr && game->lessHardMode;
    const NString line1 = EndingString(hard ? "Line1_YOLO" : lessHard ? "Line1_YOLNT" : "Line1");

    // The lines are joined as they stand; their conversions are then filled
    // once, in order, by the formatter, which never takes a string file's
    // text as a printf format.
    NString composed;
    composed += " ";
    composed += line1.c_str();
    composed += "\n\n ";
    composed += line2.c_str();
    composed += "\n ";
    composed += line3.c_str();
    composed += "\n ";
    composed += line4.c_str();
    composed += "\n\n ";
    composed += hint.c_str();
    composed += "\n\n ";
    composed += prompt.c_str();

    int hours = 0, minutes = 0, seconds = 0;
    const Player* const player = game != nullptr ? game->player : nullptr;
    SplitPlayTime(player != nullptr ? player->playTime : 0.0f, hours, minutes, seconds);
    // A negative count (a damaged save) reads as none, so that the line
    // keeps to one row of the box as every count the game makes does.
    const int deaths = player != nullptr ? std::max(player->deaths, 0) : 0;
    // The arguments are consumed in this order: hours, minutes, seconds, deaths, completion. The
    // conversions in the joined lines must appear in that same order.
    text = FormatTranslated(composed.c_str(), {NTextArg::Int(hours), NTextArg::Int(minutes), NTextArg::Int(seconds),
                                               NTextArg::Int(deaths), NTextArg::Float(Completion(progress))});
    typed.Init(text.c_str(), 0.25f);
}

EndingCinematic::~EndingCinematic()
{
    // A cinematic refused before it ran still holds its composed text only.
    DeleteCinematicFont(font);
    delete[] controlPoints;
    delete[] workingPoints;
    typed.Deinit();
}

void EndingCinematic::Init()
{
    NTimedSubroutine::Init();
    GrisumGame::PlayTune(EndingTune, 13);
    delete[] controlPoints;
    delete[] workingPoints;
    // Arrays from an earlier Init are freed first, so running Init again does not leak.
    controlPoints = new NVec3[4]();
    workingPoints = new NVec3[4]();
    for (int i = 0; i < 4; ++i)
        controlPoints[i] = ControlPoints[i];
    // Any font left from an earlier run is deleted before a new one is made.
    DeleteCinematicFont(font);
    font = MakeTypedTextFont();
    layout.Reset();

    const GrisumGame* const game = Game();
    const Progress progress = CurrentProgress();
    NSteamworks* const achievements = NSteamworks::GetInstance();
    achievements->SetAchievement(NHashedString("ACH_WIN"));
    if (game != nullptr && game->hardMode)
        achievements->SetAchievement(NHashedString("ACH_WIN_YOLO"));
    if (game != nullptr && game->lessHardMode)
        achievements->SetAchievement(NHashedString("ACH_WIN_CAT"));
    // Full completion needs exact equality of both counts. Extra rooms from another world's save
    // therefore miss it.
    if (progress.visited == progress.rooms && progress.collected == progress.treasures)
        achievements->SetAchievement(NHashedString("ACH_WIN_100"));
    // 600 s of play time is ten minutes or less.
    if (game != nullptr && game->player != nullptr && game->player->playTime <= 600.0f)
        achievements->SetAchievement(NHashedString("ACH_WIN_SPEED"));
}

bool EndingCinematic::Update(float time, float delta)
{
    const bool going = NTimedSubroutine::Update(time, delta);
    GrisumGame* const game = Game();
    if (controlPoints != nullptr && workingPoints != nullptr)
    {
        // The solver is always given workingPoints, refilled from controlPoints before each call.
        for (int i = 0; i < 4; ++i)
            workingPoints[i] = controlPoints[i];
        // The curve parameter reaches 1 after FlightTime seconds and stays there, so the camera
        // stops at the last control point.
        const NVec3 at = SlowRecursiveBezierSolver(workingPoints, 4, std::min(elapsed / FlightTime, 1.0f));
        if (NCamera* const camera = game != nullptr ? game->GetCamera() : nullptr)
        {
            camera->setPos(at);
            // The camera always looks toward x 1.25, at half its own height, with +z up.
            camera->lookAt(NVec3(1.25f, 0.5f * at.y, 0.0f));
            camera->setUp(NVec3(0.0f, 0.0f, 1.0f));
        }
    }
    // Typing advances by the game's frame delta, not the delta passed in.
    typed.Update(game != nullptr ? game->frameDelta : 0.0f);
    layout.Draw(font, typed);
    return going;
}

void EndingCinematic::Deinit()
{
    DeleteCinematicFont(font);
    GrisumGame* const game = Game();
    if (NCamera* const camera = game != nullptr ? game->GetCamera() : nullptr)
    {
        // The camera goes back to the path's first point, looking level at x 1.25.
        camera->setPos(ControlPoints[0]);
        camera->lookAt(NVec3(1.25f, 0.0f, 0.0f));
        camera->setUp(NVec3(0.0f, 0.0f, 1.0f));
    }
    if (game != nullptr && game->player != nullptr)
        game->player->ClearStatsForWonGame();
    // Stats are cleared before the reset and the save comes after it. The save therefore holds a
    // cleared run at the start room.
    ResetRunToStartRoom();
    if (game != nullptr && game->player != nullptr)
        game->player->SaveGame();
    delete[] controlPoints;
    controlPoints = nullptr;
    delete[] workingPoints;
    workingPoints = nullptr;
    // The base Deinit runs last, after the arrays are freed and set to null.
    NTimedSubroutine::Deinit();
}
