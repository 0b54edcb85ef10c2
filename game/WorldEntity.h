#pragma once
// The two entities that draw the current room's tiles through the game's
// orthographic room camera, made once when the game creates its assets and
// rebuilt at every room compilation.
//
// WorldEntity: the static tile mesh of the 40 x 24 cells and the room's
// collision lines (CollisionLineDef primitives in its collision component,
// placed by its spatial component, filed as "LD_0", "LD_1", ...).
// DynWorldEntity: the mesh of the room's animated tiles.
//
// Each owns its mesh and the mesh's DebugMaterial, answers the mesh's
// "wvpMat" with its camera's view-projection and passes other names on. The
// mesh joins the render group "World Background Group" (it is drawn once a
// pass lists that group) and the renderable component under the empty name.

#include "core/NUtilVector.h"
#include "entity/NEntity.h"
#include "game/RoomLines.h"
#include "render/NShaderParamInformant.h"

class CollisionLineDef;
class DebugMaterial;
class DynWorldMesh;
class GrisumWorld;
class NCamera;
class WorldMesh;

class WorldEntity : public NEntity, public NShaderParamInformant
{
    N_RTTI_CLASS(WorldEntity, NEntity)

public:
    // Pixels a hazard line lies inside its cell, and is shortened at each end.
    static constexpr float HazardInset = 2.0f;

    // The components and the mesh; the camera is the game's room camera.
    WorldEntity();
    ~WorldEntity() override;

    // The room's lines become its collision primitives (replacing the last
    // room's), a hazard line moved into its cell and shortened; then the
    // tile mesh of room (roomX, roomY) is rebuilt.
    virtual void ConstructMeshFromLineDefs(const GrisumLineList& lines, const GrisumWorld& world, int roomX,
                                           int roomY);
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override;

    WorldMesh* GetMesh() const { return mesh; }

private:
    // Deletes the lines, newest first: each is then the collision world's
    // last entry, so a room of many lines goes in linear time. The component
    // deletes them itself when its entries are no longer just the lines.
    void DeleteLines();

    WorldMesh* mesh = nullptr;
    DebugMaterial* material = nullptr;
    // The lines filed in the collision component, in the order they were
    // made; the component holds nothing else.
    NUtilVector<CollisionLineDef*> lineDefs;
};

class DynWorldEntity : public NEntity, public NShaderParamInformant
{
    N_RTTI_CLASS(DynWorldEntity, NEntity)

public:
    DynWorldEntity();
    ~DynWorldEntity() override;

    // The animated tiles of room (roomX, roomY); the lines take no part.
    virtual void ConstructMeshFromLineDefs(const GrisumLineList& lines, const GrisumWorld& world, int roomX,
                                           int roomY);
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override;

    DynWorldMesh* GetMesh() const { return mesh; }

private:
    DynWorldMesh* mesh = nullptr;
    DebugMaterial* material = nullptr;
};
