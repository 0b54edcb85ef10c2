// GrisumGame: the game's developer console commands. They are tried in the
// order of the table below, each name ignoring letter case; an entry whose
// token count (the command included) does not match is passed over, and a
// line no entry takes goes on to the engine's commands. Every text printed
// here is printed as it stands, never used as a format.

#include "game/GrisumGame.h"

#include "app/NConsoleOutput.h"
#include "collision/NPhysicsComponent.h"
#include "collision/NSpatialComponent.h"
#include "content/NLocMgr.h"
#include "core/NText.h"
#include "game/Player.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace
{
// The token count of an entry that takes any number of arguments.
constexpr int AnyCount = -1;

using Handler = void (*)(GrisumGame& game, const NUtilVector<char*>& tokens);

struct Command
{
    // Up to five names; unused ones are null.
    const char* names[5];
    int tokens;
    Handler run;
};

// A base-10 number as the commands read it: strtol's long narrowed to the
// 32 bits the ranks hold, so that a huge number is the largest rank rather
// than whatever its low bits happen to be.
int32_t ReadNumber(const char* text)
{
    const long value = std::strtol(text, nullptr, 10);
    return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

bool ReadBool(const char* text) { return StringToBool(text); }

void PrintRoomCount(const GrisumGame& game)
{
    NConsoleOutput::Log(Text("There are %d rooms in the current game world, of which %d are named and count towards "
                             "game progress.",
                             game.world.totalRoomCount, game.world.roomCount));
}

void PrintTreasureCount(const GrisumGame& game)
{
    NConsoleOutput::Log(Text("There are %d treasures in the current game world.", game.world.treasureCount));
}

void PrintCurrentRoom(const GrisumGame& game)
{
    NConsoleOutput::Log(Text("The active room is located at ( %d, %d ).", game.world.curRoomX, game.world.curRoomY));
}

// One more jump left, never more than the player has.
void GiveBackAJump(NPhysicsComponent& physics)
{
    physics.jumpsLeft = std::min(physics.jumpsLeft + 1, physics.maxJumps);
}

void Yolo(GrisumGame& game, const NUtilVector<char*>& tokens) { game.hardMode = ReadBool(tokens[1]); }

void Yolnt(GrisumGame& game, const NUtilVector<char*>& tokens) { game.lessHardMode = ReadBool(tokens[1]); }

// Only the variable: its change callback is left alone.
void Ega(GrisumGame& game, const NUtilVector<char*>& tokens) { game.EGAMode = ReadBool(tokens[1]); }

void DumpRooms(GrisumGame& game, const NUtilVector<char*>&) { game.world.DumpRoomNames(); }

void Info(GrisumGame& game, const NUtilVector<char*>&)
{
    game.world.CalculateRooms();
    game.world.CalculateTreasure();
    PrintRoomCount(game);
    PrintTreasureCount(game);
    PrintCurrentRoom(game);
}

void RoomCount(GrisumGame& game, const NUtilVector<char*>&)
{
    game.world.CalculateRooms();
    PrintRoomCount(game);
}

void TreasureCount(GrisumGame& game, const NUtilVector<char*>&)
{
    game.world.CalculateTreasure();
    PrintTreasureCount(game);
}

void CurrentRoom(GrisumGame& game, const NUtilVector<char*>&) { PrintCurrentRoom(game); }

void Kill(GrisumGame& game, const NUtilVector<char*>&)
{
    if (game.player != nullptr)
        game.player->Die();
}

void Gimme(GrisumGame& game, const NUtilVector<char*>&)
{
    Player* const player = game.player;
    if (player == nullptr || player->spatial == nullptr)
        return;
    player->hasDoubleJump = true;
    player->hasWallJump = true;
    player->redOn = true;
    player->blueOn = true;
    player->SetUpJumpComp();
    GiveBackAJump(*player->physics);
    game.CompileRoom();
}

void DoubleJump(GrisumGame& game, const NUtilVector<char*>& tokens)
{
    Player* const player = game.player;
    if (player == nullptr)
        return;
    player->hasDoubleJump = ReadBool(tokens[1]);
    player->SetUpJumpComp();
    GiveBackAJump(*player->physics);
}

void WallJump(GrisumGame& game, const NUtilVector<char*>& tokens)
{
    Player* const player = game.player;
    if (player == nullptr)
        return;
    player->hasWallJump = ReadBool(tokens[1]);
    player->SetUpJumpComp();
}

// Any other colour changes nothing, but the room is rebuilt all the same.
void Switch(GrisumGame& game, const NUtilVector<char*>& tokens)
{
    Player* const player = game.player;
    if (player == nullptr)
        return;
    if (CompareIgnoringCase(tokens[1], "red") == 0)
        player->redOn = ReadBool(tokens[2]);
    else if (CompareIgnoringCase(tokens[1], "blue") == 0)
        player->blueOn = ReadBool(tokens[2]);
    game.CompileRoom();
}

// The ranks belong to the player; without one only the room is rebuilt.
void WordRank(GrisumGame& game, const NUtilVector<char*>& tokens)
{
    if (game.player != nullptr)
        game.player->wordRank = ReadNumber(tokens[1]) > 0 ? 1 : 0;
    game.CompileRoom();
}

void SymbolRank(GrisumGame& game, const NUtilVector<char*>& tokens)
{
    if (game.player != nullptr)
        game.player->symbolRank = std::clamp(ReadNumber(tokens[1]), 0, 3);
    game.CompileRoom();
}

void SigilRank(GrisumGame& game, const NUtilVector<char*>& tokens)
{
    if (game.player != nullptr)
        game.player->sigilRank = std::clamp(ReadNumber(tokens[1]), 0, 100);
    game.CompileRoom();
}

void Foo(GrisumGame&, const NUtilVector<char*>&) {}

// The commands before the current room's word.
constexpr Command BeforeRoomWord[] = {
    {{"yolo"}, 2, &Yolo},
    {{"yolnt"}, 2, &Yolnt},
    {{"ega"}, 2, &Ega},
    {{"dumproomnames", "dumprooms"}, AnyCount, &DumpRooms},
    {{"info"}, AnyCount, &Info},
    {{"roomcount", "countrooms"}, AnyCount, &RoomCount},
    {{"treasurecount", "counttreasure", "counttreasures"}, AnyCount, &TreasureCount},
    {{"currentroom", "room", "which"}, AnyCount, &CurrentRoom},
    {{"respawn", "die", "kill", "stuck", "unstuck"}, AnyCount, &Kill},
    {{"gimme"}, AnyCount, &Gimme},
    {{"doublejump"}, 2, &DoubleJump},
    {{"walljump"}, 2, &WallJump},
    {{"switch"}, 3, &Switch},
    {{"wordrank"}, 2, &WordRank},
    {{"symbolrank"}, 2, &SymbolRank},
    {{"sigilrank"}, 2, &SigilRank},
};

// And after it.
constexpr Command AfterRoomWord[] = {
    {{"foo"}, AnyCount, &Foo},
};

bool Takes(const Command& command, const NUtilVector<char*>& tokens)
{
    if (command.tokens != AnyCount && uint32_t(command.tokens) != tokens.count)
        return false;
    for (const char* name : command.names)
        if (name != nullptr && CompareIgnoringCase(tokens[0], name) == 0)
            return true;
    return false;
}

// Runs the first entry of the list that takes the line; false when none does.
template <size_t N>
bool RunFirst(const Command (&list)[N], GrisumGame& game, const NUtilVector<char*>& tokens)
{
    for (const Command& command : list)
    {
        if (Takes(command, tokens))
        {
            command.run(game, tokens);
            return true;
        }
    }
    return false;
}

// The word of a room that listens opens the way on: the solution's message,
// the room it leads to, and the puzzle tune.
bool SolvePuzzle(GrisumGame& game, const char* word)
{
    const GrisumRoom* const room = game.world.FindRoom(game.world.curRoomX, game.world.curRoomY);
    if (room == nullptr || !room->listening || CompareIgnoringCase(word, room->word.c_str()) != 0)
        return false;
    const int targetX = room->tx;
    const int targetY = room->ty;
    const NString message = NLocMgr::GetInstance()->GetString(
        NHashedString("GrisumGame"), NHashedString("ConsoleMessages"), NHashedString("Puzzle_Solved"));
    NConsoleOutput::Log(message.c_str());
    game.world.curRoomX = targetX;
    game.world.curRoomY = targetY;
    game.CompileRoom();
    GrisumGame::PlayTune("16A4 E D 8A3. D4 F 16E 8G 16E 4A.", 10);
    return true;
}
} // namespace

void GrisumGame::runConsoleCommand(NUtilVector<char*>& tokens)
{
    if (tokens.count > 0 && (RunFirst(BeforeRoomWord, *this, tokens) || SolvePuzzle(*this, tokens[0]) ||
                             RunFirst(AfterRoomWord, *this, tokens)))
        return;
    NBaseGame::runConsoleCommand(tokens);
}
