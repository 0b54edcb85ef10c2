#pragma once
// A treasure: a room entity the player collects. Its sheet holds four
// pictures side by side; the kind picks the one it shows. Its id is its
// number in the world, so a collected treasure is not placed again.

#include "core/NString.h"
#include "game/GameEntity.h"

class Treasure : public GameEntity
{
    N_RTTI_CLASS(Treasure, NEntity)

public:
    enum Kind
    {
        Blue = 0,
        Red = 1,
        Gold = 2,
        Heart = 3,
    };

    // The kind a definition's subtype names, matched exactly (case
    // included); Gold for any other text.
    static int KindFromSubtype(const NString& subtype);

    // Renderable, spatial, camera, collision and delete components; the
    // sprite (16, 24) and box half-size (8, 12) that the definition replaces.
    Treasure();

    // The kind's quarter of the sheet: scale (0.25, 1, 1), then the move to
    // the quarter.
    NMat4 TextureMatrix() const override;

    int kind = Gold;
    // The treasure's number in the world, given when its room is compiled.
    int id = 0;
};
