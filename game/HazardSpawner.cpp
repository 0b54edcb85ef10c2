#include "game/HazardSpawner.h"

HazardSpawner::HazardSpawner()
{
    spatial = AddComponent<NSpatialComponent>();
}

void HazardSpawner::Tick_CalcUpdate(float, unsigned char) {}
void HazardSpawner::Tick_CommitUpdate(float, unsigned char) {}
