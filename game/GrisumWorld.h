#pragma once
// GrisumWorld: the running campaign's world. So far it holds the tile sheet
// and its thumbnail sheet, which the game loads at start-up; the rooms, the
// map file and the definitions join it with the world model.

#include "render/NImage.h"

class GrisumWorld
{
public:
    // "tiles.bmp": the campaign's 8 x 8-pixel tiles.
    NImage tiles;
    // "tiles_thumbs.bmp": one pixel per tile, whose colour gives its type.
    NImage thumbs;
};
