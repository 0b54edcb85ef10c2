#pragma once
// NMenuButton: one entry of a menu, a line of text drawn with a bitmap font
// at a pinned position in menu space, over a background quad that fades and
// slides with the menu and is tinted by the button's state colour. Text,
// location, font and scale are set in that order (the scale needs the font).
// All buttons share one quad mesh, built with the first and freed with the
// last.

#include "core/NColor.h"
#include "core/NHashedString.h"
#include "core/NMat4.h"
#include "core/NString.h"
#include "core/NVecMath.h"
#include "menus/NMenuTypes.h"
#include "render/NShaderParamInformant.h"

class NFont;
class NMesh;
class NRenderableInst;

class NMenuButton : public NMenuInputHandler, public NShaderParamInformant
{
public:
    // The text of a scale of 1 is this many menu units tall.
    static constexpr float LineUnits = 56.0f;

    NMenuButton();
    ~NMenuButton() override;

    // Codes above 11 go to the owner; input codes stop here.
    void Handle(const EMenuMessage& code, void* data) override;
    virtual void SetText(NString text);
    virtual void AdjustBounds(NVec2& min, NVec2& max);
    virtual bool Selectable() { return SelectableFlag; }
    virtual bool Editable() { return false; }
    virtual void Draw(NColor8 colour, NColor8 second, bool flag);
    virtual void SetEditing(bool editing);
    virtual void UpdateInternal();
    virtual void UpdateMeasure();
    virtual void MeasureAtScale(float& w, float& h, float s);
    // "wvpMat", "elemTex" and "SelectionColor" of the background quad.
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override;

    void SetLocation(EPinLocation pin, float px, float py);
    void SetFont(NFont* font);
    // s x 56 units over the font's line height; without a font or with a
    // font of no height the scale is s itself.
    void SetScale(float s);
    bool MouseOver(NVec2 point) const { return IsInRegion(point); }
    bool IsInRegion(NVec2 point) const;

    // The quad's matrix: the text rectangle grown by a quarter on each side.
    NMat4 BackgroundMatrix() const;
    NRenderableInst* GetBackground() const { return Background; }
    // The shared quad while any button lives, else null.
    static NMesh* SharedMesh() { return BackgroundMeshTemplate; }

    int32_t Kind = 0;
    int32_t LinkUp = -1, LinkDown = -1, LinkLeft = -1, LinkRight = -1, LinkNext = -1;
    bool SelectableFlag = true;
    NString Text;
    float x = 0.0f, y = 0.0f;
    float left = 0.0f, top = 0.0f;
    float width = 0.0f, height = 0.0f;
    EPinLocation Pin = Pin_Center;
    NFont* Font = nullptr;
    float Scale = 1.0f;
    NHashedString Name;
    bool Editing = false;

private:
    NRenderableInst* Background = nullptr;
    static NMesh* BackgroundMeshTemplate;
    static int32_t BackgroundMeshRefCt;
};

// A caption: never selected nor edited.
class NMenuLabel : public NMenuButton
{
public:
    bool Selectable() override { return false; }
    bool Editable() override { return false; }
};
