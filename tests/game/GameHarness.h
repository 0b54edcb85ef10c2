#pragma once
// The harness every game test drives: the game object started for real under
// the virtual display, with the built content folder (or another one), a
// temporary per-user folder, a seeded random source, a hand-stepped clock,
// fake keys and mouse, and recorders for message boxes, sounds, tunes and
// achievements. A run happens in a child process, so every start-up begins
// in a process that never started SDL or GL; the body reports "key=value"
// lines back. After shutdown the child checks for leaks (with the address
// sanitizer) as the child exits: a leak makes its status non-zero.

#include "game/GrisumGame.h"

#include "core/NColor.h"

#include "support/FakeClock.h"
#include "support/FakeInputBackend.h"
#include "support/RecordingAchievements.h"
#include "support/RecordingAudioObserver.h"
#include "support/RecordingMessageBoxSink.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct HarnessOptions
{
    // The folder searched first for content, ending in '/'.
    std::string contentFolder = GRISUM_CONTENT_DIR "/";
    // Lines added to the preferences file's unnamed section and to its
    // "[Video]" section before start-up.
    std::string general;
    std::string video = "WidthWindowed: 640\r\nHeightWindowed: 400\r\n";
    // The random source's seed.
    uint32_t seed = 1;
    // The wall clock, seconds since the epoch (2024-03-01 12:00:00 UTC).
    int64_t wallClock = 1709294400;
    // The pre-HUD copy made by a material of the harness's own, which the
    // engine always draws: the world under a fade of zero is then drawn as
    // under any other fade, for pictures to compare with.
    bool drawHiddenWorld = false;
};

// The game with the harness's content folder as its first content source.
class HarnessGame : public GrisumGame
{
public:
    void addStreamSources() override;
    NPreHUDPassMaterial* GetNewPreHUDPassMaterial() override;
    std::string contentFolder;
    bool drawHiddenWorld = false;
};

class GameHarness
{
public:
    static constexpr int StepsPerSecond = 60;

    explicit GameHarness(const HarnessOptions& options);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // preinit, init and postinit, then frames until start-up throttling is
    // over; false when a phase failed.
    bool Start();
    // Ends the splash and every subroutine and closes every menu, stepping
    // until no menu is open; false when one stays open.
    bool CloseEverything();
    // Runs n fixed steps of 1/60 s, each in a frame of its own (upkeep, the
    // step, the engine and render updates) without drawing.
    void Step(int n);
    // Runs n frames of 1/perSecond s each as the loop runs them (a frame of
    // more than one fixed step's length takes as many steps as the game's
    // timing gives it), without drawing.
    void Frames(int n, int perSecond);
    // Steps at least once, then until the menus have run every queued
    // request and the top menu takes input (3 s at most).
    void SettleMenus();
    // Holds (or releases) the first key bound to the control.
    bool SetControl(const char* group, const char* control, bool down);
    // The demo campaign's first room from its map alone (as reshape leaves
    // it), compiled as the game compiles a room and shown as in play, with
    // the player standing still at its respawn point; false when the map
    // has no such room.
    bool ShowDemoRoom(const std::function<void(GrisumRoom&)>& reshape = nullptr);
    // Draws and presents one frame.
    void DrawFrame();
    // The render target of that name as RGBA, top row first; false when the
    // renderer holds no such target.
    bool ReadTarget(const char* name, int& width, int& height, std::vector<NColor8>& pixels);
    // The window's picture as RGBA, top row first, as the last drawn frame
    // left it in the back buffer (the harness's preferences delay the
    // presentation until the next frame); false without a renderer.
    bool ReadWindow(int& width, int& height, std::vector<NColor8>& pixels);
    // deinit and the deletion of the game object.
    void Shutdown();

    HarnessGame& Game() { return *game; }
    FakeClock& Clock() { return clock; }

    RecordingMessageBoxSink Boxes;
    RecordingAudioObserver Audio;
    RecordingAchievements Achievements;
    FakeInputBackend Input;

private:
    void Frame(bool draw, int perSecond = StepsPerSecond);

    FakeClock clock{600000};
    HarnessGame* game = nullptr;
    bool started = false;
};

// Runs the game in a child process: writes the preferences into the per-user
// folder under home (a TempUserFolder's DataHome), starts the game, runs the
// body, shuts down and reports "started=", "shutdown=done" once shutdown
// returned, and every "box=" (title, then
// text); then the child exits, and "status=" is its exit status: 0 only when
// it ran to its end and, with the address sanitizer, leaked nothing. The body
// may report lines of its own.
std::vector<std::string> RunGame(const std::string& home, const HarnessOptions& options,
                                 const std::function<void(GameHarness&, std::vector<std::string>&)>& body);

// A message box as one report line: "title: text" with line feeds written as
// a backslash and "n".
std::string BoxLine(const RecordingMessageBoxSink::Box& box);

// With GRISUM_TEST_PICTURES set to a folder, saves the RGBA picture (top row
// first) there as "name.bmp", for a developer to look at; else nothing.
void SavePictureWhenAsked(const std::vector<NColor8>& pixels, int width, int height, const std::string& name);
