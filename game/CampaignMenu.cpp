/*
 * Builds the campaign chooser once. The constructor lists every ".gam" file, reads each table for
 * its title and description text, and builds the first page. SetUpButtons rebuilds the whole
 * button list for the current page in the fixed index order the rest of the class relies on, and
 * AddCampaign appends one campaign button and refreshes the page label. Handle maps an accepted
 * button index to Back, a page turn or a campaign through CampaignOfButton, and on each update
 * draws the description of the selected campaign. campaignFiles, descriptions and titles stay
 * parallel by index.
 */
#include "game/CampaignMenu.h"

#include "app/NBaseGame.h"
#include "content/NINIFile.h"
#include "content/NStreamMgr.h"
#include "core/NText.h"
#include "core/NTextFormat.h"
#include "game/CampaignFile.h"
#include "game/ChoiceMenuParts.h"
#include "game/GrisumGame.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NStockMenuParts.h"

namespace
{
// The section in which the menu's own texts are looked up.
constexpr const char* Section = "CampaignMenu";

NString Entry(const NINIFile& file, const char* key)
{
    NString value;
    file.GetEntry(gNullStr, NHashedString(key), value);
    return value;
}

NFont* MenuFont()
{
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->GetDefaultMenuFont() : nullptr;
}
}

CampaignMenu::CampaignMenu()
{
    // The listing's order is the order of the pages and of the numbers shown before each title.
    NStreamMgr::GetInstance()->ListFiles(campaignFiles, "*.gam", false);
    // A translated text: its conversions are filled by FormatTranslated, which
    // takes the five values as texts, never by printf.
    const NString format =
        NString::ResolveEscapeChars(ChoiceMenuParts::MenuText("TitleMenu", "CampaignDesc"));
    for (const NString& path : campaignFiles)
    {
        NINIFile file;
        // The result is not checked: a table that fails to load is cleared, so that campaign still
        // gets a button, with empty title and description fields.
        CampaignFile::LoadCampaignTable(path.c_str(), file);
        const NString fullTitle = Entry(file, "FullTitle");
        const NString title = Entry(file, "Title");
        const NString author = Entry(file, "Author");
        const NString url = Entry(file, "URL");
        const NString description = Entry(file, "Description");
        descriptions.push(FormatTranslated(format.c_str(),
                                           {NTextArg::String(fullTitle.c_str()), NTextArg::String(title.c_str()),
                                            NTextArg::String(author.c_str()), NTextArg::String(url.c_str()),
                                            NTextArg::String(description.c_str())}));
        // Kept, so that turning a page reads no file again.
        titles.push(title);
    }
    SetUpButtons(true);
}

CampaignMenu::~CampaignMenu() = default;

int CampaignMenu::GetNumPages() const
{
    const int count = static_cast<int>(campaignFiles.count);
    // A ceiling division: 7 campaigns give 2 + 1 = 3 pages, 6 give 2, and none give 0.
    return count / PerPage + (count % PerPage > 0 ? 1 : 0);
}

int CampaignMenu::CampaignOfButton(int index) const
{
    // Indices below 5 are the controls, the page label and the heading, and no button exists at or
    // past the count.
    if (index < FirstCampaignButton || index >= static_cast<int>(Buttons.count))
        return -1;
    // On page 1 the button at index 6 is campaign 3 + 6 - 5 = 4; with only four campaigns (0 to 3)
    // the answer is -1.
    const int campaign = page * PerPage + index - FirstCampaignButton;
    return campaign < static_cast<int>(campaignFiles.count) ? campaign : -1;
}

void CampaignMenu::SetUpButtons(bool first)
{
    using NStockMenuParts::Place;
    using ChoiceMenuParts::MenuText;
    // Every button is removed and added again in the same order, so indices 0 to 4 keep their
    // meaning after each rebuild.
    ClearButtons();
    const bool onePage = campaignFiles.count <= PerPage;
    // With one page the page controls are still placed, which keeps the indices fixed, but they
    // are moved down by OffScreen and the two arrows become plain labels.
    const float d = onePage ? OffScreen : 0.0f;
    const auto pageControl = [onePage]() -> NMenuButton* {
        return onePage ? new NMenuLabel() : new NMenuButton();
    };
    Place(*this, new NMenuButton(), MenuText(Section, "Back"), Pin_BottomLeft, 48.0f, 720.0f, 0.6f);
    Place(*this, pageControl(), MenuText(Section, "PrevPage"), Pin_Left, 48.0f, 640.0f + d, 0.6f);
    Place(*this, pageControl(), MenuText(Section, "NextPage"), Pin_Right, 976.0f, 640.0f + d, 0.6f);
    Place(*this, new NMenuLabel(), NString("1 / 1"), Pin_Center, 512.0f, 640.0f + d, 0.6f);
    Place(*this, new NMenuLabel(), MenuText(Section, "Select"), Pin_Top, 512.0f, 32.0f, 1.2f);
    const int count = static_cast<int>(campaignFiles.count);
    // The smaller of the page's end and the campaign count: page 2 of 7 campaigns shows only
    // campaign index 6.
    const int end = page * PerPage + PerPage < count ? page * PerPage + PerPage : count;
    for (int i = page * PerPage; i < end; ++i)
        AddCampaign(i);
    // Only rebuilds after the constructor's first build set their button backgrounds visible.
    if (!first)
        SetButtonBackgroundVisibility(true);
}

void CampaignMenu::AddCampaign(int i)
{
    NFont* const font = MenuFont();
    // Numbers run from 1 across all pages, so the fourth campaign reads "4. Title" on page 2.
    const NString text(Text("%d. %s", i + 1, titles[i].c_str()));
    const float w = ChoiceMenuParts::MeasureWidth(font, text, ChoiceMenuParts::ChoiceScale);
    // The row follows from how many campaign buttons the page has so far: the first at 192, the
    // next at 192 + LineStep.
    const float y = 192.0f + static_cast<float>(Buttons.count - FirstCampaignButton) * ChoiceMenuParts::LineStep;
    NStockMenuParts::Place(*this, new NMenuButton(), text, Pin_Left, 48.0f, y, ChoiceMenuParts::FittedScale(w));
    // The label is rewritten after each campaign; with no campaigns it keeps its placeholder "1 /
    // 1" even though GetNumPages is 0.
    UpdatePageNumberLabel();
}

void CampaignMenu::UpdatePageNumberLabel()
{
    // Index 3 is the page label because SetUpButtons places it fourth.
    if (Buttons.count > 3 && Buttons[3] != nullptr)
        Buttons[3]->SetText(NString(Text("%d / %d", page + 1, GetNumPages())));
}

void CampaignMenu::TurnPage(int step)
{
    const int pages = GetNumPages();
    // With no campaigns there are no pages, and the modulo below would divide by zero, so the page
    // stays as it is.
    if (pages < 1)
        return;
    // Adding pages before the modulo keeps a step back from the first page positive: page 0 of 3
    // goes to (0 - 1 + 3) % 3 = 2.
    page = (page + step + pages) % pages;
    SetUpButtons(false);
}

void CampaignMenu::Handle(const EMenuMessage& code, void* data)
{
    // The base menu handles the message first, and the switch then reads Selection as it stands
    // after that.
    NGameMenu::Handle(code, data);
    switch (code)
    {
    case MenuMsg_Accept:
        // Indices 3 and 4 are labels; they reach CampaignOfButton, which answers -1, so accepting
        // them does nothing.
        if (Selection == 0)
            NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back);
        else if (Selection == 1)
            TurnPage(-1);
        else if (Selection == 2)
            TurnPage(1);
        else if (const int campaign = CampaignOfButton(Selection); campaign >= 0)
        {
            // Without a game instance the choice is dropped.
            if (GrisumGame* const game = GrisumGame::GetInstance())
                game->OnSelectedCampaign(campaignFiles[campaign], false);
        }
        break;
    // Opening puts the selection on the first campaign button, even when the page has none.
    case MenuMsg_Opened: Selection = FirstCampaignButton; break;
    // A reveal rebuilds the current page's buttons, with their backgrounds shown.
    case MenuMsg_Revealed: SetUpButtons(false); break;
    case MenuMsg_Update:
        // The description is drawn on every update, and only while a campaign button is selected.
        if (const int campaign = CampaignOfButton(Selection); campaign >= 0)
            ChoiceMenuParts::DrawDescription(descriptions[campaign], 368.0f);
        break;
    default: break;
    }
}
