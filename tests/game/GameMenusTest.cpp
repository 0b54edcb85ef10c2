// The game's audio, about and support pages driven through the menu manager
// without a window: what each shows, when each asks, what it stores, which
// addresses reach the desktop opener (a recording one) and when, and where
// the support page's carousel quad is registered and shown.

#include "GameMenuFixture.h"

#include "audio/NSoundGroup.h"
#include "game/GrisumAboutMenu.h"
#include "game/GrisumAudioMenu.h"
#include "game/GrisumSupportMenu.h"
#include "render/NMesh.h"

#include <algorithm>
#include <vector>

namespace
{
// ---- Audio ---------------------------------------------------------------------------------

std::string VolumeText(int percent) { return "< Volume: " + std::to_string(percent) + "% >"; }

enum Answer
{
    NotAsked = -1,
    Yes = 0,
    No = 1,
    CancelChoice = 2,
};

TEST_F(GameMenuTest, AudioShowsStepsAsksOnLeavingAndAppliesOnlyTheMasterVolume)
{
    // Both groups get their own volume for every row, 0.25 for effects and 0.75 for music, so the
    // checks further down can show that only the master volume moves.
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    NSoundGroup* const sfx = audio->CreateSoundGroup(game->GetAudioGroupSFX());
    NSoundGroup* const bgm = audio->CreateSoundGroup(game->GetAudioGroupBGM());
    // One case of the audio page. A case starts from a stored volume, sends its moves, and leaves
    // by accept or cancel. It answers the confirmation if one appears, then checks what was stored
    // and whether the page is still open.
    struct Row
    {
        const char* what;
        float stored;
        std::vector<EMenuMessage> moves; // sent with the spinner selected
        int shown;                       // the spinner's percentage after them
        int leaveSelection;              // then accept there, or cancel with -1
        Answer answer;                   // the confirmation's choice, if asked
        bool open;                       // the page is still open at the end
        float storedAfter;
    };
    // The spinner shows the stored volume in 5 % steps. 0.97 is shown as 95 and 0.98 as 100. One
    // Left from 0.5 shows 45 and stores 0.45.
    const Row rows[] = {
        {"0.97 shows 95 %, left unchanged at once", 0.97f, {}, 95, 0, NotAsked, false, 0.97f},
        {"0.98 shows 100 %, cancel leaves at once", 0.98f, {}, 100, -1, NotAsked, false, 0.98f},
        {"left at 0 % changes nothing yet asks", 0.0f, {MenuMsg_Left}, 0, -1, Yes, false, 0.0f},
        {"right at 100 % changes nothing yet asks", 1.0f, {MenuMsg_Right}, 100, 0, No, false, 1.0f},
        {"a step down accepted is stored", 0.5f, {MenuMsg_Left}, 45, -1, Yes, false, 0.45f},
        {"two steps up rejected restore the volume", 0.3f, {MenuMsg_Right, MenuMsg_Right}, 40, 0, No, false, 0.3f},
        {"the cancel choice keeps the page and its step", 0.5f, {MenuMsg_Right}, 55, 0, CancelChoice, true, 0.5f},
        {"accept on the spinner does nothing", 0.5f, {MenuMsg_Right}, 55, 1, NotAsked, true, 0.5f},
    };
    // A step pressed against either end (Left at 0 %, Right at 100 %) leaves the number as it was.
    // Leaving still asks in that case.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // The game's copy and the audio manager's copy start equal, so both can be compared with
        // storedAfter.
        game->MasterVolume = row.stored;
        audio->SetMasterVolume(row.stored);
        sfx->SetVolume(0.25f);
        bgm->SetVolume(0.75f);
        auto* const menu = Open(static_cast<GrisumAudioMenu*>(game->GetAudioMenu()));
        // Button 0 leaves the page and button 1 is the volume spinner; leaveSelection indexes
        // these.
        ASSERT_EQ(menu->Buttons.count, 2u);
        NMenuButton* const spinner = menu->Buttons[1];
        menu->Selection = 1;
        for (const EMenuMessage move : row.moves)
            Press(move);
        EXPECT_EQ(TextOf(spinner), VolumeText(row.shown));

        // A negative leaveSelection means the row leaves by cancel instead of accepting a button.
        if (row.leaveSelection < 0)
            Press(MenuMsg_Cancel);
        else
            AcceptAt(row.leaveSelection);
        auto* const question = TopAs<NDefaultConfirmationMenu>();
        // A question appears exactly for the rows that carry an answer.
        EXPECT_EQ(question != nullptr, row.answer != NotAsked);
        if (question != nullptr)
        {
            EXPECT_EQ(TextOf(question->QuestionLabel), Menus("Menus", "AudioMenu", "ConfirmChanges"));
            // The Answer value is used as the confirmation's button index.
            AcceptAt(row.answer);
        }
        // Open means this page is on top. Closed means the whole stack is empty, not just this
        // page.
        EXPECT_EQ(mgr->TopMenu() == menu, row.open);
        EXPECT_EQ(mgr->TopMenu() == nullptr, !row.open);
        EXPECT_FLOAT_EQ(game->MasterVolume, row.storedAfter);
        EXPECT_FLOAT_EQ(audio->GetMasterVolume(), row.storedAfter);
        EXPECT_FLOAT_EQ(sfx->GetVolume(), 0.25f) << "the effects group is never touched";
        EXPECT_FLOAT_EQ(bgm->GetVolume(), 0.75f) << "the music group is never touched";
        // After the cancel choice the page keeps its unconfirmed step, so a second leave must ask
        // again.
        if (row.open)
        {
            EXPECT_EQ(TextOf(spinner), VolumeText(row.shown)) << "the pending step stays";
            // A kept change is still a change: leaving asks again.
            Press(MenuMsg_Cancel);
            EXPECT_NE(TopAs<NDefaultConfirmationMenu>(), nullptr);
        }
        // Each row starts from an empty stack, so no page from the row before can answer the next
        // row's input.
        mgr->CloseAll(MenuNav_Back);
        Settle();
    }
}

// ---- About -----------------------------------------------------------------------------------

TEST_F(GameMenuTest, AboutLinksOpenAtOnceAndKeepThePageWhileBackAndCancelClose)
{
    // Selections 1 and 2 are links that open at once and keep the page. Accepting 0 closes the
    // page, and cancel closes it from any selection.
    const struct
    {
        int selection;
        EMenuMessage code;
        const char* opened; // null: nothing
        bool open;
    } rows[] = {
        {1, MenuMsg_Accept, GrisumAboutMenu::SiteAddress, true},
        {2, MenuMsg_Accept, GrisumAboutMenu::NewsAddress, true},
        {0, MenuMsg_Accept, nullptr, false},
        {0, MenuMsg_Cancel, nullptr, false},
        {1, MenuMsg_Cancel, nullptr, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "selection " << row.selection << " message " << int(row.code));
        // The opener records each address it is given; it is cleared so each row sees only its
        // own.
        opener.Opened.clear();
        auto* const about = Open(static_cast<GrisumAboutMenu*>(game->GetAboutMenu()));
        ASSERT_EQ(about->Buttons.count, 3u);
        about->Selection = row.selection;
        Press(row.code);
        if (row.opened != nullptr)
            EXPECT_EQ(opener.Opened, std::vector<std::string>{row.opened});
        else
            EXPECT_TRUE(opener.Opened.empty());
        EXPECT_EQ(mgr->TopMenu() == about, row.open);
        mgr->CloseAll(MenuNav_Back);
        Settle();
    }
}

// ---- Support ---------------------------------------------------------------------------------

struct SupportLink
{
    // The button index accepted to reach this link.
    int index;
    const char* caption; // key of the string file
    // The full address, compared with PendingURL and with what the opener receives.
    std::string address; // handed to the opener
    // The text put into the question. Only the donation link differs from its address, showing the
    // short form that ends in "...".
    std::string shown;   // in the question
};

std::vector<SupportLink> SupportLinks()
{
    return {
        {2, "Brasket", GrisumSupportMenu::OtherGameAddress, GrisumSupportMenu::OtherGameAddress},
        {3, "Olmira", GrisumSupportMenu::ToolAddress, GrisumSupportMenu::ToolAddress},
        {4, "Patreon", GrisumSupportMenu::MonthlyAddress, GrisumSupportMenu::MonthlyAddress},
        {5, "PayPal", GrisumSupportMenu::DonationAddress().c_str(), GrisumSupportMenu::DonationShown},
        {6, "Twitter", GrisumSupportMenu::NewsAddress, GrisumSupportMenu::NewsAddress},
    };
}

// Captions are compared in screen order (by y), not in button order, so the on-screen column is
// checked whatever the buttons' list order.
TEST_F(GameMenuTest, SupportColumnReadsLabelDonateProductsMonthlyNewsThenBack)
{
    GrisumSupportMenu* const support = Open(new GrisumSupportMenu());
    ASSERT_EQ(support->Buttons.count, 7u);
    // Button 1 is the column's heading label.
    EXPECT_FALSE(support->Buttons[1]->Selectable()) << "the label is never selected";
    // Top to bottom on screen, by caption.
    std::vector<const NMenuButton*> column(support->Buttons.begin(), support->Buttons.end());
    // A stable sort keeps list order for buttons on the same row.
    std::stable_sort(column.begin(), column.end(),
                     [](const NMenuButton* a, const NMenuButton* b) { return a->y < b->y; });
    std::vector<std::string> captions;
    for (const NMenuButton* button : column)
        captions.push_back(TextOf(button));
    const char* const keys[] = {"Links", "PayPal", "Brasket", "Patreon", "Olmira", "Twitter"};
    std::vector<std::string> expected;
    for (const char* key : keys)
        expected.push_back(Menus("GrisumMenus", "SupportMenu", key));
    expected.push_back(Menus("Menus", "AboutMenu", "Back"));
    EXPECT_EQ(captions, expected);

    // Back and cancel, wherever the selection is, close the page.
    const struct
    {
        int selection;
        EMenuMessage code;
    } leaving[] = {{0, MenuMsg_Accept}, {0, MenuMsg_Cancel}, {3, MenuMsg_Cancel}};
    for (const auto& leave : leaving)
    {
        SCOPED_TRACE(leave.selection);
        // Only the first case finds the page still on top. Each later case opens a fresh page
        // because the one before closed it.
        GrisumSupportMenu* const page = mgr->TopMenu() == support ? support : Open(new GrisumSupportMenu());
        page->Selection = leave.selection;
        Press(leave.code);
        EXPECT_EQ(mgr->TopMenu(), nullptr);
        EXPECT_TRUE(opener.Opened.empty());
    }
}

// Each link is tried with each answer on the same page, so the page must come back unchanged after
// every question.
TEST_F(GameMenuTest, SupportLinksOpenOnlyTheAddressAcceptedInTheirQuestion)
{
    GrisumSupportMenu* const support = Open(new GrisumSupportMenu());
    const std::string question = Menus("GrisumMenus", "SupportMenu", "ConfirmURL");
    // Without both the placeholder and the written escape, the expected text built below would not
    // show that either one is replaced.
    ASSERT_NE(question.find("%s"), std::string::npos);
    ASSERT_NE(question.find("\\n"), std::string::npos) << "the text holds an escape to resolve";
    for (const SupportLink& link : SupportLinks())
    {
        SCOPED_TRACE(link.caption);
        for (const Answer answer : {Yes, No, CancelChoice})
        {
            SCOPED_TRACE(int(answer));
            opener.Opened.clear();
            AcceptAt(link.index);
            auto* const asked = TopAs<NDefaultConfirmationMenu>();
            ASSERT_NE(asked, nullptr);
            // The question has no cancel button, so the CancelChoice answer is sent as a cancel
            // message instead.
            EXPECT_FALSE(asked->HasCancelChoice);
            std::string expected = question;
            // The escape is resolved before the address is put in, so text inside the address is
            // never read as an escape.
            expected.replace(expected.find("\\n"), 2, "\n");
            expected.replace(expected.find("%s"), 2, link.shown);
            EXPECT_EQ(TextOf(asked->QuestionLabel), expected);
            // The pending address is the full one even where the question shows the short form.
            EXPECT_EQ(support->PendingURL, link.address.c_str());
            EXPECT_TRUE(opener.Opened.empty()) << "nothing opens before the answer";
            if (answer == CancelChoice)
                Press(MenuMsg_Cancel);
            else
                AcceptAt(answer);
            // Whatever the answer, the question closes back to the support page, with the same
            // selection.
            EXPECT_EQ(mgr->TopMenu(), support);
            EXPECT_EQ(support->Selection, link.index) << "the page is left as it was";
            // Only Yes hands the address to the opener, and it does so exactly once.
            if (answer == Yes)
                EXPECT_EQ(opener.Opened, std::vector<std::string>{link.address});
            else
                EXPECT_TRUE(opener.Opened.empty());
        }
    }
    // No message box was raised during any of the fifteen questions.
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(GameMenuTest, TheDonationAddressCarriesTheItemNamePercentEncoded)
{
    const std::string address = GrisumSupportMenu::DonationAddress().c_str();
    // The item name is percent-encoded: %20 for spaces, %26 for "&" and %23 for "#". It must close
    // the address.
    const std::string item = "item=Grisum%20tip%20jar%20%26%20thanks%20%231";
    ASSERT_GE(address.size(), item.size());
    EXPECT_EQ(address.substr(address.size() - item.size()), item);
    EXPECT_EQ(address.find(' '), std::string::npos);
    EXPECT_EQ(address.find('#'), std::string::npos);
    // The template's own escapes stay as they were.
    EXPECT_EQ(address.rfind("https://pay.example.org/donate?to=team%40grisum.example.org&", 0), 0u);
    const std::string shown = GrisumSupportMenu::DonationShown;
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    EXPECT_EQ(address.rfind(shown.substr(0, shown.size() - 3), 0), 0u) << "the short form starts the address";
}

// The address is put in as text. Each %s takes the shown text, other % sequences stay as written,
// the address's own % signs are not read, and a template with no %s stays unchanged.
TEST_F(GameMenuTest, TheQuestionTakesTheAddressAsTextNeverAsAFormat)
{
    const struct
    {
        const char* question;
        const char* shown;
        const char* expected;
    } rows[] = {
        {"Open?\\n%s", "https://example.org/%d%n%s%%", "Open?\nhttps://example.org/%d%n%s%%"},
        {"%d %n %x then %s", "https://example.org/", "%d %n %x then https://example.org/"},
        {"no place for it", "https://example.org/", "no place for it"},
        {"%s\\n\\n(%s)", "a", "a\n\n(a)"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.question);
        EXPECT_STREQ(GrisumSupportMenu::ConfirmationText(NString(row.question), NString(row.shown)).c_str(),
                     row.expected);
    }
}

TEST_F(GameMenuTest, TheCarouselQuadIsInBothGroupsAndShowsExactlyWhileTheSupportPageIsOnTop)
{
    // The quad must belong to both groups: the title screen's default group and the carousel wedge
    // group.
    const NHashedString pictureGroup = game->GetDefaultTitleScreenGroupName();
    const NHashedString wedgeGroup(GrisumRenderNames::CarouselWedgeGroup);
    auto* const support = static_cast<GrisumSupportMenu*>(game->GetSupportMenu());
    NMesh* const quad = support->GetCarouselQuad();
    EXPECT_TRUE(InGroup(quad, pictureGroup));
    EXPECT_TRUE(InGroup(quad, wedgeGroup));
    EXPECT_FALSE(quad->visible) << "hidden until the page opens";
    Open(support);
    EXPECT_TRUE(quad->visible);

    // Button 6 is a link, so accepting it covers the page with its question.
    AcceptAt(6);
    ASSERT_NE(TopAs<NDefaultConfirmationMenu>(), nullptr);
    EXPECT_FALSE(quad->visible) << "covered by its question";
    AcceptAt(No);
    EXPECT_TRUE(quad->visible) << "revealed again";

    // Covered by another page opened over it, then closed with Back.
    mgr->OpenMenu(game->GetAboutMenu(), MenuNav_Forward);
    Settle();
    EXPECT_FALSE(quad->visible);
    // Button 0 of the about page is Back, which closes it and brings the support page back on top.
    AcceptAt(0);
    EXPECT_EQ(mgr->TopMenu(), support);
    EXPECT_TRUE(quad->visible);

    // Back on the support page closes it and deletes the page's quad. The checks then expect no
    // trace of that pointer left in either group.
    AcceptAt(0);
    EXPECT_EQ(mgr->TopMenu(), nullptr);
    EXPECT_FALSE(InGroup(quad, pictureGroup)) << "the deleted quad left the picture group";
    EXPECT_FALSE(InGroup(quad, wedgeGroup)) << "the deleted quad left the wedge group";
}

// Way 0 closes the page while it fades in. Way 1 closes everything while it fades out. Way 2
// destroys the manager while it fades in.
TEST_F(GameMenuTest, ThePagesClosingMidFadeTakeTheirQuadOutOfBothGroups)
{
    const NHashedString groups[] = {game->GetDefaultTitleScreenGroupName(),
                                    NHashedString(GrisumRenderNames::CarouselWedgeGroup)};
    // Closed while it fades in, while it fades out, and with the manager
    // (as at shutdown) while it fades in.
    for (int way = 0; way < 3; ++way)
    {
        SCOPED_TRACE(way);
        auto* const support = new GrisumSupportMenu();
        const NMesh* const quad = support->GetCarouselQuad();
        mgr->OpenMenu(support, MenuNav_Forward);
        // One frame makes the fade-in begin.
        Frame();
        ASSERT_EQ(mgr->TopMenu(), support);
        ASSERT_EQ(mgr->FadeState, MenuState_FadingIn);
        if (way == 1)
        {
            // The fade-in has to finish before a close can start the fade-out.
            Settle();
            mgr->CloseMenu(MenuNav_Back);
            Frame();
            ASSERT_EQ(mgr->FadeState, MenuState_FadingOut);
            mgr->CloseAll(MenuNav_Back);
        }
        if (way == 2)
        {
            // A fresh manager takes its place, so the checks below and the fixture's later calls
            // through mgr reach a live one.
            NMenuMgr::DestroyInstance();
            mgr = NMenuMgr::GetInstance();
        }
        else
        {
            mgr->CloseAll(MenuNav_Back);
            Settle();
        }
        EXPECT_EQ(mgr->TopMenu(), nullptr);
        for (const NHashedString& group : groups)
        {
            EXPECT_FALSE(InGroup(quad, group));
            // Each group is empty, not just free of this quad, so nothing from an earlier way
            // stays behind either.
            EXPECT_EQ(NRenderer::GetInstance()->GetRenderGroup(group)->renderables.count, 0u);
        }
    }
}
} // namespace
