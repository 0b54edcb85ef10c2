#pragma once
// A checkpoint sets the respawn point and saves the run.

#include "game/GameEntity.h"

class Checkpoint : public GameEntity
{
    N_RTTI_CLASS(Checkpoint, GameEntity)
};
