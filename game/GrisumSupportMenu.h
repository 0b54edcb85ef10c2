#pragma once
// GrisumSupportMenu: the page for supporting the game's makers. A long text
// types itself out and scrolls upward on the left; in the lower right the
// picture carousel (CarouselMaterial) swings its pictures in and out, shown
// exactly while this page is the top menu; a column of link buttons offers
// web pages, each opened only after the player accepts its address in a
// confirmation.
//
// The carousel quad is registered in the title-screen group (the picture)
// and in "CarouselWedgeGroup" (the light wedge) and leaves both before it is
// deleted, however the page closes.

#include "core/NHashedString.h"
#include "core/NString.h"
#include "game/TypedFont.h"
#include "menus/NGameMenu.h"

class NMesh;

class GrisumSupportMenu : public NGameMenu
{
public:
    static constexpr float TextTop = 288.0f;
    static constexpr float TypingDelay = 0.5f;
    // Typing and scrolling run half again as fast as on the about page.
    static constexpr float TextRate = 1.5f;
    static constexpr float ScrollSpeed = 7.0f;

    // The pages behind the link buttons.
    static constexpr const char* OtherGameAddress = "https://games.example.org/brasket";
    static constexpr const char* ToolAddress = "https://olmira.example.org/";
    static constexpr const char* MonthlyAddress = "https://patrons.example.org/grisum";
    static constexpr const char* NewsAddress = "https://social.example.org/@grisum";
    // The donation form: the item name goes, percent-encoded, into its one
    // "%s"; the confirmation shows the short form.
    static constexpr const char* DonationTemplate =
        "https://pay.example.org/donate?to=team%40grisum.example.org&currency=EUR&item=%s";
    static constexpr const char* DonationShown = "https://pay.example.org/donate?...";
    static constexpr const char* ItemName = "Grisum tip jar & thanks #1";

    // The support text (our own prose).
    static const char* const SupportProse;

    GrisumSupportMenu();
    ~GrisumSupportMenu() override;

    void Handle(const EMenuMessage& code, void* data) override;

    // Remembers the address and asks, showing the second text, whether to
    // open it.
    void LaunchURL(const NString& address, const NString& shown);
    // The confirmation's accept: opens the support menu's remembered address.
    static void OnConfirmedURL(NGameMenu* menu);

    // The donation address with the item name percent-encoded in it.
    static NString DonationAddress();
    // The question: escapes resolved, then every "%s" replaced, as text, by
    // the shown address.
    static NString ConfirmationText(const NString& question, const NString& shown);

    NMesh* GetCarouselQuad() const { return CarouselQuad; }

    float SupportScrollY = TextTop;
    TypedFont SupportText;
    NString PendingURL;

private:
    void ShowCarousel(bool visible);
    void UpdateAndDraw();

    NMesh* CarouselQuad = nullptr;
    // The title-screen group the quad was added to.
    NHashedString PictureGroup;
};
