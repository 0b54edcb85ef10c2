#pragma once
// The intro of a new game: for 11.75 seconds the camera flies along a curve
// to the game's viewpoint before the monitor, a PC-speaker tune plays, and
// the 320 x 200 frame shows the developer team's line, the campaign's title
// and its subtitle sliding into place while the developer logo spins and
// grows at the centre. The game's own room picture, player, entities and
// texts are hidden meanwhile. The player can skip it after one second.
//
// It also answers the logo sprite's transform ("wvpMat") as the sprite's
// deferred informant.

#include "app/NTimedSubroutine.h"
#include "core/NMat4.h"
#include "core/NString.h"
#include "core/NVecMath.h"
#include "render/NShaderParamInformant.h"

class AdjustableSprite;
class GameFont;

class IntroCinematic : public NTimedSubroutine, public NShaderParamInformant
{
public:
    // The name the campaign flow runs it under.
    static constexpr const char* Name = "Intro Cinematic";
    static constexpr float Duration = 11.75f;
    // The camera's flight ends at the game's viewpoint after this long.
    static constexpr float FlightTime = 9.5f;
    static const NVec3 ControlPoints[4];

    // The campaign file's values the intro shows.
    struct Campaign
    {
        NString devTeam;
        NString fullTitle;
        NString subtitle;
        // The logo's texture, a content name.
        NString devLogo;
    };

    // Timed, blocking input, skippable after 1 second without a prompt, on
    // game time.
    explicit IntroCinematic(const Campaign& campaign);
    ~IntroCinematic() override;

    // Runs a new intro under its name; one that is refused (an intro is
    // already running) is deleted. True when it runs.
    static bool Start(const Campaign& campaign);

    // The tune, the camera's points, the game hidden, the font, the texts
    // and the logo.
    void Init() override;
    // The tune stopped, the logo and the font gone, the camera at the game's
    // viewpoint, the game shown again.
    void Deinit() override;
    // The camera's flight and the three lines, once per fixed step.
    bool Update(float time, float delta) override;
    // "wvpMat" (the logo's place, size and turn through the room camera) and
    // "uvMat" (identity); everything else down the deferred chain.
    bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first) override;

    // How far the texts and the logo have arrived, 0 to 1, at elapsed seconds.
    static float Reveal(float elapsed);
    // The logo's world transform in the 320 x 200 frame at that reveal.
    static NMat4 LogoTransform(float reveal);

    const NString& GetPresenterLine() const { return presenterLine; }
    GameFont* GetFont() const { return font; }
    AdjustableSprite* GetLogo() const { return logo; }

private:
    // Takes the logo out of its group and deletes it.
    void DropLogo();

    NVec3* controlPoints = nullptr;
    NVec3* workingPoints = nullptr;
    GameFont* font = nullptr;
    AdjustableSprite* logo = nullptr;
    NString presenterLine;
    NString title;
    NString subtitle;
    Campaign campaign;
};
