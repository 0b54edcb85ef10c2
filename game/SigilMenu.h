#pragma once
// SigilMenu: what the pause key shows in a room that names a sigil picture.
// The picture (SigilMaterial) is drawn full-screen above the paused game in
// a framing underlay, and shows only while this menu is on top. Accept or
// cancel closes every menu and opens the ordinary pause menu in its place,
// without fading the backdrop in again or sliding. After the end sigil (the
// end flag) the player is also put at once at (36, 104) in room (-1, -4).

#include "core/NString.h"
#include "menus/NGameMenu.h"

class NMesh;
class SigilMaterial;

class SigilMenu : public NGameMenu
{
public:
    // Where the end sigil sends the player.
    static constexpr int EndRoomX = -1;
    static constexpr int EndRoomY = -4;
    static constexpr float EndX = 36.0f;
    static constexpr float EndY = 104.0f;

    SigilMenu(const NString& name, bool endFlag);
    ~SigilMenu() override;

    void Handle(const EMenuMessage& code, void* data) override;

    NMesh* GetQuad() const { return quad; }
    SigilMaterial* GetMaterial() const { return material; }
    bool IsEnd() const { return endFlag; }

private:
    // Replaces every menu by the pause menu, and moves the player after the
    // end sigil.
    void Leave();

    NMesh* quad = nullptr;
    // The quad's material, owned by the quad.
    SigilMaterial* material = nullptr;
    bool endFlag = false;
};
