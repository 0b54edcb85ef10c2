#pragma once
// NDefaultJoysticksMenu: the engine's list of the joysticks and game
// controllers found, with None and Back. Choosing one opens it at once
// (a game controller turns the input handler's controller mode on, a plain
// joystick turns it off), stores its name in the "Controller" preference and
// closes the menu; None closes the open device, clears "Controller" and
// turns "UsePreferredController" off. The devices are enumerated again when
// the menu opens, so that one connected since is listed.

#include "menus/NGameMenu.h"

class NDefaultJoysticksMenu : public NGameMenu
{
public:
    static constexpr int32_t BackIndex = 0;

    NDefaultJoysticksMenu();
    ~NDefaultJoysticksMenu() override = default;

    void Handle(const EMenuMessage& code, void* data) override;

    // The number of devices listed: buttons 1 .. DeviceCount, then None.
    int32_t DeviceCount() const { return deviceCount; }

private:
    // Builds the buttons from the input handler's device list.
    void SetUpButtons();
    void Choose(int32_t entry);

    int32_t deviceCount = 0;
};
