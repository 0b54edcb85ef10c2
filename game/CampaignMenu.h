#pragma once
// CampaignMenu: the campaign files (".gam") of every content source, three
// to a page, each a button "N. Title"; the page controls wrap round from the
// first page to the last and back, and sit far below the screen when one
// page holds every campaign. The selected campaign's description (its full
// title, title, author, address and description filled into the translated
// "CampaignDesc" text) is drawn below the list. Choosing a campaign hands
// its path to the game, which goes on to the difficulty menu.
//
// Buttons by index: 0 Back, 1 previous page, 2 next page, 3 the page label
// "page / pages", 4 the heading, 5 to 7 the campaigns of the page. The files
// are read once, when the menu is built.

#include "core/NString.h"
#include "core/NUtilVector.h"
#include "menus/NGameMenu.h"

class CampaignMenu : public NGameMenu
{
public:
    static constexpr int PerPage = 3;
    static constexpr int FirstCampaignButton = 5;
    // Where the page controls go when there is only one page.
    static constexpr float OffScreen = 10000.0f;

    CampaignMenu();
    ~CampaignMenu() override;

    void Handle(const EMenuMessage& code, void* data) override;

    int GetNumPages() const;
    int GetPage() const { return page; }
    // The campaign the button at that index stands for on this page, or -1.
    int CampaignOfButton(int index) const;

    // Paths as the content sources list them, and for each its description
    // and its title, in the same order.
    NUtilVector<NString> campaignFiles;
    NUtilVector<NString> descriptions;
    NUtilVector<NString> titles;

private:
    void SetUpButtons(bool first);
    void AddCampaign(int i);
    void UpdatePageNumberLabel();
    // The page shown after a step of -1 or +1, wrapping round.
    void TurnPage(int step);

    int page = 0;
};
