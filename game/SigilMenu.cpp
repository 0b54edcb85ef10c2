/*
 * Shows a sigil picture as a menu with no buttons over the paused game. Menu messages switch the
 * picture's quad on and off, and accept or cancel hands control back to the pause menu, first
 * moving the player when this was the end sigil.
 */
#include "game/SigilMenu.h"

#include "collision/NSpatialComponent.h"
#include "game/GrisumGame.h"
#include "game/Player.h"
#include "game/SigilMaterial.h"
#include "menus/NCalibrationPicture.h"
#include "menus/NMenuMgr.h"
#include "render/NMesh.h"

SigilMenu::SigilMenu(const NString& name, bool end) : endFlag(end)
{
    material = new SigilMaterial(name);
    quad = NCalibrationPicture::BuildQuad(material);
    // The menu has no buttons: this underlay encloses nothing and shows
    // nothing; the frame below is what surrounds the picture.
    AddEncompassingUnderlay(NVec2(80.0f, 64.0f));
    NCalibrationPicture::AddFrame(*this, material->GetImageRatio());
}

SigilMenu::~SigilMenu()
{
    material = nullptr;
    NCalibrationPicture::DeleteQuad(quad);
}

void SigilMenu::Handle(const EMenuMessage& code, void* data)
{
    // The base menu handles every message first; this menu only adds the picture's visibility and
    // leaving.
    NGameMenu::Handle(code, data);
    switch (code)
    {
    case MenuMsg_Opened:
    case MenuMsg_Revealed: quad->visible = true; break;
    case MenuMsg_Closing:
    case MenuMsg_Covered: quad->visible = false; break;
    case MenuMsg_Accept:
    case MenuMsg_Cancel: Leave(); break;
    default: break;
    }
}

void SigilMenu::Leave()
{
    NMenuMgr* const menus = NMenuMgr::GetInstance();
    menus->CloseAll(MenuNav_Back);
    GrisumGame* const game = GrisumGame::GetInstance();
    // Without a game every menu is still closed, but no pause menu opens and nobody is moved.
    if (game == nullptr)
        return;
    menus->OpenMenu(game->GetPauseMenu(), MenuNav_Forward);
    menus->FakeContinuity(true, true);
    Player* const player = game->player;
    // Only the end sigil moves the player, and only when the game has a player with a spatial
    // component.
    if (!endFlag || player == nullptr || player->spatial == nullptr)
        return;
    NSpatialComponent& spatial = *player->spatial;
    spatial.current.position.x = EndX;
    spatial.current.position.y = EndY;
    spatial.Init();
    player->TransitionRooms(POINT{EndRoomX, EndRoomY});
}
