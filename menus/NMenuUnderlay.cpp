/*
 * Manages the underlay panels' shared quad mesh and their geometry. Each underlay owns one
 * renderable instance over a single static mesh, which is built when the first underlay is
 * constructed and freed when the last is destroyed, as counted by MeshRefCt. Setting the location
 * or the size recomputes the top-left corner through PinnedCorner, and both hit tests and shader
 * parameters read that corner. The renderable gets its shader parameters from the underlay, which
 * answers through SetParam.
 */
#include "menus/NMenuUnderlay.h"

#include "app/NBaseGame.h"
#include "menus/NMenuQuad.h"
#include "render/NMenuUnderlayMaterial.h"
#include "render/NMesh.h"
#include "render/NRenderableInst.h"
#include "render/NRenderer.h"
#include "render/NShaderParams.h"

NMesh* NMenuUnderlay::MeshTemplate = nullptr;
int32_t NMenuUnderlay::MeshRefCt = 0;

namespace
{
// This is the render group that underlays join. Without a game it is the null name, and then no
// group is joined or left.
NHashedString UnderlayGroup()
{
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->GetMenuUnderlayGroupName() : gNullStr;
}
}

NMenuUnderlay::NMenuUnderlay()
{
    // Only the first live underlay builds the mesh. The count is raised only at the end, so it is
    // still 0 during that construction; without a game the mesh is built with a null material.
    if (MeshRefCt == 0)
    {
        NBaseGame* const game = NBaseGame::GetInstance();
        MeshTemplate = NMenuQuad::Build(game != nullptr ? game->GetMeshUnderlayMaterial() : nullptr);
    }
    quad = new NRenderableInst();
    quad->SetTemplate(MeshTemplate);
    quad->SetDeferredSPI(this);
    quad->visible = false;
    const NHashedString group = UnderlayGroup();
    if (group != gNullStr)
        NRenderer::GetInstance()->AddRenderableToRenderGroup(quad, group);
    ++MeshRefCt;
}

NMenuUnderlay::~NMenuUnderlay()
{
    const NHashedString group = UnderlayGroup();
    // Removal is skipped when no renderer instance exists.
    if (group != gNullStr && NRenderer::Instance != nullptr)
        NRenderer::Instance->RemoveRenderableFromRenderGroup(quad, group);
    delete quad;
    // The last underlay frees the shared mesh and clears the pointer, so a later underlay builds
    // it again.
    if (--MeshRefCt == 0)
    {
        NMenuQuad::Free(MeshTemplate);
        MeshTemplate = nullptr;
    }
}

void NMenuUnderlay::SetLocation(EPinLocation pin, float px, float py)
{
    Pin = pin;
    x = px;
    y = py;
    UpdateInternal();
}

void NMenuUnderlay::SetDimensions(float w, float h)
{
    width = w;
    height = h;
    UpdateInternal();
}

void NMenuUnderlay::UpdateInternal()
{
    // Any change of pin, position or size must pass through here so that left and top stay in step
    // with them.
    const MenuCorner corner = PinnedCorner(Pin, x, y, width, height);
    left = corner.left;
    top = corner.top;
}

bool NMenuUnderlay::IsInRegion(NVec2 point) const
{
    // The edges are inclusive, so a point on the border counts as inside.
    return left <= point.x && point.x <= left + width && top <= point.y && point.y <= top + height;
}

float NMenuUnderlay::AspectRatio() const { return height != 0.0f ? width / height : 1.0f; }
// Example: height 64 gives a corner scale of 0.5.
float NMenuUnderlay::CornerScale() const { return height != 0.0f ? 32.0f / height : 0.0f; }

bool NMenuUnderlay::SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first)
{
    static const NHashedString WvpMat("wvpMat");
    static const NHashedString ElemTex("elemTex");
    static const NHashedString Aspect("AspectRatio");
    static const NHashedString Corner("CornerScale");
    static const NHashedString UnderlayTexture("MENU_UNDERLAY_TEXTURE");
    const NHashedString name = mapping->GetName();
    if (name == WvpMat)
    {
        // The scale comes first, then the translation: the shared mesh is sized to the panel and
        // then placed at its top-left corner.
        mapping->SetMatrixValue(CreateScaleMatrix(NVec3(width, height, 0.0f)) *
                                CreateTranslationMatrix(NVec3(left, top, 0.0f)));
        return true;
    }
    if (name == ElemTex)
    {
        mapping->SetStringValue(UnderlayTexture);
        return true;
    }
    if (name == Aspect)
    {
        mapping->SetFloatValue(AspectRatio());
        return true;
    }
    if (name == Corner)
    {
        mapping->SetFloatValue(CornerScale());
        return true;
    }
    // Any other parameter is handed to the base class.
    return NShaderParamInformant::SetParam(mapping, pass, first);
}
