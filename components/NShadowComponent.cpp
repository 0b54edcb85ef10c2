/*
 * Places a shadow under its entity by sweeping a collision point straight down from the entity's
 * render position and aligning a scaled matrix to the surface hit. As a shader informant, it
 * answers wvpMat for the shadow renderable it owns and links to itself. That matrix comes either
 * from one frozen by SetStatic or from a fresh computation on every request.
 */
#include "components/NShadowComponent.h"

#include "collision/NCollisionPoint.h"
#include "collision/NCollisionResult.h"
#include "collision/NGameOctree.h"
#include "collision/NSpatialComponent.h"
#include "components/NCameraComponent.h"
#include "core/NQuat.h"
#include "entity/NEntity.h"
#include "render/NCamera.h"
#include "render/NRenderableInterface.h"
#include "render/NRenderer.h"
#include "render/NShaderParams.h"

NShadowComponent::NShadowComponent() : probe(new NCollisionPoint()) {}

NShadowComponent::~NShadowComponent()
{
    DeleteShadowRenderable();
    delete probe;
}

NHashedString NShadowComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Shadow");
    return tag;
}

void NShadowComponent::CollateSerialData(NDefFileNode&) {}

NUtilVector<NCollisionResult>& NShadowComponent::ProbeResults()
{
    // One buffer is shared by every shadow component and emptied at the start of each GetWorldMat
    // call, so results do not survive past the next call.
    static NUtilVector<NCollisionResult> results;
    return results;
}

NMat4 NShadowComponent::GetWorldMat()
{
    NUtilVector<NCollisionResult>& results = ProbeResults();
    results.setFixed(true);
    results.clear();
    NSpatialComponent* const spatial = owner != nullptr ? Resolve<NSpatialComponent>(owner) : nullptr;
    if (spatial == nullptr)
        return NMat4();

    const NVec3 start = spatial->render.position;
    const NVec3 end = start + NVec3(0.0f, 0.0f, -ProbeDepth);
    NGameOctree* const world = NGameOctree::GetInstance();
    const uint32_t flags = 1;
    const uint32_t mask = 0xFFFFFFFFu;
    const bool missed = world->Sweep(results, probe, start, end, flags, mask);

    NVec3 position = start;
    NQuat rotation;
    // With no usable hit, the shadow stays at the start position with no rotation. Otherwise the
    // first result gives the point, and a basis is built from its surface normal.
    if (!missed && results.count > 0)
    {
        position = results[0].position;
        const NVec3 n = results[0].surfaceNormal;
        const NVec3 t = Normalize(Cross(n, NVec3(1.0f, 0.0f, 0.0f)));
        const NVec3 b = Normalize(Cross(t, n));
        rotation = NQuat(CreateRotationMatrix(b, t, n));
    }
    // The position is lowered by the octree's skin in either case.
    position.z -= world->GetSkin();
    return CreateScaleMatrix(spatial->render.scale * size) * rotation.toMatrix(false) *
           CreateTranslationMatrix(position);
}

void NShadowComponent::SetStatic(bool frozen)
{
    // The matrix is captured only on the change to static; setting static again keeps the old
    // matrix until UpdateStatic.
    if (!isStatic && frozen)
        staticWorld = GetWorldMat();
    isStatic = frozen;
}

void NShadowComponent::UpdateStatic()
{
    if (isStatic)
        staticWorld = GetWorldMat();
}

bool NShadowComponent::SetParam(NShaderParamMapping* mapping, NHashedString passName,
                                NShaderParamInformant* first)
{
    static const NHashedString wvpMat("wvpMat");
    if (mapping == nullptr || mapping->GetName() != wvpMat)
        return NShaderParamInformant::SetParam(mapping, passName, first);
    NMat4 value = isStatic ? staticWorld : GetWorldMat();
    const NCameraComponent* const camera = owner != nullptr ? Resolve<NCameraComponent>(owner) : nullptr;
    if (camera != nullptr && camera->camera != nullptr)
        value = value * camera->camera->getViewProjMatrix();
    mapping->SetMatrixValue(value);
    return true;
}

void NShadowComponent::SetShadowRenderable(NRenderableInterface* renderable)
{
    // The same pointer returns early; going on would delete it and then keep the freed pointer.
    if (renderable == shadowRenderable)
        return;
    DeleteShadowRenderable();
    shadowRenderable = renderable;
    if (shadowRenderable != nullptr)
        shadowRenderable->SetDeferredSPI(this);
}

void NShadowComponent::DeleteShadowRenderable()
{
    NRenderableInterface* const renderable = shadowRenderable;
    // The field is cleared before the delete, so a second call finds nothing and does not free the
    // renderable twice.
    shadowRenderable = nullptr;
    if (renderable == nullptr)
        return;
    if (NRenderer::Instance != nullptr)
        NRenderer::Instance->RemoveRenderableFromAll(renderable);
    delete renderable;
}
