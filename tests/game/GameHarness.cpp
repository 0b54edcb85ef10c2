#include "game/GameHarness.h"

#include "app/NMenuService.h"
#include "app/NSubroutineMgr.h"
#include "collision/NSpatialComponent.h"
#include "content/NStreamMgr.h"
#include "core/NRandom.h"
#include "core/NTimer.h"
#include "game/Player.h"
#include "input/NControlConfig.h"
#include "input/NDefinedInput.h"
#include "input/NInputHandler.h"
#include "input/NNamedControl.h"
#include "menus/NMenuMgr.h"
#include "render/NGLReadBack.h"
#include "render/NImage.h"
#include "render/NPreHUDPassMaterial.h"
#include "render/NRenderTarget.h"
#include "render/NRenderer.h"
#include "support/ChildProcess.h"

#include <GL/glew.h>

#include <filesystem>
#include <fstream>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// A small linear congruential source, so that a seed fixes every draw even
// though start-up seeds the C library's generator with the time.
uint32_t RandomState = 1;

int SeededRand()
{
    RandomState = RandomState * 1103515245u + 12345u;
    return static_cast<int>((RandomState >> 1) & 0x7FFFFFFFu);
}

// GL's rows run bottom up; the pictures the tests read run top down. Rows are
// swapped in place a row at a time: some tests read a picture every frame,
// and unoptimised a copy per pixel into a second picture cost more than
// drawing the frame.
void FlipRows(std::vector<NColor8>& pixels, int width, int height)
{
    if (width <= 0 || height <= 1)
        return;
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(NColor8);
    std::vector<uint8_t> row(rowBytes);
    auto* const bytes = reinterpret_cast<uint8_t*>(pixels.data());
    for (size_t top = 0, bottom = static_cast<size_t>(height) - 1; top < bottom; ++top, --bottom)
    {
        std::memcpy(row.data(), bytes + top * rowBytes, rowBytes);
        std::memcpy(bytes + top * rowBytes, bytes + bottom * rowBytes, rowBytes);
        std::memcpy(bytes + bottom * rowBytes, row.data(), rowBytes);
    }
}
} // namespace

void HarnessGame::addStreamSources()
{
    NStreamMgr::GetInstance()->AddSourceFolder(contentFolder.c_str());
    GrisumGame::addStreamSources();
}

namespace
{
// Draws exactly as the stock copy, but is not of its class.
class DrawnPreHUDCopy : public NPreHUDPassMaterial
{
public:
    explicit DrawnPreHUDCopy(int quality) : NPreHUDPassMaterial(quality) {}
};
} // namespace

NPreHUDPassMaterial* HarnessGame::GetNewPreHUDPassMaterial()
{
    return drawHiddenWorld ? new DrawnPreHUDCopy(FXAA) : GrisumGame::GetNewPreHUDPassMaterial();
}

GameHarness::GameHarness(const HarnessOptions& options)
{
    RandomState = options.seed;
    NRandom::SetSource(&SeededRand);
    clock.SetWallClock(options.wallClock);
    gTimer->SetClock(&clock);
    NInputHandler::SetBackend(&Input);
    game = new HarnessGame();
    game->contentFolder = options.contentFolder;
    game->drawHiddenWorld = options.drawHiddenWorld;
    NCore::Instance = game;
}

GameHarness::~GameHarness()
{
    Shutdown();
    NInputHandler::SetBackend(nullptr);
    gTimer->SetClock(nullptr);
    NRandom::SetSource(nullptr);
}

bool GameHarness::Start()
{
    started = game->preinit() && game->init() && game->postinit();
    if (!started)
        return false;
    for (int frame = 0; frame < 120 && !game->startupThrottlingDone; ++frame)
        Frame(true);
    return game->startupThrottlingDone;
}

void GameHarness::Frame(bool draw, int perSecond)
{
    clock.AdvanceCounts(clock.GetFrequency() / perSecond);
    game->isRunning();
    game->upkeep();
    if (game->shouldUpdate())
    {
        for (int step = 0; step < game->stepCount; ++step)
        {
            game->stepTime += game->stepDelta;
            game->update_game();
        }
        game->update_engine();
        game->update_render();
        if (draw)
        {
            game->prerender();
            game->render();
            game->postrender();
        }
    }
    game->DispatchCachedSDLEvents();
}

bool GameHarness::CloseEverything()
{
    NSubroutineMgr::GetInstance()->FinishAllSubroutines();
    for (int frame = 0; frame < 120; ++frame)
    {
        NMenuService* const menus = NMenuService::Installed;
        if (menus == nullptr || menus->Empty())
            return true;
        menus->CloseAll();
        Frame(false);
    }
    return false;
}

void GameHarness::Step(int n)
{
    // The clock moves by exactly one step a frame, so each frame runs one.
    for (int i = 0; i < n; ++i)
        Frame(false);
}

void GameHarness::Frames(int n, int perSecond)
{
    for (int i = 0; i < n; ++i)
        Frame(false, perSecond);
}

void GameHarness::SettleMenus()
{
    NMenuMgr* const menus = NMenuMgr::GetInstance();
    Step(1);
    for (int frame = 0; frame < 3 * StepsPerSecond && (menus->MessageQueue.count > 0 || !menus->AcceptingInput());
         ++frame)
        Step(1);
}

bool GameHarness::SetControl(const char* group, const char* control, bool down)
{
    const NNamedControl* const named =
        NControlConfig::GetInstance()->FindControl(NHashedString(group), NHashedString(control));
    if (named == nullptr)
        return false;
    for (const NDefinedInput& input : named->inputs)
    {
        if (input.kind == NDefinedInput::KindDigital && input.source == NDefinedInput::DigitalKey &&
            input.GetCode() >= 0 && input.GetCode() < FakeInputBackend::MaxKeys)
        {
            Input.keys[input.GetCode()] = down ? 1 : 0;
            return true;
        }
    }
    return false;
}

bool GameHarness::ShowDemoRoom(const std::function<void(GrisumRoom&)>& reshape)
{
    // The title screen raises the fade as it opens; there is none here.
    game->fadeOut = 1.0f;
    // The map alone: without the campaign's definitions the room has no
    // animated tiles and no entities, so that every cell shows its one tile
    // and only the player stands in front of them.
    game->world.OpenMapFile("demo.map");
    GrisumRoom* const room = game->world.FindRoom(0, 0);
    if (room == nullptr)
        return false;
    if (reshape)
        reshape(*room);
    game->world.curRoomX = 0;
    game->world.curRoomY = 0;
    game->CompileRoom();
    // As a game in play shows them: the title screen hid them.
    game->ToggleGameAssetVisibility(true);
    // The player stands where it is put: its moves are not under test, and a
    // fall to the floor would leave it between pixels.
    Player& player = *game->player;
    player.SetSuppressTick(true);
    player.spatial->current.position = NVec3(game->respawnPoint[0], game->respawnPoint[1], game->respawnPoint[2]);
    player.spatial->current.velocity = NVec3(0.0f, 0.0f, 0.0f);
    player.spatial->Init();
    return true;
}

void GameHarness::DrawFrame()
{
    game->prerender();
    game->render();
    game->postrender();
}

bool GameHarness::ReadTarget(const char* name, int& width, int& height, std::vector<NColor8>& pixels)
{
    NRenderer* const renderer = NRenderer::Instance;
    if (renderer == nullptr)
        return false;
    const NHashedString wanted(name);
    for (NRenderTarget* target : renderer->renderTargets)
    {
        if (target->name != wanted || target->width <= 0 || target->height <= 0)
            continue;
        width = target->width;
        height = target->height;
        pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        target->CopyToBuffer(pixels.data(), static_cast<unsigned>(pixels.size() * sizeof(NColor8)), gNullStr);
        FlipRows(pixels, width, height);
        return true;
    }
    return false;
}

bool GameHarness::ReadWindow(int& width, int& height, std::vector<NColor8>& pixels)
{
    NRenderer* const renderer = NRenderer::Instance;
    if (renderer == nullptr || !renderer->HasContext())
        return false;
    width = renderer->backBufferWidth;
    height = renderer->backBufferHeight;
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    renderer->restoreBackBuffer();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    NGLReadBack::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    FlipRows(pixels, width, height);
    return true;
}

void GameHarness::Shutdown()
{
    if (game == nullptr)
        return;
    // A start-up that failed part way still shuts down what it started.
    game->deinit();
    delete game;
    game = nullptr;
    NCore::Instance = nullptr;
}

std::string BoxLine(const RecordingMessageBoxSink::Box& box)
{
    std::string line = box.Title + ": ";
    for (const char c : box.Text)
        line += c == '\n' ? std::string("\\n") : std::string(1, c);
    return line;
}

std::vector<std::string> RunGame(const std::string& home, const HarnessOptions& options,
                                 const std::function<void(GameHarness&, std::vector<std::string>&)>& body)
{
    const std::filesystem::path config = std::filesystem::path(home) / "Grisum Team" / GrisumGame::ProductTitle / "Config";
    std::filesystem::create_directories(config);
    std::ofstream(config / "Config.ini") << "FixedGameFPS: 60\r\n"
                                         << options.general
                                         << "[Video]\r\nFullscreen: 0\r\nVSync: 0\r\nDelayPresentation: 1\r\n"
                                         << options.video;
    int status = -1;
    std::vector<std::string> lines = InChildProcess(
        [&](std::vector<std::string>& report) {
            GameHarness harness(options);
            const bool started = harness.Start();
            report.push_back(std::string("started=") + (started ? "yes" : "no"));
            if (started)
                body(harness, report);
            harness.Shutdown();
            report.push_back("shutdown=done");
            for (const RecordingMessageBoxSink::Box& box : harness.Boxes.Boxes)
                report.push_back("box=" + BoxLine(box));
        },
        status, true);
    // The leak checker ends a process that leaked with a status of its own.
    lines.push_back("status=" + std::to_string(status));
    return lines;
}

void SavePictureWhenAsked(const std::vector<NColor8>& pixels, int width, int height, const std::string& name)
{
    const char* const folder = std::getenv("GRISUM_TEST_PICTURES");
    NImage image;
    if (folder == nullptr || pixels.size() < size_t(width) * size_t(height) || !image.init(width, height, 3, -1))
        return;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, pixels[size_t(y) * size_t(width) + size_t(x)]);
    image.saveBMP((std::string(folder) + "/" + name + ".bmp").c_str());
}
