#include "menus/NDefaultBrightnessMenu.h"

#include "app/NBaseGame.h"
#include "core/NText.h"
#include "menus/NDefaultConfirmationMenu.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NMenuUnderlay.h"
#include "menus/NStockMenuParts.h"
#include "render/NDefaultCalibrationMaterial.h"
#include "render/NMesh.h"
#include "render/NRenderer.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr const char* Section = "BrightnessMenu";

const NHashedString& SpinnerName()
{
    static const NHashedString name("Spinner_Brightness");
    return name;
}

NHashedString PictureGroup()
{
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->GetDefaultTitleScreenGroupName() : gNullStr;
}

// The picture's quad spans clip space; its material places it.
const float Positions[4][3] = {{-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
const float TexCoords[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
const uint16_t Indices[6] = {0, 2, 1, 1, 2, 3};
}

NDefaultBrightnessMenu::NDefaultBrightnessMenu()
{
    using namespace NStockMenuParts;
    CalibrationQuad = new NMesh();
    const NVertStr streams[2] = {
        NVertStr{Positions, sizeof Positions[0], StreamUsage_Position, false},
        NVertStr{TexCoords, sizeof TexCoords[0], StreamUsage_TexCoord0, false},
    };
    CalibrationQuad->BuildStaticBuffers(streams, 4, Indices, 6);
    NDefaultCalibrationMaterial* const material = new NDefaultCalibrationMaterial();
    CalibrationQuad->material = material;
    CalibrationQuad->visible = false;
    const NHashedString group = PictureGroup();
    if (group != gNullStr)
        NRenderer::GetInstance()->AddRenderableToRenderGroup(CalibrationQuad, group);

    Add(*this, new NMenuButton(), MenuText(Section, "Back"), 512.0f, 672.0f, 1.0f, gNullStr);
    SuppressCancelClose = true;
    bChangesMade = false;
    if (const NBaseGame* const game = NBaseGame::GetInstance())
        CurrentBrightness = SavedBrightness = game->Brightness;
    AddSpinner(*this, SpinnerText(CurrentBrightness), 512.0f, 608.0f, SpinnerName());
    AddEncompassingUnderlay(NVec2(80.0f, 64.0f));

    // The frame around the picture. Without a picture its ratio is 0: the
    // frame is the margin alone.
    NCore& core = NCore::Current();
    const float scale = core.GetDefaultCalibrationScale();
    const float offset = core.GetDefaultCalibrationOffset();
    const float ratio = material->GetImageRatio();
    NMenuUnderlay* const frame = new NMenuUnderlay();
    frame->SetLocation(Pin_Center, 512.0f, 384.0f - offset * 384.0f);
    frame->SetDimensions(scale * 768.0f * ratio + 160.0f, scale * 768.0f + 128.0f);
    AddUnderlay(frame);
}

NDefaultBrightnessMenu::~NDefaultBrightnessMenu()
{
    const NHashedString group = PictureGroup();
    if (group != gNullStr && NRenderer::Instance != nullptr)
        NRenderer::Instance->RemoveRenderableFromRenderGroup(CalibrationQuad, group);
    delete CalibrationQuad->material;
    CalibrationQuad->material = nullptr;
    CalibrationQuad->DeleteBuffers();
    delete CalibrationQuad;
    CalibrationQuad = nullptr;
}

NString NDefaultBrightnessMenu::SpinnerText(float brightness)
{
    return NString(Text("< %s: %+4.2f >", NStockMenuParts::MenuText(Section, "Brightness").c_str(),
                        static_cast<double>(brightness)));
}

void NDefaultBrightnessMenu::ShowPicture(bool visible) { CalibrationQuad->visible = visible; }

void NDefaultBrightnessMenu::Handle(const EMenuMessage& code, void* data)
{
    NGameMenu::Handle(code, data);
    switch (code)
    {
    case MenuMsg_Left: TrySpin_Brightness(-Step); break;
    case MenuMsg_Right: TrySpin_Brightness(Step); break;
    case MenuMsg_Accept:
        if (Selection == 0)
            TryConfirmChanges();
        break;
    case MenuMsg_Cancel: TryConfirmChanges(); break;
    case MenuMsg_Opened:
    case MenuMsg_Revealed: ShowPicture(true); break;
    case MenuMsg_Closing:
    case MenuMsg_Covered: ShowPicture(false); break;
    default: break;
    }
}

void NDefaultBrightnessMenu::TrySpin_Brightness(float delta)
{
    // A refused step still counts: the player tried to change something.
    bChangesMade = true;
    NMenuButton* const button = NStockMenuParts::Selected(*this);
    if (button == nullptr || button->Name != SpinnerName())
        return;
    if ((delta < 0.0f && CurrentBrightness <= -0.995f) || (delta > 0.0f && CurrentBrightness >= 0.995f) ||
        delta == 0.0f)
        return;
    CurrentBrightness = std::clamp(CurrentBrightness + delta, -1.0f, 1.0f);
    button->SetText(SpinnerText(CurrentBrightness));
    Apply(CurrentBrightness);
}

void NDefaultBrightnessMenu::Apply(float brightness)
{
    if (NBaseGame* const game = NBaseGame::GetInstance())
    {
        game->Brightness = brightness;
        NBaseGame::ConfigCallback_Brightness();
    }
}

void NDefaultBrightnessMenu::TryConfirmChanges()
{
    NDefaultConfirmationMenu::TryConfirmChanges(this, bChangesMade, Section, &OnAcceptedChanges, &OnRejectedChanges);
}

void NDefaultBrightnessMenu::OnAcceptedChanges(NGameMenu* menu)
{
    // Only refused steps leave a stored value out of range; it is not kept.
    if (const NDefaultBrightnessMenu* const brightness = dynamic_cast<NDefaultBrightnessMenu*>(menu))
        Apply(std::clamp(brightness->CurrentBrightness, -1.0f, 1.0f));
    NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back);
}

void NDefaultBrightnessMenu::OnRejectedChanges(NGameMenu* menu)
{
    if (const NDefaultBrightnessMenu* const brightness = dynamic_cast<NDefaultBrightnessMenu*>(menu))
        Apply(brightness->SavedBrightness);
    NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back);
}
