#pragma once
// Runs a play-through script (PlayScript.h) on the game harness, in the
// harness's child process: each command in order, every fixed step one frame
// of the fake clock, a frame drawn every DrawEvery steps. Each failing
// expectation adds a "fail=" line to the report; screenshots that fail save
// the read-back and the reckoned picture into the pictures folder.

#include "e2e/PlayScript.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

class GameHarness;
class NColor8;
class NString;

class PlayDriver
{
public:
    static constexpr int DrawEvery = 10;
    // A route is played for the rules along a long way: a frame a second
    // keeps the drawing in the run at a fraction of the time.
    static constexpr int RouteDrawEvery = 60;

    // name labels the report lines and the saved pictures; scratch is a
    // folder the driver may write into; pictures the folder failed
    // screenshots are saved in.
    PlayDriver(GameHarness& harness, std::vector<std::string>& report, std::string name, std::string scratch,
               std::string pictures);

    // Replays the script's holds and presses with a player's timing: the
    // start and the length of each shifted by a whole number of steps drawn
    // evenly from [-spread, spread] by a generator seeded with seed (the
    // same seed, the same replay). Two holds of an edge-triggered control
    // (jump, down) keep a step apart, as a player's presses do. A spread
    // of 0 plays the script as written.
    void SetPerturbation(uint32_t seed, int spread);

    // Every line in order; consecutive wait, hold and press lines are
    // played as one timeline; false once a command could not be carried out at
    // all (the run stops there: what follows would test nothing).
    bool Run(const std::vector<ScriptLine>& lines);
    bool RunLine(const ScriptLine& line);

    // Fixed steps, drawing every DrawEvery-th.
    void Steps(int n);
    // Four steps, each drawn once, for a picture to read: the CRT chain's
    // persistence settles in them. A step is never drawn twice, since the
    // first drawing consumes the text queued for the frame (the heads-up
    // line, a cinematic's lines) and a second one shows the frame without it.
    void SettleForPicture();
    int StepCount() const { return steps; }
    // Controls and menu keys pressed so far (a hold, a press, an until
    // line's held controls, a menu key: one each).
    int InputCount() const { return inputs; }
    // Forgets what the harness's recorders hold (tunes, sounds,
    // achievements), so that a long run's recordings do not grow.
    void ForgetRecordings();
    void Report(const std::string& line) { report.push_back(line); }

private:
    struct Picture
    {
        int width = 0;
        int height = 0;
        std::vector<NColor8> pixels;
    };

    // The wait, hold and press lines from first to last (exclusive).
    bool RunTimeline(const std::vector<ScriptLine>& lines, size_t first, size_t last);
    bool RunUntil(const ScriptLine& line);
    // Whether the condition of an "until" line holds now.
    bool Holds(const std::vector<std::string>& condition) const;
    // The ending's composed text while it runs, else null.
    const NString* EndingText(int* typed) const;
    void Fail(const ScriptLine& line, const std::string& expected, const std::string& actual);
    bool SetControls(const std::string& controls, bool down);
    bool StartCampaign(const ScriptLine& line, const std::string& file, const std::string& mode);
    bool Expect(const ScriptLine& line);
    bool ExpectSave(const ScriptLine& line);
    bool Screenshot(const ScriptLine& line);
    bool TextClear(const ScriptLine& line);
    // The kind of the menu on top: title, campaign, difficulty, sigil,
    // pause, options, gameoptions, confirm, other, or none.
    std::string TopMenuKind() const;
    std::string PlayerField(const std::string& field) const;
    void SavePicture(const Picture& picture, const std::string& file) const;

    GameHarness& harness;
    std::vector<std::string>& report;
    std::string name;
    std::string scratch;
    std::string pictures;
    int steps = 0;
    int inputs = 0;
    size_t tunesSeen = 0;
    // The difficulty the script chose and the look it set: the state the
    // pictures are reckoned from.
    std::string mode = "normal";
    bool ega = false;
    bool crt = true;
    // A route: controls and menus only.
    bool route = false;
    int drawEvery = DrawEvery;
    uint32_t seed = 0;
    int spread = 0;
    std::mt19937 random;
};
