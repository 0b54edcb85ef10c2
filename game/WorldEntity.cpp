/*
 * Two entities draw the room's walls. WorldEntity also turns the room's line list into collision
 * lines, while DynWorldEntity only builds its mesh. Each owns a mesh and a debug material that
 * defer their shader values to the entity. The entity's SetParam answers the view-projection
 * matrix from the room camera and passes every other name on.
 */
#include "game/WorldEntity.h"

#include "collision/NCollisionComponent.h"
#include "collision/NSpatialComponent.h"
#include "components/NCameraComponent.h"
#include "components/NRenderableComponent.h"
#include "core/NCore.h"
#include "game/CollisionLineDef.h"
#include "game/DebugMaterial.h"
#include "game/GrisumGame.h"
#include "game/WorldMesh.h"
#include "render/NCamera.h"
#include "render/NRenderer.h"
#include "render/NShaderParams.h"

#include <cstdio>

namespace
{
const NHashedString& WorldGroupName()
{
    static const NHashedString name("World Background Group");
    return name;
}

// The camera component on the game's room camera (none without a game).
void AddRoomCamera(NEntity& entity)
{
    NCameraComponent* const camera = entity.AddComponent<NCameraComponent>();
    // Null when the running core is not a GrisumGame, which leaves the component without a camera.
    const GrisumGame* const game = dynamic_cast<const GrisumGame*>(NCore::Instance);
    camera->camera = game != nullptr ? game->roomCamera : nullptr;
}

// The mesh, answered by the entity, in the renderable component and the
// world group.
void Show(NEntity& entity, NShaderParamInformant* informant, NMesh* mesh, NMaterial* material)
{
    mesh->material = material;
    // The entity is the deferred informant of both the mesh and the material, which is how its
    // SetParam comes to answer wvpMat.
    mesh->SetDeferredSPI(informant);
    material->SetDeferredSPI(informant);
    entity.AddComponent<NRenderableComponent>()->AddRenderable(mesh, NHashedString(""));
    if (NRenderer* const renderer = NRenderer::GetInstance())
        renderer->AddRenderableToRenderGroup(mesh, WorldGroupName());
}

// Takes the mesh out of every group and the renderable component.
void Hide(NEntity& entity)
{
    if (NRenderableComponent* const renderables = entity.GetComponent<NRenderableComponent>())
        renderables->RemoveRenderables();
}

// "LD_<i>", interned once for every room.
NHashedString LineName(uint32_t i)
{
    static NUtilVector<NHashedString> names;
    // Names are made up to the index asked for: a first call with 3 interns LD_0 to LD_3, and
    // later rooms reuse them.
    while (names.count <= i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "LD_%u", names.count);
        names.push(NHashedString(name));
    }
    return names[i];
}

bool AnswerViewProjection(NEntity& entity, NShaderParamMapping* mapping)
{
    static const NHashedString WvpMat("wvpMat");
    if (mapping->GetName() != WvpMat)
        return false;
    const NCameraComponent* const camera = entity.GetComponent<NCameraComponent>();
    // Without a camera the value is a default-constructed NMat4.
    mapping->SetMatrixValue(camera != nullptr && camera->camera != nullptr ? camera->camera->getViewProjMatrix()
                                                                           : NMat4());
    return true;
}
} // namespace

// ---- WorldEntity ----------------------------------------------------------------------

WorldEntity::WorldEntity()
{
    AddComponent<NRenderableComponent>();
    AddRoomCamera(*this);
    AddComponent<NCollisionComponent>();
    AddComponent<NSpatialComponent>();
    mesh = new WorldMesh();
    material = new DebugMaterial();
    Show(*this, this, mesh, material);
}

WorldEntity::~WorldEntity()
{
    // The mesh leaves the renderable component before it is deleted below.
    Hide(*this);
    // The lines go before the spatial component they are placed by.
    DeleteLines();
    delete mesh;
    delete material;
}

void WorldEntity::DeleteLines()
{
    NCollisionComponent* const collision = GetComponent<NCollisionComponent>();
    if (collision == nullptr)
        return;
    // The component files the lines and nothing else. When someone changed
    // that (deleted them through it, say), it deletes what it holds itself.
    if (uint32_t(collision->primitives.count) == lineDefs.count)
    {
        collision->primitives.clear();
        // The component's list is emptied before the lines are deleted in reverse order, so it
        // holds no pointers to them.
        for (uint32_t i = lineDefs.count; i-- > 0;)
            delete lineDefs[i];
    }
    // In both cases the entity's list is emptied before the component's own primitives are
    // deleted.
    lineDefs.count = 0;
    collision->DeletePrimitives();
}

void WorldEntity::ConstructMeshFromLineDefs(const GrisumLineList& lines, const GrisumWorld& world, int roomX,
                                            int roomY)
{
    NCollisionComponent* const collision = AddComponent<NCollisionComponent>();
    NSpatialComponent* const spatial = AddComponent<NSpatialComponent>();
    // A second call replaces the previous room's lines instead of adding to them.
    DeleteLines();
    for (uint32_t i = 0; i < lines.count; ++i)
    {
        const GrisumLineDef& line = lines[i];
        NVec3 start(float(line.x0), float(line.y0), 0.0f);
        NVec3 end(float(line.x1), float(line.y1), 0.0f);
        // A hazard line of zero length is kept as it is, because its direction cannot be
        // normalised.
        if (line.type == GrisumTile_Hazard && !(start == end))
        {
            // Inside the hazard cell by the inset and short of its corners,
            // so that brushing a hazard's edge or corner is not a touch.
            const NVec3 d = Normalize(end - start);
            const NVec3 outward = Cross(d, NVec3(0.0f, 0.0f, 1.0f));
            // For a line from (0, 0) to (8, 0), d is (1, 0, 0) and outward is (0, -1, 0), so the
            // ends become (inset, inset) and (8 - inset, inset).
            start = start - outward * HazardInset + d * HazardInset;
            end = end - outward * HazardInset - d * HazardInset;
        }
        CollisionLineDef* const primitive = new CollisionLineDef(start, end, int(line.type), spatial);
        lineDefs.push(primitive);
        // Each name follows the line's index in this room's list.
        collision->AddPrimitive(primitive, LineName(i));
    }
    // The mesh is built from the world and the room, not from the line list.
    mesh->ConstructFromLineDefs(world, roomX, roomY);
}

bool WorldEntity::SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first)
{
    // When the name is wvpMat, the deferred informants are never asked.
    return AnswerViewProjection(*this, mapping) || NShaderParamInformant::SetParam(mapping, pass, first);
}

// ---- DynWorldEntity -------------------------------------------------------------------

DynWorldEntity::DynWorldEntity()
{
    // No collision or spatial component: this entity only draws.
    AddComponent<NRenderableComponent>();
    AddRoomCamera(*this);
    mesh = new DynWorldMesh();
    material = new DebugMaterial();
    Show(*this, this, mesh, material);
}

DynWorldEntity::~DynWorldEntity()
{
    Hide(*this);
    delete mesh;
    delete material;
}

// The line list is ignored; only the mesh is rebuilt.
void DynWorldEntity::ConstructMeshFromLineDefs(const GrisumLineList&, const GrisumWorld& world, int roomX, int roomY)
{
    mesh->ConstructFromLineDefs(world, roomX, roomY);
}

bool DynWorldEntity::SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first)
{
    return AnswerViewProjection(*this, mapping) || NShaderParamInformant::SetParam(mapping, pass, first);
}
