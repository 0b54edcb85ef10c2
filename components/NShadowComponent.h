#pragma once
// NShadowComponent: a blob shadow under its entity. It probes the collision
// world 100 units straight down from the entity's drawn position and answers
// "wvpMat" for a shadow renderable lying on the surface found, turned to its
// normal and scaled with the entity. A static (frozen) shadow keeps the
// matrix it had until UpdateStatic or a new freeze.
//
// The shadow's world matrix, computed on every request while not static:
// scale (size x the entity's drawn scale) x rotation (axes b, t, n of the
// surface normal n, or none without a hit) x translation (the hit position,
// or the drawn position without one, lowered by the collision world's skin).

#include "content/NDefFile.h"
#include "core/NHashedString.h"
#include "core/NMat4.h"
#include "core/NUtilVector.h"
#include "entity/NSerialComponent.h"
#include "render/NShaderParamInformant.h"

class NCollisionPoint;
class NCollisionResult;
class NRenderableInterface;

class NShadowComponent : public NSerialComponent, public NShaderParamInformant
{
    N_RTTI_CLASS(NShadowComponent, NSerialComponent)

public:
    static constexpr float ProbeDepth = 100.0f;

    // Makes the probe primitive, which belongs to the collision world while it exists.
    NShadowComponent();
    // Takes the renderable out of every render group and deletes it, then the probe.
    ~NShadowComponent() override;

    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // The shadow's world matrix, computed now; the identity without a spatial component.
    NMat4 GetWorldMat();
    // Freezing a shadow that is not static takes the matrix of now; freezing
    // a static one keeps the one it had.
    void SetStatic(bool frozen);
    // A static shadow takes the matrix of now; otherwise nothing.
    void UpdateStatic();
    bool IsStatic() const { return isStatic; }

    // "wvpMat": the world matrix (the frozen one when static) times the view-
    // projection of the entity's camera component when it has a camera;
    // anything else goes to the deferred informant.
    bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first) override;

    // Takes ownership of the shadow's renderable (deleting one held before,
    // out of its groups) and becomes its deferred informant.
    void SetShadowRenderable(NRenderableInterface* renderable);
    NRenderableInterface* GetShadowRenderable() const { return shadowRenderable; }

    float size = 1.0f;

private:
    void DeleteShadowRenderable();
    // The probe's results, shared by every shadow and never shrunk.
    static NUtilVector<NCollisionResult>& ProbeResults();

    bool isStatic = false;
    NMat4 staticWorld;
    NRenderableInterface* shadowRenderable = nullptr;
    NCollisionPoint* probe = nullptr;
};
