/*
 * Builds the support page: a carousel quad placed in two render groups, a typed text that scrolls
 * upward, and a column of link buttons made from one table. Handle routes menu messages. Accepting
 * a button either goes back or calls LaunchURL, which stores the address and opens a confirmation.
 * Only that confirmation's accept callback, OnConfirmedURL, hands the stored address to the game.
 * Opened and Revealed show the quad, Closing and Covered hide it, and each Update advances and
 * draws the text.
 */
#include "game/GrisumSupportMenu.h"

#include "app/NBaseGame.h"
#include "app/NURLEncoder.h"
#include "game/CarouselMaterial.h"
#include "game/GrisumGame.h"
#include "game/GrisumRenderNames.h"
#include "game/TypedMenuText.h"
#include "menus/NDefaultConfirmationMenu.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NStockMenuParts.h"
#include "render/NMesh.h"
#include "render/NRenderer.h"

NGameMenu* GrisumGame::GetSupportMenu() { return new GrisumSupportMenu(); }

namespace
{
constexpr const char* Section = "SupportMenu";
constexpr const char* File = "GrisumMenus";

// The quad spans clip space; the material places and swings it.
const float Positions[4][3] = {{-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
const float TexCoords[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
const uint16_t Indices[6] = {0, 2, 1, 1, 2, 3};

// The two groups the quad is drawn by: the picture and the light wedge.
NHashedString TitleScreenGroup()
{
    // Without a game this returns gNullStr. The constructor then skips the picture group, and the
    // destructor compares against the same stored value.
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->GetDefaultTitleScreenGroupName() : gNullStr;
}
const NHashedString& WedgeGroup()
{
    // Built once on first use and shared by the add in the constructor and the remove in the
    // destructor.
    static const NHashedString name(GrisumRenderNames::CarouselWedgeGroup);
    return name;
}

// One link button: its hashed name, its string key in the menu file, its height, and the address
// it opens.
struct Link
{
    const char* button;
    const char* key;
    float rows;          // above 720, in lines
    const char* address; // the page, shown as it is; null for the donation form
};
// In the order added; on screen they read Donate, the other game, the
// monthly page, the tool, the news feed.
constexpr Link Links[] = {
    {"BrasButton", "Brasket", 3.8f, GrisumSupportMenu::OtherGameAddress},
    {"OlmButton", "Olmira", 2.6f, GrisumSupportMenu::ToolAddress},
    {"PatreonButton", "Patreon", 3.2f, GrisumSupportMenu::MonthlyAddress},
    {"DonateButton", "PayPal", 4.4f, nullptr},
    {"TweetButton", "Twitter", 2.0f, GrisumSupportMenu::NewsAddress},
};
// Five entries; ButtonName below lists exactly that many initializers, so adding a link means
// adding one there as well.
constexpr int LinkCount = sizeof Links / sizeof Links[0];

// The index must lie in 0 .. LinkCount - 1. The hashed names are built once, in table order, so
// index i names Links[i].
const NHashedString& ButtonName(int index)
{
    static const NHashedString names[LinkCount] = {NHashedString(Links[0].button), NHashedString(Links[1].button),
                                                   NHashedString(Links[2].button), NHashedString(Links[3].button),
                                                   NHashedString(Links[4].button)};
    return names[index];
}

// The link of that button name, or null (Back).
const Link* FindLink(NHashedString button)
{
    // A linear search over five names. Any name not in the table, the Back button among them,
    // gives null.
    for (int i = 0; i < LinkCount; ++i)
        if (button == ButtonName(i))
            return &Links[i];
    return nullptr;
}
} // namespace

// The text typed out on the left of the page, defined once for the class.
const char* const GrisumSupportMenu::SupportProse =
    "Grisum is made by a very small team in its spare evenings.\n"
    "\n"
    "There is no publisher behind it and no advertising inside it. The game is complete as it is: "
    "nothing is locked, nothing is for sale inside it, and nothing ever will be. If you have enjoyed "
    "the grey cat's journey and would like to see more games like it, there are a few ways to help.\n"
    "\n"
    "The simplest is to tell a friend. A game this small lives from people passing it on, and every "
    "new player who reaches the last room makes our week.\n"
    "\n"
    "If you would like to give something back, the links below lead to a one-off donation form and to "
    "a page for monthly support. Every contribution, however small, pays for the evenings that go into "
    "the next campaign: new rooms, new hazards, and more songs for the little speaker.\n"
    "\n"
    "You will also find our other game, the level tool we built Grisum's rooms with, and our news feed, "
    "where we post pictures of whatever we are working on. Each link asks before it opens your browser, "
    "so nothing leaves the game without your say.\n"
    "\n"
    "The pictures on the right were painted for the campaigns still to come. Each one is a place the "
    "grey cat has not visited yet: a harbour at dusk, a city that never switches its lights off, a "
    "forest where the trees hum. Whether and when they become rooms depends a good deal on you. "
    "Each visit to this page starts the pictures again from the first, and each stays about half a "
    "minute before the next swings in.\n"
    "\n"
    "What does support pay for? Mostly time. Every room is drawn by hand, tile by tile, and played "
    "through dozens of times before it feels fair. Every tune is written out note by note for a speaker "
    "that can only sing one tone at once. Every bug you never meet is one somebody chased through an "
    "evening. A little help means a few more of those evenings go to the game instead of elsewhere.\n"
    "\n"
    "We keep the game free of anything that watches you. It sends nothing anywhere, asks for no "
    "account and works without a network. The links on this page are the only way out of it, and "
    "each of them asks first and then hands the address to your own browser, where you can see exactly "
    "where it leads before you decide anything.\n"
    "\n"
    "If money is tight, please do not give any. Playing, finishing a campaign, building a room of your "
    "own or telling us what you liked and what you did not is worth more to us than you might think. "
    "Reports of rooms that are too hard, jumps that feel unfair or words that are misspelt all help to "
    "make the next version better.\n"
    "\n"
    "A word about the links themselves. The donation form belongs to an outside payment service; we "
    "never see your card or your account, only that a gift arrived and the name of the item you chose, "
    "which is simply the name of this game. The monthly page lets you stop at any time with one click. "
    "Our other game and our level tool are free to try, and the news feed is where we show work in "
    "progress, ask for opinions and announce new campaigns before anyone else hears of them.\n"
    "\n"
    "Supporters are not thanked with anything inside the game, because we do not want the game to be "
    "different for anybody. Instead, the credits of every new campaign list the people who helped pay "
    "for it, unless they would rather stay unnamed.\n"
    "\n"
    "If you make a campaign of your own, we would love to see it. Campaigns are plain files, and "
    "everything the game needs to read them is described in the folder that came with it.\n"
    "\n"
    "Thank you for playing, and for reading this far.";

GrisumSupportMenu::GrisumSupportMenu()
{
    // The menu owns this mesh and the material made for it; the destructor frees both.
    CarouselQuad = new NMesh();
    const NVertStr streams[2] = {
        NVertStr{Positions, sizeof Positions[0], StreamUsage_Position, false},
        NVertStr{TexCoords, sizeof TexCoords[0], StreamUsage_TexCoord0, false},
    };
    CarouselQuad->BuildStaticBuffers(streams, 4, Indices, 6);
    CarouselQuad->material = new CarouselMaterial();
    // Hidden from the start; the Opened and Revealed messages make it visible.
    CarouselQuad->visible = false;
    PictureGroup = TitleScreenGroup();
    if (NRenderer* const renderer = NRenderer::GetInstance())
    {
        if (PictureGroup != gNullStr)
            renderer->AddRenderableToRenderGroup(CarouselQuad, PictureGroup);
        renderer->AddRenderableToRenderGroup(CarouselQuad, WedgeGroup());
    }

    // The typing delay is handed to Init, as the title lines do with their delays.
    SupportText.Init(SupportProse, TypingDelay);
    using NStockMenuParts::MenuText;
    using NStockMenuParts::Place;
    // Heights are measured in button lines down from 720. Back sits one line down, the Links label
    // five lines down, and each link `rows` lines down, at a deeper indent.
    const float L = TypedMenuText::ButtonLine;
    Place(*this, new NMenuButton(), MenuText("AboutMenu", "Back"), Pin_TopLeft, 48.0f, 720.0f - L, 1.0f);
    Place(*this, new NMenuLabel(), MenuText(Section, "Links", File), Pin_TopLeft, 48.0f, 720.0f - 5.0f * L, 0.75f);
    for (int i = 0; i < LinkCount; ++i)
    {
        Place(*this, new NMenuButton(), MenuText(Section, Links[i].key, File), Pin_TopLeft, 64.0f,
              720.0f - Links[i].rows * L, 0.75f)
            ->Name = ButtonName(i);
    }
    // The scroll restarts from the top on every construction.
    SupportScrollY = TextTop;
}

GrisumSupportMenu::~GrisumSupportMenu()
{
    // Out of both groups first: a group must never draw a deleted quad, and
    // the menu may go in the middle of a fade, while the quad still shows,
    // or at shutdown, after the game object.
    if (NRenderer* const renderer = NRenderer::Instance)
    {
        if (PictureGroup != gNullStr)
            renderer->RemoveRenderableFromRenderGroup(CarouselQuad, PictureGroup);
        renderer->RemoveRenderableFromRenderGroup(CarouselQuad, WedgeGroup());
    }
    // The material goes first and its pointer is cleared before the buffers and the mesh itself
    // are freed.
    delete CarouselQuad->material;
    CarouselQuad->material = nullptr;
    CarouselQuad->DeleteBuffers();
    delete CarouselQuad;
    CarouselQuad = nullptr;
    // Released here to pair with the Init in the constructor.
    SupportText.Deinit();
}

NString GrisumSupportMenu::DonationAddress()
{
    // The item name is percent-encoded before it goes into the template, so characters such as its
    // '&', '#' and spaces reach the form as data rather than splitting the query.
    return NString(DonationTemplate).Replace(NString("%s"), NURLEncoder::Encoded(NString(ItemName)));
}

NString GrisumSupportMenu::ConfirmationText(const NString& question, const NString& shown)
{
    // The question comes from a string file a player may edit: its "%s" is
    // replaced as text, never handed to a formatter.
    return NString::ResolveEscapeChars(question).Replace(NString("%s"), shown);
}

void GrisumSupportMenu::Handle(const EMenuMessage& code, void* data)
{
    // The base class handles every message before this page acts on it.
    NGameMenu::Handle(code, data);
    switch (code)
    {
    case MenuMsg_Accept:
    {
        const Link* const link = FindLink(NStockMenuParts::SelectedName(*this));
        // Back carries no link, so accepting it closes the page.
        if (link == nullptr)
            NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back);
        else if (link->address != nullptr)
            LaunchURL(NString(link->address), NString(link->address));
        else
            LaunchURL(DonationAddress(), NString(DonationShown));
        break;
    }
    case MenuMsg_Opened:
    // The carousel is shown only while this page is the top menu; the paired messages below hide
    // it again.
    case MenuMsg_Revealed: ShowCarousel(true); break;
    case MenuMsg_Closing:
    case MenuMsg_Covered: ShowCarousel(false); break;
    case MenuMsg_Update: UpdateAndDraw(); break;
    default: break;
    }
}

void GrisumSupportMenu::LaunchURL(const NString& address, const NString& shown)
{
    // The address is kept before asking, because the accept callback reads it later, after this
    // call has returned.
    PendingURL = address;
    NBaseGame* const game = NBaseGame::GetInstance();
    NGameMenu* const asked = game != nullptr ? game->GetConfirmationMenu(false) : nullptr;
    // Without a confirmation menu nothing opens, and the stored address waits for a later request.
    if (asked == nullptr)
        return;
    // Only a default confirmation menu gets the question text, this page as its user and the
    // callback. Any other kind is opened as it is, with no callback that would open the address.
    if (auto* const question = dynamic_cast<NDefaultConfirmationMenu*>(asked))
    {
        question->SetConfirmationText(ConfirmationText(NStockMenuParts::MenuText(Section, "ConfirmURL", File), shown));
        question->UserMenu = this;
        question->AcceptCallback = &OnConfirmedURL;
    }
    NMenuMgr::GetInstance()->OpenMenu(asked, MenuNav_Forward);
}

void GrisumSupportMenu::OnConfirmedURL(NGameMenu* menu)
{
    // Opens only when the menu handed in is a support page and a game exists.
    const auto* const support = dynamic_cast<GrisumSupportMenu*>(menu);
    NBaseGame* const game = NBaseGame::GetInstance();
    if (support != nullptr && game != nullptr)
        game->OpenURL(support->PendingURL);
}

void GrisumSupportMenu::ShowCarousel(bool visible) { CarouselQuad->visible = visible; }

void GrisumSupportMenu::UpdateAndDraw()
{
    NBaseGame* const game = NBaseGame::GetInstance();
    // Typing and scrolling share one step. With no game the step is 0 and the page stands still.
    // For example, at 60 frames a second the step is 1.5 / 60 = 0.025, and the text moves up 0.175
    // units each frame.
    const float step = TextRate * (game != nullptr ? game->engineDelta : 0.0f);
    SupportText.Update(step);
    TypedMenuText::Draw(game != nullptr ? game->GetDefaultMenuFont() : nullptr, SupportText, SupportScrollY);
    // The text is drawn before the scroll moves, so each frame draws at the position the previous
    // frame left.
    SupportScrollY -= ScrollSpeed * step;
}
