/*
 * Builds the brightness page: a calibration quad, a Back button at index 0 and one spinner,
 * starting from the game's brightness read at construction as both the current and the saved
 * value. Left and Right move the value by Step and hand it to the game at once through Apply.
 * Accepting on Back, or the cancel key, goes to the shared confirm flow, whose callbacks apply
 * either the clamped current value or the saved one and then close. The picture's visibility
 * follows the menu being opened or revealed, and covered or closing.
 */
#include "menus/NDefaultBrightnessMenu.h"

#include "app/NBaseGame.h"
#include "core/NText.h"
#include "menus/NCalibrationPicture.h"
#include "menus/NDefaultConfirmationMenu.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NStockMenuParts.h"
#include "render/NDefaultCalibrationMaterial.h"
#include "render/NMesh.h"

#include <algorithm>

namespace
{
constexpr const char* Section = "BrightnessMenu";

// Built once on first call and shared by the spinner's creation and the selection check in
// TrySpin_Brightness, which compares names.
const NHashedString& SpinnerName()
{
    static const NHashedString name("Spinner_Brightness");
    return name;
}
}

NDefaultBrightnessMenu::NDefaultBrightnessMenu()
{
    using namespace NStockMenuParts;
    NDefaultCalibrationMaterial* const material = new NDefaultCalibrationMaterial();
    CalibrationQuad = NCalibrationPicture::BuildQuad(material);

    // Added first, so Back is index 0, the index the Accept case tests.
    Add(*this, new NMenuButton(), MenuText(Section, "Back"), 512.0f, 672.0f, 1.0f, gNullStr);
    SuppressCancelClose = true;
    bChangesMade = false;
    // Without a game both values stay 0.
    if (const NBaseGame* const game = NBaseGame::GetInstance())
        CurrentBrightness = SavedBrightness = game->Brightness;
    AddSpinner(*this, SpinnerText(CurrentBrightness), 512.0f, 608.0f, SpinnerName());
    AddEncompassingUnderlay(NVec2(80.0f, 64.0f));

    // Without a picture its ratio is 0: the frame is the margin alone.
    NCalibrationPicture::AddFrame(*this, material->GetImageRatio());
}

NDefaultBrightnessMenu::~NDefaultBrightnessMenu() { NCalibrationPicture::DeleteQuad(CalibrationQuad); }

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
    // The 0.995 bounds let a value a hair short of an end after repeated float steps count as at
    // that end. For a stored 1.5, Right is refused and the value stays 1.5; Left gives clamp(1.45)
    // = 1.0. A zero delta is refused as well, though bChangesMade is already set.
    if ((delta < 0.0f && CurrentBrightness <= -0.995f) || (delta > 0.0f && CurrentBrightness >= 0.995f) ||
        delta == 0.0f)
        return;
    CurrentBrightness = std::clamp(CurrentBrightness + delta, -1.0f, 1.0f);
    button->SetText(SpinnerText(CurrentBrightness));
    // Applied on every step, so Cancel in the confirmation returns to this page with the new value
    // already on screen.
    Apply(CurrentBrightness);
}

void NDefaultBrightnessMenu::Apply(float brightness)
{
    if (NBaseGame* const game = NBaseGame::GetInstance())
    {
        game->Brightness = brightness;
        // The field is written before the callback runs; with no game nothing is written.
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
    // The close comes after the value is applied; when menu is not a brightness menu, nothing is
    // applied but the page still closes.
    NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back);
}

void NDefaultBrightnessMenu::OnRejectedChanges(NGameMenu* menu)
{
    if (const NDefaultBrightnessMenu* const brightness = dynamic_cast<NDefaultBrightnessMenu*>(menu))
        Apply(brightness->SavedBrightness);
    NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back);
}
