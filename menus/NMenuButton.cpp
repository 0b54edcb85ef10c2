/*
 * Implements one menu entry. Every setter ends in UpdateInternal, which measures the text at the
 * current scale and then places its top-left corner from the pin point. The entry draws its text
 * shadowed, hit-tests points against its rectangle, and answers the shader parameters of its
 * background quad. All buttons share one quad mesh through a static reference count. Input
 * messages stop at the button; later message codes are passed on to the owning menu.
 */
#include "menus/NMenuButton.h"

#include "app/NBaseGame.h"
#include "menus/NGameMenu.h"
#include "menus/NMenuQuad.h"
#include "menus/NMenuQuadMaterial.h"
#include "render/NFont.h"
#include "render/NHUDMaterialFactory.h"
#include "render/NMesh.h"
#include "render/NRenderableInst.h"
#include "render/NRenderer.h"
#include "render/NShaderParams.h"

// The shared quad mesh and the number of live buttons using it.
NMesh* NMenuButton::BackgroundMeshTemplate = nullptr;
int32_t NMenuButton::BackgroundMeshRefCt = 0;

namespace
{
NHashedString BackgroundGroup()
{
    NBaseGame* const game = NBaseGame::GetInstance();
    // With no game the group is gNullStr. The background is then never added to a render group,
    // and the destructor skips removing it.
    return game != nullptr ? game->GetDefaultTitleScreenGroupName() : gNullStr;
}
}

NMenuButton::NMenuButton()
{
    // The mesh is built only when no button is alive, before the count goes up.
    if (BackgroundMeshRefCt == 0)
        BackgroundMeshTemplate = NMenuQuad::Build(NHUDMaterialFactory::BuildHUDMaterial<NMenuQuadMaterial>());
    Background = new NRenderableInst();
    Background->SetTemplate(BackgroundMeshTemplate);
    // This button supplies the instance's shader parameters through SetParam.
    Background->SetDeferredSPI(this);
    // The background stays hidden until the owning menu shows it.
    Background->visible = false;
    const NHashedString group = BackgroundGroup();
    if (group != gNullStr)
        NRenderer::GetInstance()->AddRenderableToRenderGroup(Background, group);
    ++BackgroundMeshRefCt;
}

NMenuButton::~NMenuButton()
{
    const NHashedString group = BackgroundGroup();
    // When no renderer exists at teardown, the removal is skipped.
    if (group != gNullStr && NRenderer::Instance != nullptr)
        NRenderer::Instance->RemoveRenderableFromRenderGroup(Background, group);
    delete Background;
    // The last button to go frees the mesh and clears the pointer, so the next button builds a
    // fresh one.
    if (--BackgroundMeshRefCt == 0)
    {
        NMenuQuad::Free(BackgroundMeshTemplate);
        BackgroundMeshTemplate = nullptr;
    }
}

void NMenuButton::Handle(const EMenuMessage& code, void* data)
{
    if (Owner != nullptr && code > MenuMsg_Mouse)
        Owner->Handle(code, data);
}

void NMenuButton::SetText(NString text)
{
    Text = text;
    UpdateInternal();
}

void NMenuButton::SetLocation(EPinLocation pin, float px, float py)
{
    Pin = pin;
    x = px;
    y = py;
    UpdateInternal();
}

void NMenuButton::SetFont(NFont* font)
{
    Font = font;
    UpdateInternal();
}

void NMenuButton::SetScale(float s)
{
    // A font without a glyph table has no line height to divide by.
    const float lineHeight = Font != nullptr ? static_cast<float>(Font->metrics.height) : 0.0f;
    // For example, s = 1 with a font line height of 28 gives Scale 2, so the text is 56 units
    // tall. The font must be set before this call.
    Scale = lineHeight > 0.0f ? s * LineUnits / lineHeight : s;
    UpdateInternal();
}

void NMenuButton::SetEditing(bool editing)
{
    Editing = editing;
    UpdateInternal();
}

void NMenuButton::UpdateInternal()
{
    // The size is measured first because the pinned corner depends on width and height.
    UpdateMeasure();
    const MenuCorner corner = PinnedCorner(Pin, x, y, width, height);
    left = corner.left;
    top = corner.top;
}

void NMenuButton::UpdateMeasure() { MeasureAtScale(width, height, Scale); }

void NMenuButton::MeasureAtScale(float& w, float& h, float s)
{
    // Without a font, w and h are left unchanged.
    if (Font != nullptr)
        Font->MeasureText(Text.c_str(), Text.GetLength(), w, h, s, s, 0.0f, 0.0f, Text.GetLength());
}

void NMenuButton::AdjustBounds(NVec2& min, NVec2& max)
{
    if (left < min.x)
        min.x = left;
    if (top < min.y)
        min.y = top;
    if (left + width > max.x)
        max.x = left + width;
    if (top + height > max.y)
        max.y = top + height;
}

bool NMenuButton::IsInRegion(NVec2 point) const
{
    return left <= point.x && point.x <= left + width && top <= point.y && point.y <= top + height;
}

void NMenuButton::Draw(NColor8 colour, NColor8 second, bool flag)
{
    if (Font != nullptr)
        Font->DrawShadowedText(Text.c_str(), Text.GetLength(), left, top, Scale, Scale, colour, second, flag, 0.0f, 0.0f,
                               2.0f, 2.0f);
}

NMat4 NMenuButton::BackgroundMatrix() const
{
    // The quad is 1.5 times the text size and is shifted a quarter up and left, so it extends a
    // quarter beyond each side. Text 200 x 40 at (100, 50) gets a 300 x 60 quad at (50, 40).
    return CreateScaleMatrix(NVec3(1.5f * width, 1.5f * height, 0.0f)) *
           CreateTranslationMatrix(NVec3(left - width / 4.0f, top - height / 4.0f, 0.0f));
}

bool NMenuButton::SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first)
{
    static const NHashedString WvpMat("wvpMat");
    static const NHashedString ElemTex("elemTex");
    static const NHashedString SelectionColor("SelectionColor");
    static const NHashedString QuadTexture("MENU_QUAD_TEXTURE");
    const NHashedString name = mapping->GetName();
    if (name == WvpMat)
    {
        mapping->SetMatrixValue(BackgroundMatrix());
        return true;
    }
    if (name == ElemTex)
    {
        mapping->SetStringValue(QuadTexture);
        return true;
    }
    if (name == SelectionColor)
    {
        // The tint follows the owner's state colour so the background changes with selection and
        // editing; without an owner it is white.
        const NColor8 c = Owner != nullptr ? Owner->GetDrawColorForButton(this) : NColor8(255, 255, 255, 255);
        mapping->SetVectorValue(NVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f));
        return true;
    }
    // Any other parameter name is answered by the base informant.
    return NShaderParamInformant::SetParam(mapping, pass, first);
}
