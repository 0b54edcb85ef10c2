#pragma once
// NPlainEntity: a ready-made entity that shows renderables at a place in the
// world: the game's screen, monitor and sky meshes. It has a renderable, a
// camera and a spatial component; it integrates on game steps, interpolates
// on drawn frames, and answers "wvpMat" (with the camera of the pass being
// drawn) and "worldMat" for its renderables.
//
// It neither owns its renderables nor their materials: destroying it takes
// them out of every render group and leaves their deletion to their maker.

#include <cstdint>

#include "components/NActorEntity.h"

class NMaterialInterface;
class NRenderableInterface;

class NPlainEntity : public NActorEntity
{
    N_RTTI_CLASS(NPlainEntity, NActorEntity)

public:
    // Renderables of plain entities are filed as "__PLAIN_<n>"; n only grows.
    static int32_t PlainEntityRenderableNum;

    // The three components; the camera component on the game's camera.
    NPlainEntity();
    ~NPlainEntity() override;

    // The entity answers what the renderable does not; a non-null material
    // replaces the renderable's own. The renderable joins the group and is
    // filed under the next "__PLAIN_<n>" name.
    void AddRenderable(NRenderableInterface* renderable, NMaterialInterface* material, NHashedString group);

    void Tick_CalcUpdate(float delta, unsigned char groups) override;
    // Game step: one integration step; drawn frame: interpolation by the
    // game's interpolation fraction.
    void Tick_CommitUpdate(float delta, unsigned char groups) override;
    bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first) override;

    NHashedString renderGroupName;
};
