#pragma once
// GrisumAboutMenu: the game's about page. A text about the game types itself
// out from half a second after opening and scrolls slowly upward for as long
// as the page is shown; below it Back and two link buttons, which hand their
// web page to the desktop's opener at once.

#include "game/TypedFont.h"
#include "menus/NGameMenu.h"

class NFont;

class GrisumAboutMenu : public NGameMenu
{
public:
    static constexpr float TextTop = 384.0f;
    // Units per second the text moves up.
    static constexpr float ScrollSpeed = 7.0f;
    static constexpr float TypingDelay = 0.5f;

    // The pages behind the two link buttons.
    static constexpr const char* SiteAddress = "https://grisum.example.org/";
    static constexpr const char* NewsAddress = "https://social.example.org/@grisum";

    // The about text (our own prose).
    static const char* const AboutProse;

    GrisumAboutMenu();
    ~GrisumAboutMenu() override;

    void Handle(const EMenuMessage& code, void* data) override;

    // The y of the text's top.
    float AboutScrollY = TextTop;
    TypedFont AboutText;

private:
    void UpdateAndDraw();
};
