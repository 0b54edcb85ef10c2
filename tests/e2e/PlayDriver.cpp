/*
 * Plays the game through a GameHarness from parsed script lines and writes the results as
 * key=value lines into a shared report vector. Run walks the lines, gathering each run of
 * consecutive wait, hold and press lines into one timeline that RunTimeline turns into per-step
 * control states. It hands every other line to RunLine, which dispatches to the menu, placement,
 * expectation and picture commands. Every step of play goes through Steps or SettleForPicture,
 * which count the steps that failure messages cite. Most failed expectations write a fail line and
 * let the script go on. A command that cannot run returns false, and Run then writes a stopped
 * line and ends.
 */
#include "e2e/PlayDriver.h"

#include "game/GameHarness.h"

#include "app/NMenuService.h"
#include "app/NSubroutineMgr.h"
#include "collision/NBasingComponent.h"
#include "collision/NPhysicsComponent.h"
#include "collision/NSpatialComponent.h"
#include "content/NConfigFile.h"
#include "core/NText.h"
#include "game/CampaignMenu.h"
#include "game/DifficultyMenu.h"
#include "game/EndingCinematic.h"
#include "game/GrisumGameOptionsMenu.h"
#include "game/GrisumRenderNames.h"
#include "game/GrisumTitleScreenMenu.h"
#include "game/Player.h"
#include "game/PlayerSprite.h"
#include "game/SaveRecord.h"
#include "game/SigilMenu.h"
#include "game/TypedFont.h"
#include "menus/NDefaultConfirmationMenu.h"
#include "menus/NDefaultOptionsMenu.h"
#include "menus/NDefaultPauseMenu.h"
#include "menus/NMenuMgr.h"
#include "render/NImage.h"

#include "support/FixtureScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// Maps a script's control word to the name of a Gameplay group control. Any other word gives
// nullptr, which callers report as a failure.
const char* ControlName(const std::string& word)
{
    if (word == "left")
        return "MoveLeft";
    if (word == "right")
        return "MoveRight";
    if (word == "jump")
        return "Jump";
    if (word == "down")
        return "JumpDown";
    return nullptr;
}

// Formats a colour as "r,g,b", the form in which the reckoning script lists the allowed colours,
// so samples compare as plain strings.
std::string Rgb(const NColor8& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Joins words[from..] with single spaces. A from at or past the end gives an empty string.
std::string Join(const std::vector<std::string>& words, size_t from)
{
    std::string out;
    for (size_t i = from; i < words.size(); ++i)
        out += (i > from ? " " : "") + words[i];
    return out;
}

// Two decimals, so 3.14159 is written as "3.14".
std::string Number(float value)
{
    char text[32];
    snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// An unknown operator compares false, so an expectation with one is reported as failing.
bool Compare(int actual, const std::string& op, int wanted)
{
    if (op == "=")
        return actual == wanted;
    if (op == "<")
        return actual < wanted;
    if (op == ">")
        return actual > wanted;
    if (op == "<=")
        return actual <= wanted;
    if (op == ">=")
        return actual >= wanted;
    return false;
}

GrisumGame& TheGame(GameHarness& harness) { return harness.Game(); }

// With the CRT chain on, the mean colour of the window's centre is the
// frame's dimmed by the scanlines and the shadow mask: each channel lies
// between CentreDimmest and CentreBrightest times the frame's, give or take
// CentreSlack.
constexpr double CentreDimmest = 0.35;
constexpr double CentreBrightest = 1.1;
constexpr double CentreSlack = 8.0;
} // namespace

// name prefixes every reported location. scratch holds the reckoning script's output folders, and
// pictures receives the saved bitmaps.
PlayDriver::PlayDriver(GameHarness& harness_, std::vector<std::string>& report_, std::string name_,
                       std::string scratch_, std::string pictures_)
    : harness(harness_), report(report_), name(std::move(name_)), scratch(std::move(scratch_)),
      pictures(std::move(pictures_))
{
}

void PlayDriver::SetPerturbation(uint32_t seed_, int spread_)
{
    seed = seed_;
    // A negative spread is clamped to 0, which turns perturbation off. Reseeding makes the same
    // seed replay the same timing.
    spread = spread_ > 0 ? spread_ : 0;
    random.seed(seed);
}

void PlayDriver::Fail(const ScriptLine& line, const std::string& expected, const std::string& actual)
{
    // The seed is named only when timing was perturbed, so that a failing run can be replayed.
    // Fail only records; each caller decides whether to stop.
    const std::string replay = spread > 0 ? " (timing seed " + std::to_string(seed) + ")" : "";
    report.push_back("fail=" + name + ":" + std::to_string(line.number) + " \"" + line.text + "\" at step " +
                     std::to_string(steps) + replay + ": expected " + expected + ", actual " + actual);
}

void PlayDriver::Steps(int n)
{
    for (int i = 0; i < n; ++i)
    {
        harness.Step(1);
        ++steps;
        // drawEvery counts total steps, not the steps of this call: with drawEvery 3, three calls
        // of Steps(1) still draw one frame.
        if (steps % drawEvery == 0)
            harness.DrawFrame();
    }
}

void PlayDriver::SettleForPicture()
{
    // Draws on each of its four steps whatever drawEvery is, so the CRT persistence has settled
    // before a picture is read.
    for (int i = 0; i < 4; ++i)
    {
        harness.Step(1);
        ++steps;
        harness.DrawFrame();
    }
}

void PlayDriver::ForgetRecordings()
{
    harness.Audio.Tunes.clear();
    harness.Audio.Plays.clear();
    harness.Achievements.Set.clear();
    harness.Achievements.Increased.clear();
    // tunesSeen is reset together with the tune list, because Expect's tune check reads only
    // entries from tunesSeen on.
    tunesSeen = 0;
}

bool PlayDriver::SetControls(const std::string& controls, bool down)
{
    std::stringstream parts(controls);
    // Splits the set on '+'. It stops at the first unknown word or refused control, and any parts
    // before it have already been changed.
    for (std::string part; std::getline(parts, part, '+');)
    {
        const char* const control = ControlName(part);
        if (control == nullptr || !harness.SetControl("Gameplay", control, down))
            return false;
    }
    return true;
}

namespace
{
bool IsTimed(const ScriptLine& line)
{
    return line.words[0] == "wait" || line.words[0] == "hold" || line.words[0] == "press";
}

// Bit i of a control set stands for AllControls[i]. RunTimeline sets the four controls in this
// order on every step.
const char* const AllControls[] = {"left", "right", "jump", "down"};

// The controls of a set ("right+jump") as bits in the order of AllControls;
// -1 when a part names none of them.
int ControlBits(const std::string& controls)
{
    // For example, "right+jump" gives 1<<1 | 1<<2 = 6.
    int bits = 0;
    std::stringstream parts(controls);
    for (std::string part; std::getline(parts, part, '+');)
    {
        int found = -1;
        // The loop keeps the last match; the names are distinct, so at most one matches.
        for (int i = 0; i < 4; ++i)
            found = part == AllControls[i] ? i : found;
        if (found < 0)
            return -1;
        bits |= 1 << found;
    }
    return bits;
}
} // namespace

bool PlayDriver::RunTimeline(const std::vector<ScriptLine>& lines, size_t first, size_t last)
{
    std::vector<HeldControls> intervals;
    // BuildTimeline turns lines [first, last) into held intervals and gives an end step. Every
    // non-wait line's control set is validated before any step runs, so a bad set stops the group
    // with nothing pressed.
    int end = BuildTimeline(lines, first, last, intervals);
    std::vector<int> bits;
    for (size_t i = first; i < last; ++i)
        if (lines[i].words[0] != "wait" && ControlBits(lines[i].words[1]) < 0)
        {
            Fail(lines[i], "controls of the Gameplay group", lines[i].words[1]);
            return false;
        }
    // One input is counted for each interval.
    inputs += int(intervals.size());
    PerturbTimeline(intervals, random, spread);
    for (const HeldControls& held : intervals)
    {
        // Perturbation can shift an interval past BuildTimeline's end, so the loop is widened to
        // reach its last step.
        end = std::max(end, held.start + held.length);
        bits.push_back(ControlBits(held.controls));
    }
    for (int step = 0; step < end; ++step)
    {
        int down = 0;
        for (size_t i = 0; i < intervals.size(); ++i)
            if (step >= intervals[i].start && step < intervals[i].start + intervals[i].length)
                down |= bits[i];
        // All four controls are set on each step, so a control that no interval covers is released
        // that step.
        for (int c = 0; c < 4; ++c)
            harness.SetControl("Gameplay", ControlName(AllControls[c]), (down & (1 << c)) != 0);
        Steps(1);
    }
    // Everything is released after the last step so nothing stays held into the next line.
    for (const char* control : AllControls)
        harness.SetControl("Gameplay", ControlName(control), false);
    return true;
}

// Gives null when no ending subroutine is running. Otherwise typed, if non-null, receives how many
// characters have been typed so far, and the result points into the running cinematic.
const NString* PlayDriver::EndingText(int* typed) const
{
    NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
    const auto* const ending =
        dynamic_cast<const EndingCinematic*>(subroutines->GetSubroutine(NHashedString(EndingCinematic::Name)));
    if (ending == nullptr)
        return nullptr;
    if (typed != nullptr)
        *typed = int(ending->GetTyped().GetTypedCount());
    return &ending->GetText();
}

bool PlayDriver::Holds(const std::vector<std::string>& c) const
{
    const GrisumGame& game = TheGame(harness);
    const Player& player = *game.player;
    const NVec3 at = player.spatial->current.position;
    // A player whose death timer is still running counts as airborne even while physics reports
    // grounded.
    if (c[0] == "grounded" || c[0] == "airborne")
        return (player.physics->grounded && player.deathTimer <= 0.0f) == (c[0] == "grounded");
    if (c[0] == "room")
        return game.world.curRoomX == std::stoi(c[1]) && game.world.curRoomY == std::stoi(c[2]);
    if (c[0] == "x" || c[0] == "y")
    {
        const float value = c[0] == "x" ? at.x : at.y;
        const float bound = std::stof(c[2]);
        // Any operator other than ">=" is taken as "<=".
        return c[1] == ">=" ? value >= bound : value <= bound;
    }
    if (c[0] == "subroutine")
    {
        NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
        // "none" means no subroutine records at all.
        if (c[1] == "none")
            return subroutines->records.count == 0;
        std::string named = c[1];
        // Script words hold no spaces, so underscores stand for them: "A_B" names the subroutine
        // "A B".
        std::replace(named.begin(), named.end(), '_', ' ');
        return subroutines->IsSubroutineRunning(NHashedString(named.c_str()));
    }
    if (c[0] == "menu")
        return TopMenuKind() == c[1];
    // Any first word not matched above waits for the ending's text to be fully typed, that is, for
    // the typed count to reach the text length.
    int typed = 0;
    const NString* const text = EndingText(&typed);
    return text != nullptr && typed >= int(text->GetLength());
}

bool PlayDriver::RunUntil(const ScriptLine& line)
{
    // Steps while holding the controls until the condition holds, checking before each step, so a
    // condition that is already true takes no step. With within 5 and a condition that never
    // holds, 5 steps run and the sixth check fails.
    UntilLine until;
    std::string error;
    if (!ReadUntil(line, until, error))
    {
        Fail(line, "an until line", error);
        return false;
    }
    // Releasing first checks the control words without pressing anything.
    if (!until.holding.empty() && !SetControls(until.holding, false))
    {
        Fail(line, "controls of the Gameplay group", until.holding);
        return false;
    }
    inputs += until.holding.empty() ? 0 : 1;
    for (int i = 0; !Holds(until.condition); ++i)
    {
        if (i >= until.within)
        {
            // Controls are released before the failure so they don't stay held into the next line.
            if (!until.holding.empty())
                SetControls(until.holding, false);
            Fail(line, Join(until.condition, 0) + " within " + std::to_string(until.within) + " steps",
                 "not met; player at " + Number(TheGame(harness).player->spatial->current.position.x) + "," +
                     Number(TheGame(harness).player->spatial->current.position.y) + " in room " +
                     std::to_string(TheGame(harness).world.curRoomX) + "," +
                     std::to_string(TheGame(harness).world.curRoomY) + ", deaths " + PlayerField("deaths"));
            return false;
        }
        if (!until.holding.empty())
            SetControls(until.holding, true);
        Steps(1);
    }
    if (!until.holding.empty())
        SetControls(until.holding, false);
    return true;
}

bool PlayDriver::Run(const std::vector<ScriptLine>& lines)
{
    // The seed is reported up front so every perturbed run can be reproduced.
    if (spread > 0)
        report.push_back("seed=" + std::to_string(seed));
    for (size_t i = 0; i < lines.size();)
    {
        const ScriptLine& line = lines[i];
        size_t next = i + 1;
        bool ran = false;
        if (IsTimed(line))
        {
            // Consecutive timed lines are merged so their intervals can overlap inside one
            // timeline.
            while (next < lines.size() && IsTimed(lines[next]))
                ++next;
            ran = RunTimeline(lines, i, next);
        }
        else
            ran = RunLine(line);
        // next already points past the merged run, so i skips every line in it.
        i = next;
        if (!ran)
        {
            // After a timeline fails, the stopped line names the first line of the merged group,
            // even when a later line in it caused the failure.
            report.push_back("stopped=" + name + ":" + std::to_string(line.number) + " \"" + line.text +
                             "\" at step " + std::to_string(steps));
            return false;
        }
    }
    report.push_back("steps=" + std::to_string(steps));
    report.push_back("inputs=" + std::to_string(inputs));
    return true;
}

bool PlayDriver::RunLine(const ScriptLine& line)
{
    const std::vector<std::string>& w = line.words;
    GrisumGame& game = TheGame(harness);
    const std::string& command = w[0];
    if (command == "crt" || command == "ega")
    {
        const bool on = w[1] == "on";
        const char* const name = command == "crt" ? "CRTSim" : "EGAMode";
        // Writes the preference the game reads, and remembers the choice so Screenshot knows which
        // look and which window mapping to expect.
        NBaseGame::PrefsFile.SetVariableValue(NHashedString("Video"), NHashedString(name), on ? "true" : "false");
        (command == "crt" ? crt : ega) = on;
        return true;
    }
    if (command == "campaign")
        return StartCampaign(line, w[1], w[2]);
    if (command == "title")
    {
        // The splash runs its course; the title screen opens after it.
        NMenuMgr* mgr = NMenuMgr::Existing();
        // Waits up to 900 steps for the title menu to be on top, accepting input, with nothing
        // queued. mgr is fetched again each step because the manager can appear only after the
        // splash.
        for (int i = 0; i < 900 && !(TopMenuKind() == "title" && mgr != nullptr && mgr->AcceptingInput() &&
                                     mgr->MessageQueue.count == 0);
             ++i)
        {
            Steps(1);
            mgr = NMenuMgr::Existing();
        }
        if (TopMenuKind() != "title")
        {
            Fail(line, "the title screen", "menu " + TopMenuKind());
            return false;
        }
        return true;
    }
    if (command == "route")
    {
        // From here on, frames are drawn every RouteDrawEvery steps, and commands that skip play
        // are refused.
        route = true;
        drawEvery = RouteDrawEvery;
        return true;
    }
    if (route && (command == "console" || command == "room" || command == "place" || command == "campaign"))
    {
        Fail(line, "the controls and the menus alone", command);
        return false;
    }
    // A timed line that reaches RunLine alone runs as a one-line timeline.
    if (IsTimed(line))
        return RunTimeline(std::vector<ScriptLine>{line}, 0, 1);
    if (command == "until")
        return RunUntil(line);
    if (command == "menu")
    {
        static const std::pair<const char*, const char*> actions[] = {
            {"accept", "Accept"}, {"cancel", "Cancel"}, {"up", "NavUp"},      {"down", "NavDown"},
            {"left", "NavLeft"},  {"right", "NavRight"}, {"pause", "Pause"},
        };
        const char* control = nullptr;
        // Keeps the last matching pair. An unknown word leaves control null, and that fails below
        // after the settling wait.
        for (const auto& [word, named] : actions)
            control = w[1] == word ? named : control;
        // pause belongs to the General group; every other action belongs to Menus.
        const char* const group = w[1] == "pause" ? "General" : "Menus";
        // A menu still fading in or out takes no input: the press waits for
        // the menus to settle.
        for (int i = 0; i < 240; ++i)
        {
            NMenuMgr* const mgr = NMenuMgr::Existing();
            if (mgr == nullptr || (mgr->AcceptingInput() && mgr->MessageQueue.count == 0))
                break;
            Steps(1);
        }
        // The press counts as an input even if it then fails.
        ++inputs;
        if (control == nullptr || !harness.SetControl(group, control, true))
        {
            Fail(line, "a menu action", w[1]);
            return false;
        }
        Steps(1);
        harness.SetControl(group, control, false);
        // An optional third word sets how many steps to wait after the release; the default is 30.
        Steps(w.size() > 2 ? std::stoi(w[2]) : 30);
        return true;
    }
    if (command == "console")
    {
        game.consoleCommand(Join(w, 1).c_str());
        Steps(1);
        return true;
    }
    if (command == "room")
    {
        game.world.curRoomX = std::stoi(w[1]);
        game.world.curRoomY = std::stoi(w[2]);
        // The current room is set before it is checked, so after a failure the world already names
        // the missing room.
        if (game.world.FindRoom(game.world.curRoomX, game.world.curRoomY) == nullptr)
        {
            Fail(line, "a room of the map", w[1] + "," + w[2]);
            return false;
        }
        game.CompileRoom();
        Player& player = *game.player;
        // The player is put at the game's respawn point with zero velocity and spawned as on
        // arrival.
        player.spatial->current.position = NVec3(game.respawnPoint[0], game.respawnPoint[1], game.respawnPoint[2]);
        player.spatial->current.velocity = NVec3();
        player.spatial->Init();
        player.physics->OnSpawn(true);
        Steps(1);
        return true;
    }
    if (command == "place")
    {
        Player& player = *game.player;
        // Off whatever it stood on, as a respawn takes it off.
        player.basing->TryUnbase(false);
        player.spatial->current.position = NVec3(std::stof(w[1]), std::stof(w[2]) - 0.5f, 0.0f);
        player.spatial->current.velocity = NVec3();
        player.spatial->Init();
        player.physics->OnSpawn(true);
        // The player gets up to 60 steps to land. A player still airborne after that fails the
        // line; otherwise 20 more steps let the landing settle.
        for (int i = 0; i < 60 && !player.physics->grounded; ++i)
            Steps(1);
        if (!player.physics->grounded)
        {
            Fail(line, "the player on the ground", "in the air");
            return false;
        }
        Steps(20);
        return true;
    }
    if (command == "screenshot")
        return Screenshot(line);
    if (command == "textclear")
        return TextClear(line);
    if (command == "expect")
        return Expect(line);
    Fail(line, "a command", command);
    return false;
}

bool PlayDriver::StartCampaign(const ScriptLine& line, const std::string& file, const std::string& difficulty)
{
    GrisumGame& game = TheGame(harness);
    if (difficulty != "normal" && difficulty != "hard" && difficulty != "lesshard")
    {
        Fail(line, "normal, hard or lesshard", difficulty);
        return false;
    }
    // mode later picks the player's sprite sheet and the cat room's title in Screenshot.
    mode = difficulty;
    // The title screen and its fade are left behind as a chosen campaign
    // leaves them.
    harness.CloseEverything();
    game.fadeOut = 1.0f;
    game.OnSelectedCampaign(NString(file.c_str()), false);
    // The difficulty menu records the LessHard choice itself, then starts
    // the campaign as the Normal one.
    game.lessHardMode = difficulty == "lesshard";
    game.OnSelectedDifficulty(difficulty == "hard");
    // One step lets the campaign set up its start room before the room is checked.
    Steps(1);
    if (game.world.FindRoom(game.world.curRoomX, game.world.curRoomY) == nullptr)
    {
        Fail(line, "the campaign's start room", "no room");
        return false;
    }
    return true;
}

std::string PlayDriver::TopMenuKind() const
{
    NMenuMgr* const mgr = NMenuMgr::Existing();
    NGameMenu* const top = mgr != nullptr ? mgr->TopMenu() : nullptr;
    // "none" when there is no manager or no menu; "other" when the top menu's class is none of
    // those listed. The first dynamic_cast that succeeds wins.
    if (top == nullptr)
        return "none";
    if (dynamic_cast<GrisumTitleScreenMenu*>(top) != nullptr)
        return "title";
    if (dynamic_cast<CampaignMenu*>(top) != nullptr)
        return "campaign";
    if (dynamic_cast<DifficultyMenu*>(top) != nullptr)
        return "difficulty";
    if (dynamic_cast<SigilMenu*>(top) != nullptr)
        return "sigil";
    if (dynamic_cast<NDefaultPauseMenu*>(top) != nullptr)
        return "pause";
    if (dynamic_cast<NDefaultOptionsMenu*>(top) != nullptr)
        return "options";
    if (dynamic_cast<GrisumGameOptionsMenu*>(top) != nullptr)
        return "gameoptions";
    if (dynamic_cast<NDefaultConfirmationMenu*>(top) != nullptr)
        return "confirm";
    return "other";
}

std::string PlayDriver::PlayerField(const std::string& field) const
{
    const GrisumGame& game = TheGame(harness);
    const Player& p = *game.player;
    // Values are in the script's form: flags as 0 or 1, and checkpoint as "x,y".
    if (field == "deaths")
        return std::to_string(p.deaths);
    if (field == "wins")
        return std::to_string(p.wins);
    if (field == "losses")
        return std::to_string(p.losses);
    if (field == "doublejump")
        return std::to_string(int(p.hasDoubleJump));
    if (field == "walljump")
        return std::to_string(int(p.hasWallJump));
    if (field == "red")
        return std::to_string(int(p.redOn));
    if (field == "blue")
        return std::to_string(int(p.blueOn));
    if (field == "letters")
    {
        // Blanks are written as underscores: the script's words have none.
        std::string letters = p.teleportLetters.c_str();
        std::replace(letters.begin(), letters.end(), ' ', '_');
        // An empty string is written as "-" so the expectation still has a word to compare.
        return letters.empty() ? "-" : letters;
    }
    if (field == "treasures")
        return std::to_string(p.treasureIds.count);
    if (field == "visited")
        return std::to_string(p.visitedRooms.count);
    if (field == "wordrank")
        return std::to_string(p.wordRank);
    if (field == "symbolrank")
        return std::to_string(p.symbolRank);
    if (field == "sigilrank")
        return std::to_string(p.sigilRank);
    if (field == "lives")
        return std::to_string(game.livesShown);
    if (field == "hard")
        return std::to_string(int(game.hardMode));
    if (field == "lesshard")
        return std::to_string(int(game.lessHardMode));
    if (field == "checkpoint")
        return std::to_string(p.checkpointRoom[0]) + "," + std::to_string(p.checkpointRoom[1]);
    // An unknown field gives a text that no script value equals, so the expectation fails and
    // names the field.
    return "(no field " + field + ")";
}

bool PlayDriver::Expect(const ScriptLine& line)
{
    const std::vector<std::string>& w = line.words;
    GrisumGame& game = TheGame(harness);
    const std::string& what = w[1];
    // Most failed checks below record a fail line and still return true, so the script runs on.
    // Only an unknown kind, or a save path that cannot be had, stops it.
    if (what == "room")
    {
        const std::string wanted = w[2] + "," + w[3];
        const std::string actual = std::to_string(game.world.curRoomX) + "," + std::to_string(game.world.curRoomY);
        if (wanted != actual)
            Fail(line, "room " + wanted, "room " + actual);
        return true;
    }
    if (what == "position")
    {
        const NVec3 at = game.player->spatial->current.position;
        const float x = std::stof(w[2]);
        const float y = std::stof(w[3]);
        const float tolerance = std::stof(w[4]);
        // Tolerance applies to each axis on its own, so the accepted region is a square, not a
        // circle.
        if (!(std::fabs(at.x - x) <= tolerance && std::fabs(at.y - y) <= tolerance))
            Fail(line, Number(x) + "," + Number(y) + " within " + Number(tolerance), Number(at.x) + "," + Number(at.y));
        return true;
    }
    if (what == "player")
    {
        const std::string actual = PlayerField(w[2]);
        if (actual != w[3])
            Fail(line, w[2] + " " + w[3], w[2] + " " + actual);
        return true;
    }
    if (what == "save")
        return ExpectSave(line);
    if (what == "entities")
    {
        const int count = int(game.dynamicEntities.count);
        if (!Compare(count, w[2], std::stoi(w[3])))
            Fail(line, "entities " + w[2] + " " + w[3], "entities " + std::to_string(count));
        return true;
    }
    if (what == "tune" || what == "notune")
    {
        const int priority = std::stoi(w[2]);
        int found = 0;
        // Only tunes recorded since the last tune check count, so a priority 2 tune found by one
        // check is not found again by the next.
        for (size_t i = tunesSeen; i < harness.Audio.Tunes.size(); ++i)
            found += harness.Audio.Tunes[i].priority == priority ? 1 : 0;
        tunesSeen = harness.Audio.Tunes.size();
        if ((what == "tune") != (found > 0))
            Fail(line, (what == "tune" ? "a tune of priority " : "no tune of priority ") + w[2],
                 std::to_string(found) + " of them");
        return true;
    }
    if (what == "achievement")
    {
        const std::vector<std::string>& set = harness.Achievements.Set;
        if (std::find(set.begin(), set.end(), w[2]) == set.end())
            Fail(line, "achievement " + w[2] + " set", std::to_string(set.size()) + " others set");
        return true;
    }
    if (what == "subroutine")
    {
        NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
        if (w[2] == "none")
        {
            if (subroutines->records.count != 0)
                Fail(line, "no subroutine", std::to_string(subroutines->records.count) + " running");
        }
        else
        {
            std::string named = w[2];
            std::replace(named.begin(), named.end(), '_', ' ');
            if (!subroutines->IsSubroutineRunning(NHashedString(named.c_str())))
                Fail(line, w[2] + " running", std::to_string(subroutines->records.count) + " others running");
        }
        return true;
    }
    if (what == "menu")
    {
        const std::string actual = TopMenuKind();
        if (actual != w[2])
            Fail(line, "menu " + w[2] + " on top", "menu " + actual);
        return true;
    }
    if (what == "campaigns")
    {
        NMenuMgr* const mgr = NMenuMgr::Existing();
        const auto* const menu = dynamic_cast<const CampaignMenu*>(mgr != nullptr ? mgr->TopMenu() : nullptr);
        const std::string actual = menu != nullptr ? std::to_string(menu->campaignFiles.count) : "no campaign menu";
        if (actual != w[2])
            Fail(line, w[2] + " campaigns listed", actual);
        return true;
    }
    if (what == "ega")
    {
        // The look the menus chose, which the pictures are then reckoned in.
        const bool on = w[2] == "on";
        if (game.EGAMode != on)
            Fail(line, "the EGA look " + w[2], game.EGAMode ? "on" : "off");
        ega = on;
        return true;
    }
    if (what == "quit")
    {
        if (!NCore::WantsToQuit)
            Fail(line, "the game quitting", "the game running");
        return true;
    }
    if (what == "ending")
    {
        const NString* const text = EndingText(nullptr);
        std::string shown;
        // Runs of spaces collapse to one, so the script's single-spaced words can match text
        // padded for wrapping.
        for (const char* c = text != nullptr ? text->c_str() : ""; *c != 0; ++c)
            if (!(*c == ' ' && !shown.empty() && shown.back() == ' '))
                shown += *c;
        const std::string wanted = Join(w, 2);
        if (text == nullptr)
            Fail(line, "the ending's text holding " + wanted, "no ending running");
        else if (shown.find(wanted) == std::string::npos)
            Fail(line, "the ending's text holding " + wanted, "\"" + shown + "\"");
        return true;
    }
    if (what == "menus")
    {
        NMenuService* const menus = NMenuService::Installed;
        const bool open = menus != nullptr && !menus->Empty();
        if ((w[2] == "open") != open)
            Fail(line, "menus " + w[2], open ? "menus open" : "menus closed");
        return true;
    }
    Fail(line, "an expectation", what);
    return false;
}

bool PlayDriver::ExpectSave(const ScriptLine& line)
{
    const std::vector<std::string>& w = line.words;
    NString path;
    if (!SaveRecord::Path(path))
    {
        Fail(line, "the save file's path", "none");
        return false;
    }
    const std::filesystem::path file(path.c_str());
    // The path can be known while the file itself is missing, so existence is checked separately
    // for "absent".
    const bool exists = std::filesystem::exists(file);
    if (w[2] == "absent")
    {
        if (exists)
            Fail(line, "no save file", "a save file of " + std::to_string(std::filesystem::file_size(file)) + " bytes");
        return true;
    }
    if (!exists)
    {
        Fail(line, "a save file", "none");
        // A missing file is a failed expectation, not a stop.
        return true;
    }
    const std::string folder = file.parent_path().string();
    // The old decoded file is removed first, so a decoder that writes nothing cannot leave a stale
    // match behind.
    std::filesystem::remove(folder + "/Autosave.txt");
    if (!RunFixtureScript("decode_save.py", folder))
    {
        Fail(line, "a save file the decoder reads", "one it refuses");
        return true;
    }
    std::ifstream decoded(folder + "/Autosave.txt");
    const std::string wanted = Join(w, 2);
    std::string found = "(no line " + w[2] + ")";
    // The last line that starts with the key and a space wins: "expect save lives 3" wants the
    // line "lives 3".
    for (std::string text; std::getline(decoded, text);)
        if (text.rfind(w[2] + " ", 0) == 0)
            found = text;
    if (found != wanted)
        Fail(line, wanted, found);
    return true;
}

void PlayDriver::SavePicture(const Picture& picture, const std::string& file) const
{
    NImage image;
    // Builds a 3-channel image from row-major pixels, index y * width + x. It gives up without a
    // report if the image cannot be made.
    if (!image.init(picture.width, picture.height, 3, -1))
        return;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            image.setPixel(x, y, picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)]);
    // The pictures folder is created on demand before writing.
    std::filesystem::create_directories(pictures);
    image.saveBMP((pictures + "/" + file).c_str());
}

namespace
{
// The rectangle a cinematic's typed text spans in the clean frame and what
// else is drawn in it.
struct TextArea
{
    // right < left means no text, which the defaults right -1 and left 0 already give.
    int left = 0, top = 0, right = -1, bottom = -1; // inclusive; right < left: no text
    // Counted only inside the text's bounding box.
    int foreign = 0;                                // pixels neither the text's white nor black
    int firstX = -1, firstY = -1;                   // the first of them
    // The first foreign pixel's colour goes into the failure message.
    NColor8 firstColour;
};

bool IsTextWhite(const NColor8& c) { return c.r == 255 && c.g == 255 && c.b == 255; }

// The text is looked for inside the cinematics' text box, above the room's
// last row of cells, where the heads-up line's top title may stand.
TextArea FindTextArea(const std::vector<NColor8>& pixels, int width, int height)
{
    // Positions scale from a 320 x 200 frame: a 640 x 400 frame gives sx = sy = 2.
    const double sx = width / 320.0;
    const double sy = height / 200.0;
    const int x0 = int(EndingCinematic::TextX * sx);
    const int x1 = std::min(width, int((EndingCinematic::TextX + EndingCinematic::TextWrap) * sx));
    const int y0 = int(EndingCinematic::TextY * sy);
    // The searched box ends at 184 at most, so the heads-up rows below it are not searched.
    const int y1 = std::min(height, int(std::min(EndingCinematic::TextY + EndingCinematic::TextWrap, 184.0f) * sy));
    TextArea area;
    // left and top start at the far edges, so the first white pixel found sets them by min.
    area.left = x1;
    area.top = y1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (IsTextWhite(pixels[size_t(y) * size_t(width) + size_t(x)]))
            {
                area.left = std::min(area.left, x);
                area.right = std::max(area.right, x);
                area.top = std::min(area.top, y);
                area.bottom = std::max(area.bottom, y);
            }
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x)
        {
            const NColor8 c = pixels[size_t(y) * size_t(width) + size_t(x)];
            // Black is background. Any other colour inside the text's box counts as foreign.
            if (IsTextWhite(c) || (c.r | c.g | c.b) == 0)
                continue;
            // Post-increment tests the count from before this pixel, so exactly the first foreign
            // pixel is recorded.
            if (area.foreign++ == 0)
            {
                area.firstX = x;
                area.firstY = y;
                area.firstColour = c;
            }
        }
    return area;
}
} // namespace

bool PlayDriver::TextClear(const ScriptLine& line)
{
    const std::string shot = line.words[1];
    // The same settling as a screenshot's, so that the check sees what a
    // still picture shows.
    SettleForPicture();
    Picture clean;
    if (!harness.ReadTarget(GrisumRenderNames::CleanFrame, clean.width, clean.height, clean.pixels))
    {
        Fail(line, "the clean frame read back", "no picture");
        return false;
    }
    const TextArea area = FindTextArea(clean.pixels, clean.width, clean.height);
    const std::string span = std::to_string(area.left) + "," + std::to_string(area.top) + " - " +
                             std::to_string(area.right) + "," + std::to_string(area.bottom);
    // The span is always reported, even on success, so runs can be compared.
    report.push_back("textclear=" + name + "/" + shot + " " + span);
    // Passes when some white text was found and nothing else coloured lies in its bounding box.
    if (area.right >= area.left && area.foreign == 0)
        return true;
    if (area.right < area.left)
        Fail(line, "a cinematic's text in its box", "no text");
    else
        Fail(line, "nothing but the text in " + span,
             std::to_string(area.foreign) + " other pixels, the first " + std::to_string(area.firstX) + "," +
                 std::to_string(area.firstY) + " " + Rgb(area.firstColour));
    // A failure saves the clean frame for inspection but returns true, so the script continues.
    const std::string file = name + "-" + shot + "-clean.bmp";
    SavePicture(clean, file);
    report.push_back("pictures=" + pictures + "/" + file);
    return true;
}

bool PlayDriver::Screenshot(const ScriptLine& line)
{
    GrisumGame& game = TheGame(harness);
    const std::string shot = line.words[1];
    // Persistence blends each frame of the CRT chain into the one before: a
    // still picture has settled after a few frames.
    SettleForPicture();
    Picture clean;
    Picture window;
    if (!harness.ReadTarget(GrisumRenderNames::CleanFrame, clean.width, clean.height, clean.pixels) ||
        !harness.ReadWindow(window.width, window.height, window.pixels))
    {
        Fail(line, "the clean frame and the window read back", "no picture");
        return false;
    }

    // The state the independent reckoning starts from.
    const Player& player = *game.player;
    // Arguments for the reckoning script: the content folder and the room, switch and look state
    // it redraws the frame from.
    std::vector<std::string> args = {
        GRISUM_CONTENT_DIR,
        "room=" + std::to_string(game.world.curRoomX) + "," + std::to_string(game.world.curRoomY),
        std::string("red=") + (player.redOn ? "1" : "0"),
        std::string("blue=") + (player.blueOn ? "1" : "0"),
        std::string("ega=") + (ega ? "1" : "0"),
    };
    // Sheet index: 0 for normal, 1 for hard and 2 for lesshard, plus 3 for the EGA look. Lesshard
    // in EGA uses sheet 5.
    const int sheet = (mode == "hard" ? 1 : mode == "lesshard" ? 2 : 0) + (ega ? 3 : 0);
    const Player::Frame pose = player.PoseFrame();
    // The render position, not the current one, is where the sprite was drawn in this frame.
    const NVec3 drawn = player.spatial->render.position;
    args.push_back("player=" + std::string(PlayerSprite::Sheets[sheet].file) + "," + std::to_string(pose.u) + "," +
                   std::to_string(pose.v) + "," + std::to_string(drawn.x) + "," + std::to_string(drawn.y));
    // Every other entity's sprite, with a pixel to spare about its 16 x 16
    // quad (and more for the larger sprites of the platforms).
    for (NEntity* entity : game.dynamicEntities)
    {
        const NSpatialComponent* const spatial = entity->GetComponent<NSpatialComponent>();
        if (spatial == nullptr)
            continue;
        const NVec3 at = spatial->render.position;
        const int x = int(std::lround(at.x));
        const int y = int(std::lround(at.y));
        // A 34-pixel square about the rounded position: x 100 gives 83 to 117.
        args.push_back("skip=" + std::to_string(x - 17) + "," + std::to_string(y - 17) + "," + std::to_string(x + 17) +
                       "," + std::to_string(y + 17));
    }
    // The heads-up line as the rules put it: the room's title centred on
    // x = 144 (the cat room renamed in the harder difficulties, the letters
    // in an untitled room that shows them), the top title above it over the
    // room's last row of cells, and the completion ("NN%") at the right.
    const GrisumRoom* const room = game.world.FindRoom(game.world.curRoomX, game.world.curRoomY);
    std::string title;
    bool titleKnown = room != nullptr;
    if (room != nullptr && !room->title.IsEmpty())
    {
        title = room->title.c_str();
        const bool cat = CompareIgnoringCase(room->title.c_str(), "Secret Cat Level") == 0;
        if (cat && mode == "hard")
            title = "YOLNT";
        else if (cat && mode == "lesshard")
            title = "The Internet";
        if (room->sigilrank > 0 && room->sigilrank == player.sigilRank)
            title = room->sigiltitle.c_str();
    }
    else if (room != nullptr && room->dyntitle)
        title = std::string("- ") + player.teleportLetters.c_str() + "-";
    else
        titleKnown = false;
    if (titleKnown)
    {
        const int length = int(title.size());
        // Eight pixels a character, centred on 144: a ten-character title starts at 144 - 40 =
        // 104.
        args.push_back("text=" + std::to_string(144 - 4 * length) + "," + std::to_string(length));
        // A treasure weighs twice a room. With 40 rooms and 5 treasures, 30 rooms visited and 2
        // treasures found give (30 + 4) * 100 / 50 = 68%.
        const int rooms = game.world.roomCount + 2 * game.world.treasureCount;
        const int done = int(player.visitedRooms.count) + 2 * int(player.treasureIds.count);
        const int completion = rooms > 0 ? done * 100 / rooms : 0;
        // "NN%" is three characters and "100%" is four. Right-aligned at 320, three start at 296.
        const int digits = completion >= 100 ? 4 : 3;
        args.push_back("text=" + std::to_string(320 - 8 * digits) + "," + std::to_string(digits));
        if (!room->title.IsEmpty() && !room->toptitle.IsEmpty())
        {
            const int top = int(room->toptitle.GetLength());
            // The top title's row, 184 to 192, is skipped rather than reckoned.
            args.push_back("skip=" + std::to_string(144 - 4 * top) + ",184," + std::to_string(144 + 4 * top) + ",192");
        }
    }
    else
        args.push_back("row=0");
    // The lives text of the LessHard difficulty in the top-left corner: not
    // reckoned, but it must show in the free cells inside the wall.
    if (game.lessHardMode && game.livesTextTimer > 0.0f)
    {
        args.push_back("skip=0,0,320,20");
        // Some pixel of this box must be lit, so the lives text is known to show.
        args.push_back("lit=9,8,200,17");
    }
    const std::string folder = scratch + "/" + shot;
    if (!RunFixtureScript("expected_frame.py", folder, args))
    {
        Fail(line, "the reckoned picture", "the reckoning script failed");
        return false;
    }

    int checked = 0;
    int cleanMisses = 0;
    int windowMisses = 0;
    std::vector<std::string> firstMisses;
    std::ifstream samples(folder + "/expected.txt");
    // Lines read either "lit x0 y0 x1 y1", "mean x0 y0 x1 y1 r g b", or "x y" followed by the
    // allowed colours.
    for (std::string text; std::getline(samples, text);)
    {
        std::istringstream in(text);
        std::string kind;
        in >> kind;
        if (kind == "lit")
        {
            // Each text of the heads-up line shows: some pixel of its box
            // is lit in the clean frame.
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            in >> x0 >> y0 >> x1 >> y1;
            bool lit = false;
            // Bounds are clamped to the frame, and x1 and y1 are exclusive.
            for (int y = std::max(y0, 0); y < std::min(y1, clean.height); ++y)
                for (int x = std::max(x0, 0); x < std::min(x1, clean.width); ++x)
                {
                    const NColor8 c = clean.pixels[size_t(y) * size_t(clean.width) + size_t(x)];
                    lit = lit || (c.r | c.g | c.b) != 0;
                }
            ++checked;
            if (!lit)
            {
                ++cleanMisses;
                firstMisses.push_back("no text lit in " + std::to_string(x0) + "," + std::to_string(y0) + " - " +
                                      std::to_string(x1) + "," + std::to_string(y1));
            }
            continue;
        }
        if (kind == "mean")
        {
            // With the chain on, the middle of the window shows the middle
            // of the frame, blurred, bent and dimmed a little: its mean
            // colour is compared within a tolerance.
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            double wanted[3] = {};
            in >> x0 >> y0 >> x1 >> y1 >> wanted[0] >> wanted[1] >> wanted[2];
            // Means are checked only with the CRT chain on; without it, the per-pixel samples
            // below also check the window.
            if (!crt)
                continue;
            // The monitor shows the frame smaller than the window, about
            // its centre: the window's region is the centre's in window
            // pixels at the screen's scale, taken as the frame's
            // (x1 - x0) / 320 of the window's width at 2.3 window pixels
            // a frame pixel, and likewise down.
            const int halfW = int((x1 - x0) * 2.3f / 2.0f);
            const int halfH = int((y1 - y0) * 2.8f / 2.0f);
            const int wx0 = window.width / 2 - halfW;
            const int wx1 = window.width / 2 + halfW;
            const int wy0 = window.height / 2 - halfH;
            const int wy1 = window.height / 2 + halfH;
            double sum[3] = {};
            for (int y = wy0; y < wy1; ++y)
                for (int x = wx0; x < wx1; ++x)
                {
                    const NColor8 c = window.pixels[size_t(y) * size_t(window.width) + size_t(x)];
                    sum[0] += c.r;
                    sum[1] += c.g;
                    sum[2] += c.b;
                }
            const double count = double(wx1 - wx0) * double(wy1 - wy0);
            std::string got;
            bool near = true;
            for (int i = 0; i < 3; ++i)
            {
                got += (i ? "," : "") + Number(float(sum[i] / count));
                const double mean = sum[i] / count;
                near = near && mean >= wanted[i] * CentreDimmest - CentreSlack &&
                       mean <= wanted[i] * CentreBrightest + CentreSlack;
            }
            ++checked;
            if (!near)
            {
                ++windowMisses;
                firstMisses.push_back("window centre mean " + got + " not a dimmed " + Number(float(wanted[0])) +
                                      "," + Number(float(wanted[1])) + "," + Number(float(wanted[2])));
            }
            continue;
        }
        int x = 0;
        int y = 0;
        in >> x >> y;
        std::vector<std::string> allowed;
        for (std::string colour; in >> colour;)
            allowed.push_back(colour);
        ++checked;
        const NColor8 got = clean.pixels[size_t(y) * size_t(clean.width) + size_t(x)];
        if (std::find(allowed.begin(), allowed.end(), Rgb(got)) == allowed.end())
        {
            ++cleanMisses;
            // Up to four clean-frame misses are listed in detail. Window misses are added until
            // there are eight lines in all.
            if (firstMisses.size() < 4)
                firstMisses.push_back("clean " + std::to_string(x) + "," + std::to_string(y) + " " + Rgb(got) +
                                      " not " + Join(allowed, 0));
        }
        // With the chain on, window pixels are bent and blurred, so only the clean frame is
        // checked per pixel.
        if (crt)
            continue;
        // Without the chain the window shows the frame scaled to fill it.
        const int wx = int((float(x) + 0.5f) * float(window.width) / float(clean.width));
        const int wy = int((float(y) + 0.5f) * float(window.height) / float(clean.height));
        const NColor8 shown = window.pixels[size_t(wy) * size_t(window.width) + size_t(wx)];
        if (std::find(allowed.begin(), allowed.end(), Rgb(shown)) == allowed.end())
        {
            ++windowMisses;
            if (firstMisses.size() < 8)
                firstMisses.push_back("window " + std::to_string(wx) + "," + std::to_string(wy) + " " + Rgb(shown) +
                                      " not " + Join(allowed, 0));
        }
    }
    report.push_back("shot=" + name + "/" + shot + " " + std::to_string(checked) + " samples");
    // No samples at all also fails, so an empty reckoning cannot pass.
    if (checked == 0 || cleanMisses != 0 || windowMisses != 0)
    {
        std::string misses;
        for (const std::string& miss : firstMisses)
            misses += "; " + miss;
        Fail(line, "every one of " + std::to_string(checked) + " samples",
             std::to_string(cleanMisses) + " clean-frame and " + std::to_string(windowMisses) + " window misses" +
                 misses);
        const std::string stem = name + "-" + shot;
        SavePicture(clean, stem + "-clean.bmp");
        SavePicture(window, stem + "-window.bmp");
        std::filesystem::create_directories(pictures);
        // The reckoned picture is copied beside the two pictures read back, overwriting any
        // earlier run's files.
        std::filesystem::copy_file(folder + "/expected.bmp", pictures + "/" + stem + "-expected.bmp",
                                   std::filesystem::copy_options::overwrite_existing);
        report.push_back("pictures=" + pictures + "/" + stem + "-{clean,window,expected}.bmp");
    }
    // A failed comparison, like a passing one, lets the script continue.
    return true;
}
