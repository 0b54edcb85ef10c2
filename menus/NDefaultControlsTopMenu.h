#pragma once
// NDefaultControlsTopMenu: the engine's controls entry menu: Bindings (the
// bindings screen), Mouse, Joysticks and Back. It renews the input devices
// when it opens, so that pads connected since are found.

#include "menus/NGameMenu.h"

class NDefaultControlsTopMenu : public NGameMenu
{
public:
    static constexpr int32_t BindingsIndex = 0;
    static constexpr int32_t MouseIndex = 1;
    static constexpr int32_t JoysticksIndex = 2;
    static constexpr int32_t BackIndex = 3;

    NDefaultControlsTopMenu();
    ~NDefaultControlsTopMenu() override = default;

    void Handle(const EMenuMessage& code, void* data) override;
};
