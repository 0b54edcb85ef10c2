#pragma once
// Play-through scripts: plain text, one command a line, "#" starts a comment.
// A script drives the whole game through the game tests' harness at 60 fixed
// steps a second of the fake clock (so nothing depends on the machine's
// speed), draws a frame every 10 steps and at every screenshot, and checks
// what the game did. Commands:
//
//   crt on|off              the CRT chain (the "Video" preference CRTSim)
//   ega on|off              the EGA look (the "Video" preference EGAMode)
//   title                   the splash run to its end by its skip press:
//                           the title screen (a script that does not start
//                           with it starts at a campaign, past the title)
//   campaign FILE MODE      a new game of the campaign file in MODE (normal,
//                           hard or lesshard) through the game's own flow:
//                           the campaign chosen, then the difficulty
//   wait N                  N steps with no control held
//   hold CONTROLS N         the controls held for N steps, then released;
//                           CONTROLS is one or more of left, right, jump,
//                           down joined by "+"
//   press CONTROLS [N]      held for one step, then N steps (default 10)
//   menu ACTION [N]         a menu control (accept, cancel, up, down, left,
//                           right, pause) pressed for one step, then N steps
//                           (default 30) for the menus to move
//   until CONDITION within N [holding CONTROLS]
//                           steps (with CONTROLS held) until the condition
//                           holds, at most N of them; not met by then is a
//                           failure that stops the run. CONDITION is one of
//                           grounded, airborne, room X Y, x >= V, x <= V,
//                           y >= V, y <= V, subroutine NAME|none,
//                           menu KIND, ending typed (the ending's whole text
//                           on the screen). A route waits on these rather
//                           than on counted steps, so that a player's
//                           slower or quicker hands do not desynchronise it.
//   route                   the script is a play by the controls alone: the
//                           commands that move the player or the game by
//                           hand (console, room, place) are refused in it,
//                           and the suite replays it with the start and the
//                           length of every hold and press shifted at random
//                           (see PlayDriver::SetPerturbation); it draws
//                           a frame every 60 steps
//   console WORDS...        the line run as typed at the game's console
//   room X Y                the room made current and compiled, the player
//                           put at its respawn point (a jump of the script,
//                           not a rule of the game)
//   place X Y               the player put at rest at that point, let down
//                           on the ground below it
//   expect room X Y
//   expect position X Y TOLERANCE
//   expect player FIELD VALUE    a field of the run (deaths, wins, losses,
//                           doublejump, walljump, red, blue, letters,
//                           treasures, visited, wordrank, symbolrank,
//                           sigilrank, lives, hard, lesshard)
//   expect save FIELD VALUE...   a line of the save file as the independent
//                           decoder reads it; "expect save absent" when the
//                           run has no save file
//   expect entities OP N    the live dynamic-entity count (OP: = < > <= >=)
//   expect tune PRIORITY    a tune of that priority was queued since the
//                           last tune expectation
//   expect notune PRIORITY  none was
//   expect achievement NAME the achievement was set during the run
//   expect subroutine NAME|none   a subroutine of that name runs (or none);
//                           underscores in NAME stand for blanks
//   expect menus open|closed
//   expect menu KIND        the menu on top is of that kind: title,
//                           campaign, difficulty, sigil, pause, options,
//                           gameoptions, confirm, other or none
//   expect quit             the game has been asked to quit
//   expect campaigns N      the campaign menu on top lists N campaigns
//   expect ending WORDS...  the ending's text holds WORDS (runs of blanks
//                           in it read as one blank)
//   expect ega on|off       the game's EGA look, as the menus left it (the
//                           pictures are reckoned in it from then on)
//   screenshot NAME         a frame drawn and read back: the clean frame and
//                           the window compared with what the independent
//                           script reckons from the content files
//   textclear NAME          a frame drawn and read back while a cinematic's
//                           text shows: the rectangle its glyphs span in the
//                           clean frame holds nothing but the text (no tile,
//                           sprite or effect of the room crosses its lines)
//
// A failing expectation reports the script's line, the step, the expected
// and the actual value, and saves the pictures it compared.

#include <random>
#include <string>
#include <vector>

struct ScriptLine
{
    int number = 0;
    std::string text;
    std::vector<std::string> words;
};

// An "until" line taken apart: the condition's words, the most steps and
// the controls held meanwhile ("" for none).
struct UntilLine
{
    std::vector<std::string> condition;
    int within = 0;
    std::string holding;
};

// The parts of an "until" line, or false and why it is not one.
bool ReadUntil(const ScriptLine& line, UntilLine& until, std::string& error);

// Controls held over steps of a timeline: from step start, for length steps.
struct HeldControls
{
    int start = 0;
    int length = 0;
    std::string controls; // e.g. "right+jump"
};

// The timeline of consecutive wait, hold and press lines (first to last,
// exclusive): each hold and press as the controls it holds, and the number
// of steps the lines take as written.
int BuildTimeline(const std::vector<ScriptLine>& lines, size_t first, size_t last, std::vector<HeldControls>& held);

// A player's timing: each start and length shifted by a whole number of
// steps drawn evenly from [-spread, spread] (a start no earlier than the
// timeline's, a length of at least one step); a hold of an edge-triggered
// control (jump, down) starts at least a step after the one before it that
// holds it ends, so no press is lost by merging into another.
void PerturbTimeline(std::vector<HeldControls>& held, std::mt19937& random, int spread);

// The script's commands, or false and a message naming the first line that
// is not a command of the format (unknown word, wrong argument count, a
// number that is not one).
bool ParseScript(const std::string& text, std::vector<ScriptLine>& lines, std::string& error);

// Reads and parses the file.
bool LoadScript(const std::string& path, std::vector<ScriptLine>& lines, std::string& error);
