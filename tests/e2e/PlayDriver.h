#pragma once
// Runs a play-through script (PlayScript.h) on the game harness, in the
// harness's child process: each command in order, every fixed step one frame
// of the fake clock, a frame drawn every DrawEvery steps. Each failing
// expectation adds a "fail=" line to the report; screenshots that fail save
// the read-back and the reckoned picture into the pictures folder.

#include "e2e/PlayScript.h"

#include <string>
#include <vector>

class GameHarness;
class NColor8;

class PlayDriver
{
public:
    static constexpr int DrawEvery = 10;

    // name labels the report lines and the saved pictures; scratch is a
    // folder the driver may write into; pictures the folder failed
    // screenshots are saved in.
    PlayDriver(GameHarness& harness, std::vector<std::string>& report, std::string name, std::string scratch,
               std::string pictures);

    // Every line in order; false once a command could not be carried out at
    // all (the run stops there: what follows would test nothing).
    bool Run(const std::vector<ScriptLine>& lines);
    bool RunLine(const ScriptLine& line);

    // Fixed steps, drawing every DrawEvery-th.
    void Steps(int n);
    int StepCount() const { return steps; }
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

    void Fail(const ScriptLine& line, const std::string& expected, const std::string& actual);
    bool SetControls(const std::string& controls, bool down);
    bool StartCampaign(const ScriptLine& line, const std::string& file, const std::string& mode);
    bool Expect(const ScriptLine& line);
    bool ExpectSave(const ScriptLine& line);
    bool Screenshot(const ScriptLine& line);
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
    size_t tunesSeen = 0;
    // The difficulty the script chose and the look it set: the state the
    // pictures are reckoned from.
    std::string mode = "normal";
    bool ega = false;
    bool crt = true;
};
