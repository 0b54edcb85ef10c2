/*
 * Runs the intro as a timed subroutine. Init plays the tune, copies the camera's Bezier control
 * points, hides the game's assets, builds the font, the three text lines and the logo sprite. Each
 * Update moves the camera along the curve and draws the lines at positions taken from Reveal.
 * While the logo is drawn, the renderer asks SetParam for its transform, which LogoTransform
 * builds from the same Reveal. Deinit undoes what Init did and leaves the camera where the flight
 * ends, so the end state is the same whether the intro is skipped or runs out. Init must run
 * before Update for anything to show.
 */
#include "game/IntroCinematic.h"

#include "app/NSubroutineMgr.h"
#include "audio/NAudioInterface.h"
#include "audio/NStreamingAudio_PCS.h"
#include "content/NLocMgr.h"
#include "content/NStreamMgr.h"
#include "core/NBezier.h"
#include "core/NColor.h"
#include "game/AdjustableSprite.h"
#include "game/EndingCinematic.h"
#include "game/GameFont.h"
#include "game/GrisumSprite.h"
#include "game/GrisumGame.h"
#include "render/NCamera.h"
#include "render/NRenderer.h"
#include "render/NShaderParams.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const IntroTune =
    "T100 > P90 2R8A3 32E5 D C B4 8A C5 G3 G5 16C4 G3 8E5 A3 D5 16E D C A3 C4 B3 32G5 F E D 16G3 E 8B4 8A3 32E5 D C "
    "B4 8A C5 G3 G5 16C4 G3 8E5 A3 D5 16E D C A3 C4 B3 32G5 F E D 16G3 E 8B4 4A 8A3";

// The name is built once, on first use, and every later call returns the same object.
const NHashedString& SpritesGroup()
{
    static const NHashedString name("World Sprites Group");
    return name;
}

// Gives null when there is no core or the core is not a GrisumGame, and every caller checks for
// that.
GrisumGame* Game() { return dynamic_cast<GrisumGame*>(NCore::Instance); }

// Gives null unless the game exists, has a speaker, and that speaker's stream is the PC-speaker
// kind.
NStreamingAudio_PCS* Speaker()
{
    const GrisumGame* const game = Game();
    if (game == nullptr || game->pcSpeaker == nullptr)
        return nullptr;
    return dynamic_cast<NStreamingAudio_PCS*>(game->pcSpeaker->GetStreamingSound());
}

// The place of n characters of 8 units centred on the 320-unit line.
int Centred(const NString& line) { return (40 - int(line.GetLength())) * 4; }

void DrawLine(GameFont* font, const NString& line, float x, float y)
{
    const NColor8 white(255, 255, 255, 255);
    font->DrawText(line.c_str(), int(line.GetLength()), x, y, 1.0f, 1.0f, white, white, false, 0.0f, 0.0f);
}
} // namespace

// The last point is where the flight ends, because a Bezier curve at t = 1 lies on its last
// control point. Deinit puts the camera there directly.
const NVec3 IntroCinematic::ControlPoints[4] = {NVec3(0.5f, 2.5f, -1.0f), NVec3(-1.25f, 2.5f, -1.0f),
                                                NVec3(-4.5f, 0.0f, 1.0f), NVec3(-2.35f, 0.0f, 0.0f)};

// A confirmTime of -1 goes with the constructor's "without a prompt" in the header.
IntroCinematic::IntroCinematic(const Campaign& values) : campaign(values)
{
    duration = Duration;
    bBlocksInput = true;
    skipDelay = 1.0f;
    confirmTime = -1.0f;
    bGameTime = true;
}

// Safe to call with no logo, so Init, Deinit and the destructor can each call it in turn.
void IntroCinematic::DropLogo()
{
    if (logo == nullptr)
        return;
    if (NRenderer* const renderer = NRenderer::Instance)
        renderer->RemoveRenderableFromAll(logo);
    delete logo;
    logo = nullptr;
}

// Each of these calls is harmless after Deinit has already run, because the pointers are then
// null.
IntroCinematic::~IntroCinematic()
{
    // Deinit has freed these unless Init ran without it.
    DropLogo();
    DeleteCinematicFont(font);
    delete[] controlPoints;
    delete[] workingPoints;
}

// Once RunSubroutine accepts the intro, the manager holds it; it is deleted here only when
// refused.
bool IntroCinematic::Start(const Campaign& campaign)
{
    IntroCinematic* const intro = new IntroCinematic(campaign);
    if (NSubroutineMgr::GetInstance()->RunSubroutine(intro, NHashedString(Name), 0))
        return true;
    delete intro;
    return false;
}

float IntroCinematic::Reveal(float elapsed)
{
    // Nothing moves for the first 2 s, and everything arrives at 9.5 s. The square root makes the
    // start fast: at 3.875 s the share is 0.25 and the reveal 0.5.
    const double share = std::clamp((double(elapsed) - 2.0) / 7.5, 0.0, 1.0);
    return float(std::sqrt(share));
}

NMat4 IntroCinematic::LogoTransform(float reveal)
{
    // At reveal 0 the logo is 16 units wide at (160, -32), above the frame. At reveal 1 it is 64
    // wide at (160, 88), after four full turns.
    const float size = 16.0f + 48.0f * reveal;
    return CreateScaleMatrix(NVec3(size, size, 1.0f)) * CreateRotationMatrixZ(reveal * 4.0f * 6.2831855f) *
           CreateTranslationMatrix(NVec3(160.0f, 120.0f * reveal - 32.0f, 0.0f));
}

void IntroCinematic::Init()
{
    NTimedSubroutine::Init();
    GrisumGame::PlayTune(IntroTune, 13);

    // Freeing first lets a repeated Init run without leaking the earlier arrays.
    delete[] controlPoints;
    delete[] workingPoints;
    controlPoints = new NVec3[4]();
    workingPoints = new NVec3[4]();
    for (int i = 0; i < 4; ++i)
        controlPoints[i] = ControlPoints[i];

    GrisumGame* const game = Game();
    if (game != nullptr)
        game->ToggleGameAssetVisibility(false);

    // A font left from an earlier Init is freed before the new one replaces it.
    DeleteCinematicFont(font);
    font = MakeCinematicFont();

    presenterLine = campaign.devTeam;
    presenterLine += " ";
    presenterLine += NLocMgr::GetInstance()
                         ->GetString(NHashedString("GrisumGame"), NHashedString("IntroCinematic"),
                                     NHashedString("Presents"))
                         .c_str();
    title = campaign.fullTitle;
    subtitle = campaign.subtitle;

    DropLogo();
    logo = new AdjustableSprite();
    // Without a game the sprite has no template or material.
    logo->SetTemplate(game != nullptr ? game->spriteTemplate : nullptr);
    logo->material = game != nullptr ? game->spriteMaterial : nullptr;
    // Makes this intro the logo's informant, so "wvpMat" and "uvMat" for the logo reach SetParam
    // below.
    logo->SetDeferredSPI(static_cast<NShaderParamInformant*>(this));
    if (NRenderer* const renderer = NRenderer::GetInstance())
        renderer->AddRenderableToRenderGroup(logo, SpritesGroup());
    // The campaign names the file: only a name some content source holds
    // (none holds an absolute or ".." name) is loaded; without it the logo
    // is simply not drawn.
    const char* const logoFile = campaign.devLogo.c_str();
    // A missing file is checked first because LoadTex is given only names the stream manager
    // holds; otherwise the logo stays hidden.
    if (!campaign.devLogo.IsEmpty() && NStreamMgr::GetInstance()->FileExistsS(logoFile))
        logo->LoadTex(campaign.devLogo, NHashedString("Texture_Quenly"));
    else
        logo->visible = false;
}

bool IntroCinematic::Update(float time, float delta)
{
    const bool going = NTimedSubroutine::Update(time, delta);

    if (controlPoints != nullptr && workingPoints != nullptr)
    {
        // The curve is solved on a fresh copy each frame, so controlPoints stays the same whatever
        // the solver writes into the array it is given.
        for (int i = 0; i < 4; ++i)
            workingPoints[i] = controlPoints[i];
        // The parameter is capped at 1, so after 9.5 s the camera rests on the last control point
        // until the intro ends.
        const NVec3 at = SlowRecursiveBezierSolver(workingPoints, 4, std::min(elapsed / FlightTime, 1.0f));
        GrisumGame* const game = Game();
        if (NCamera* const camera = game != nullptr ? game->GetCamera() : nullptr)
        {
            camera->setPos(at);
            camera->lookAt(NVec3(1.25f, 0.0f, 0.0f));
            camera->setUp(NVec3(0.0f, 0.0f, 1.0f));
        }
    }

    if (font != nullptr)
    {
        const double e = Reveal(elapsed);
        // The line slides in from x = 320. A 20-character line centres at 80, so x goes from 320
        // at reveal 0 to 200 at 0.5 and 80 at 1.
        const float presenterX = float(std::trunc(e * (Centred(presenterLine) - 320.0) + 320.0));
        // The title rises from y 256, below the frame, to 144. The subtitle follows 8 units lower.
        const float risingY = float(std::trunc(256.0 - 112.0 * e));
        DrawLine(font, presenterLine, presenterX, 128.0f);
        DrawLine(font, title, float(Centred(title)), risingY);
        DrawLine(font, subtitle, float(Centred(subtitle)), risingY + 8.0f);
    }
    return going;
}

bool IntroCinematic::SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first)
{
    static const NHashedString WvpMat("wvpMat");
    static const NHashedString UvMat("uvMat");
    const NHashedString name = mapping->GetName();
    if (name == WvpMat)
    {
        // The transform is computed from elapsed at the moment the renderer asks, so it matches
        // the current frame.
        const NMat4 world = LogoTransform(Reveal(elapsed));
        const GrisumGame* const game = Game();
        NCamera* const room = game != nullptr ? game->roomCamera : nullptr;
        // Without a room camera the world matrix is sent alone.
        mapping->SetMatrixValue(room != nullptr ? world * room->getViewProjMatrix() : world);
        return true;
    }
    if (name == UvMat)
    {
        mapping->SetMatrixValue(NMat4());
        return true;
    }
    return NShaderParamInformant::SetParam(mapping, passName, first);
}

void IntroCinematic::Deinit()
{
    // Clears the speaker's tunes so the intro's tune stops even when it is skipped partway
    // through.
    if (NStreamingAudio_PCS* const speaker = Speaker())
        speaker->ClearTunes();
    DropLogo();
    DeleteCinematicFont(font);
    GrisumGame* const game = Game();
    if (NCamera* const camera = game != nullptr ? game->GetCamera() : nullptr)
    {
        // Same spot as the flight's end, so a skip and a full run leave the camera alike.
        camera->setPos(ControlPoints[3]);
        camera->setForward(NVec3(1.0f, 0.0f, 0.0f));
        camera->setUp(NVec3(0.0f, 0.0f, 1.0f));
    }
    delete[] controlPoints;
    controlPoints = nullptr;
    delete[] workingPoints;
    workingPoints = nullptr;
    if (game != nullptr)
        game->ToggleGameAssetVisibility(true);
    // The base Deinit runs last, after this class's own resources are released.
    NTimedSubroutine::Deinit();
}
