// The text line under the room, drawn every frame with the game font into
// the 320 x 200 frame: the room title centred on x 144 in the bottom row
// with the top title above it, the completion figure at the right edge, and
// in the nine-lives difficulty, for a few seconds after the count changes,
// the lives left outlined in the top-left corner.

#include "game/GrisumGame.h"

#include "game/GameFont.h"
#include "game/Player.h"

#include <algorithm>

namespace
{
constexpr float TitleCentre = 144.0f;
constexpr float TitleRow = 192.0f;
constexpr float TopTitleRow = 184.0f;
constexpr float GlyphWidth = 8.0f;
constexpr float FrameWidth = 320.0f;

// The outline: black at the eight neighbours of (8, 8), then white on top.
struct Offset
{
    float x, y;
};
constexpr Offset OutlineOffsets[] = {{7, 7}, {7, 8}, {7, 9}, {8, 7}, {8, 9}, {9, 7}, {9, 8}, {9, 9}};
constexpr Offset LivesAt = {8, 8};

// The characters of the text that fall inside the frame's width, each a
// glyph wide, from x: what lies beyond an edge is cut here rather than
// queued, so that a title of any length never fills the font's buffer.
void Draw(GameFont* font, const NString& text, float x, float y, NColor8 colour)
{
    const int length = text.GetLength();
    const int left = int(x);
    const int first = left < 0 ? std::min(length, -left / int(GlyphWidth)) : 0;
    const int end = std::clamp((int(FrameWidth) - left + int(GlyphWidth) - 1) / int(GlyphWidth), 0, length);
    if (end <= first)
        return;
    font->DrawText(text.c_str() + first, end - first, x + GlyphWidth * float(first), y, 1.0f, 1.0f, colour, colour,
                   false, 0.0f, 0.0f);
}

// Centred on the title column: half a glyph left per character.
float TitleX(const NString& text) { return TitleCentre - 0.5f * GlyphWidth * float(text.GetLength()); }
} // namespace

void GrisumGame::DrawHUD()
{
    if (player != nullptr)
    {
        hud.UpdateTitles(world.FindRoom(world.curRoomX, world.curRoomY), player->teleportLetters, player->sigilRank,
                         hardMode, lessHardMode);
        hud.UpdateCompletion(int(player->visitedRooms.count), int(player->treasureIds.count), world.roomCount,
                             world.treasureCount);
    }
    if (gameFont == nullptr)
        return;
    const NColor8 white(255, 255, 255, 255);
    Draw(gameFont, hud.RoomTitle(), TitleX(hud.RoomTitle()), TitleRow, white);
    Draw(gameFont, hud.TopTitle(), TitleX(hud.TopTitle()), TopTitleRow, white);
    const NString& completion = hud.Completion();
    Draw(gameFont, completion, FrameWidth - GlyphWidth * float(completion.GetLength()), TitleRow, white);

    if (!lessHardMode || !(livesTextTimer > 0.0f))
    {
        // The next showing reads the text afresh (the language may change).
        hud.ForgetLives();
        return;
    }
    livesTextTimer -= engineDelta;
    hud.UpdateLives(livesShown);
    const NColor8 black(0, 0, 0, 255);
    for (const Offset& offset : OutlineOffsets)
        Draw(gameFont, hud.Lives(), offset.x, offset.y, black);
    Draw(gameFont, hud.Lives(), LivesAt.x, LivesAt.y, white);
}
