#pragma once
// A renderable template: draws itself and the instances attached to it, and
// counts them.

#include "render/NRenderableInterface.h"
#include "render/NResource.h"

#include <cstdint>

class NRenderable : public NRenderableInterface, public NResource
{
public:
    NRenderable() = default;
    // A copy starts fresh: visible, no material, no instances.
    NRenderable(const NRenderable&) : NRenderableInterface(), NResource() {}
    NRenderable& operator=(const NRenderable&) { return *this; }
    // Instances still attached keep a pointer to the destroyed template;
    // their owners detach them first.
    ~NRenderable() override = default;

    NRenderableInst* GetInstance() override { return nullptr; }
    NRenderable* GetTemplate() override { return this; }

    // Called when the instance count goes from 0 to 1 and from 1 to 0.
    virtual void OnFirstInstanceAdded() {}
    virtual void OnLastInstanceReleased() {}
    void ReleaseDynamic() override {}
    void RenewDynamic() override {}

    // A new instance attached to this template; the caller owns it.
    NRenderableInst* CreateInstance();
    NRenderableInst* AddInstance(NRenderableInst* instance);
    // Counts the instance off; its template pointer is the caller's to clear.
    void ReleaseInstance(NRenderableInst* instance);
    int32_t GetInstanceCount() const { return instanceCount; }

    void CopyFrom(const NRenderable&) {}
    void Deinitialize() {}

protected:
    int32_t instanceCount = 0;
};
