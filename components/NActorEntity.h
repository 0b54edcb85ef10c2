#pragma once
// NActorEntity: the base of an entity that is also ticked (in the game-step
// and render groups, registered at construction) and also answers shader
// parameters for its renderables. Subclasses supply both ticks and SetParam.

#include "core/NTickable.h"
#include "entity/NEntity.h"
#include "render/NShaderParamInformant.h"

class NActorEntity : public NEntity, public NTickableGameFixed, public NShaderParamInformant
{
    N_RTTI_CLASS(NActorEntity, NEntity)

public:
    NActorEntity() = default;
    // The tick registration ends before the components are destroyed.
    ~NActorEntity() override = default;
    NActorEntity(const NActorEntity&) = delete;
    NActorEntity& operator=(const NActorEntity&) = delete;

    void Tick_CalcUpdate(float delta, unsigned char groups) override = 0;
    void Tick_CommitUpdate(float delta, unsigned char groups) override = 0;
    bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first) override = 0;
};
