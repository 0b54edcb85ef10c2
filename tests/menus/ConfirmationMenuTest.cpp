// The confirmation menu through the real manager: the choice selected
// first, what Yes, No, Cancel and the cancel key run, the question widening
// its panel, and the confirm-changes flow that every option menu follows.

#include "StockMenuFixture.h"

#include "content/NLocMgr.h"
#include "content/NStreamMgr.h"
#include "game/FuturaFont.h"
#include "menus/NDefaultConfirmationMenu.h"
#include "menus/NDefaultGameOptionsMenu.h"
#include "menus/NMenuUnderlay.h"

namespace
{
std::vector<std::string> Calls;
// Records an accept under the menu's name. The static_cast assumes the menu handed in is a
// RecordingMenu, which holds here because the only UserMenu the cases set is the "Asking" menu or
// null.
void Accepted(NGameMenu* menu) { Calls.push_back("accept " + static_cast<RecordingMenu*>(menu)->name); }
void Rejected(NGameMenu* menu) { Calls.push_back("reject " + static_cast<RecordingMenu*>(menu)->name); }

// An option menu with pending changes: leaving it asks to confirm them;
// accepting them or dropping them closes it.
class StubOptionMenu : public RecordingMenu
{
public:
    // SuppressCancelClose is set so that the cancel key does not simply close this menu: the flow
    // test expects the first cancel key to leave it on the stack and open the question.
    explicit StubOptionMenu(MessageLog* messages) : RecordingMenu("Option", messages) { SuppressCancelClose = true; }
    void Handle(const EMenuMessage& code, void* data) override
    {
        // The base records the message before any question opens, so the log shows what this menu
        // received in order.
        RecordingMenu::Handle(code, data);
        // Only Cancel starts the flow. This menu becomes the question's user menu, bChangesMade
        // decides whether to ask at all, and the two statics below are what Yes and No run.
        if (code == MenuMsg_Cancel)
            NDefaultConfirmationMenu::TryConfirmChanges(this, bChangesMade, "GameOptionsMenu", &OnAccepted,
                                                        &OnRejected);
    }
    // Yes: marks the changes applied, then closes back. It runs while the question is still on
    // top, and the flow test expects the question and this menu to close in the same frame.
    static void OnAccepted(NGameMenu* menu)
    {
        static_cast<StubOptionMenu*>(menu)->applied = true;
        NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back);
    }
    // No: closes back without touching applied, so the changes are dropped with the menu.
    static void OnRejected(NGameMenu*) { NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back); }
    // Starts true so that leaving always asks in these tests.
    bool bChangesMade = true;
    bool applied = false;
};

class ConfirmationTest : public StockMenuTest
{
protected:
    void SetUp() override
    {
        StockMenuTest::SetUp();
        // Each test starts with no recorded calls. The first test clears the list again per case.
        Calls.clear();
    }
};
} // namespace

TEST_F(ConfirmationTest, EachChoiceAndTheCancelKeyCloseTheQuestionAndRunItsCallback)
{
    struct Case
    {
        const char* what;
        bool withCancel;
        bool userMenu;
        // -1 stands for the cancel key; 0 and up is the button index accepted.
        int choice; // -1: the cancel key
        int selectedFirst;
        std::vector<std::string> calls;
    };
    // Yes is 0, No 1 and Cancel 2, with the question label after the choices. As the cases show,
    // the first selection is No (1) without a Cancel choice and Cancel (2) with one.
    const Case cases[] = {
        {"no cancel choice: the cancel key is No", false, true, -1, 1, {"reject Asking"}},
        {"cancel choice: the cancel key only returns", true, true, -1, 2, {}},
        {"Yes", false, true, 0, 1, {"accept Asking"}},
        {"No", true, true, 1, 2, {"reject Asking"}},
        {"Cancel", true, true, 2, 2, {}},
        {"Yes without a user menu", false, false, 0, 1, {}},
        {"No without a user menu", false, false, 1, 1, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Calls.clear();
        RecordingMenu* const asking = Open(Make("Asking"));
        // The argument picks whether a Cancel choice is built, which the two checks below tie to
        // HasCancelChoice and a count of 3 or 4 buttons.
        auto* const question = static_cast<NDefaultConfirmationMenu*>(game->GetConfirmationMenu(c.withCancel));
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->HasCancelChoice, c.withCancel);
        EXPECT_EQ(question->Buttons.count, c.withCancel ? 4u : 3u) << "the choices and the question";
        // With no user menu the cases expect no callback for Yes or No.
        question->UserMenu = c.userMenu ? asking : nullptr;
        question->AcceptCallback = &Accepted;
        question->RejectCallback = &Rejected;
        Open(question);
        EXPECT_EQ(question->Selection, c.selectedFirst) << "the harmless choice first";
        if (c.choice < 0)
            CancelKey();
        else
            AcceptAt(c.choice);
        EXPECT_EQ(Calls, c.calls);
        EXPECT_EQ(mgr->TopMenu(), asking) << "the question closed";
        // The stack is emptied and settled so the next case opens Asking onto an empty manager.
        mgr->CloseAll(MenuNav_Back);
        Settle();
    }
}

TEST_F(ConfirmationTest, YesInTheConfirmChangesFlowClosesTheQuestionAndTheOptionMenuInOneBatch)
{
    Open(Make("Below"));
    auto* const option = Open(new StubOptionMenu(&log));
    CancelKey(); // leaving with changes asks
    auto* const question = TopAs<NDefaultConfirmationMenu>();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->HasCancelChoice);
    EXPECT_EQ(question->UserMenu, option);

    // Cancel in the question: back to the option menu, changes still pending.
    CancelKey();
    ASSERT_EQ(mgr->TopMenu(), option);
    EXPECT_FALSE(option->applied);

    // The option menu still has pending changes, so leaving asks again.
    CancelKey();
    ASSERT_NE(TopAs<NDefaultConfirmationMenu>(), nullptr);
    // Yes is selected directly and one input pass runs. applied is checked right after, so the
    // accept must act in that pass, before any frame.
    mgr->TopMenu()->Selection = 0; // Yes
    mgr->ProcessInput(0.0f, 0.0f, true, false, false);
    EXPECT_TRUE(option->applied) << "the changes are applied at once";
    // Cleared so the log holds only what the closing frames send.
    log.clear();
    // Frame by frame until both have closed: that happens in one frame.
    int frames = 0;
    // Below, option and question make three. The loop stops at the first frame that changes the
    // count, capped at 20, and the count must then be 1. That rules out closing one menu per
    // frame.
    while (mgr->MenuStack.count == 3 && frames++ < 20)
        Frame();
    EXPECT_EQ(mgr->MenuStack.count, 1u);
    // The option menu receives the first two messages, by their numeric codes, and Below the last
    // one.
    EXPECT_EQ(log, (MessageLog{{"Option", 16}, {"Option", 15}, {"Below", 16}}));
    EXPECT_EQ(mgr->FadeState, MenuState_FadingIn) << "the menu below fades in";
}

TEST_F(ConfirmationTest, TheGameOptionsPageAsksOnlyWhenChangesWereMade)
{
    NGameMenu* const below = Open(Make("Below"));
    auto* const page = Open(static_cast<NDefaultGameOptionsMenu*>(game->GetGameOptionsMenu()));
    // Set by hand: the page asks only when changes were made.
    page->bChangesMade = true;
    CancelKey();
    auto* const question = TopAs<NDefaultConfirmationMenu>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->UserMenu, page);
    EXPECT_EQ(question->AcceptCallback, &NDefaultGameOptionsMenu::OnAcceptedChanges);
    EXPECT_EQ(question->RejectCallback, &NDefaultGameOptionsMenu::OnRejectedChanges);
    // Button 1 is No.
    AcceptAt(1); // No: the changes are dropped with the page
    EXPECT_EQ(mgr->TopMenu(), below);
}

class QuestionWidthTest : public ConfirmationTest
{
protected:
    void SetUp() override
    {
        ConfirmationTest::SetUp();
        // The build's content folder, so that the font's glyph table and the menu strings below
        // can be read.
        NStreamMgr::GetInstance()->AddSourceFolder((std::string(GRISUM_CONTENT_DIR) + "/").c_str());
        font.LoadMapping(FuturaFont::GlyphTable);
        // A height of 0 means the mapping was not loaded, and no width below would mean anything.
        ASSERT_GT(font.metrics.height, 0) << "the menu font's glyph table was not found";
        Game().font = &font;
        // The choices' own texts, as short as they are drawn.
        NLocMgr::GetInstance()->AddStringFile("Menus.txt", true);
    }
    void TearDown() override
    {
        // The base is torn down first, then the two content singletons set up here are destroyed.
        ConfirmationTest::TearDown();
        NLocMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
    }
    FuturaFont font;
};

TEST_F(QuestionWidthTest, ALongQuestionWidensThePanelAndAnEmptyOneLeavesItAroundTheChoices)
{
    auto* const question = static_cast<NDefaultConfirmationMenu*>(game->GetConfirmationMenu(false));
    ASSERT_EQ(question->Underlays.count, 1u);
    EXPECT_STREQ(question->Buttons[0]->Text.c_str(), "Yes");
    const float aroundChoices = question->Underlays[0]->width;
    question->SetConfirmationText("");
    // Setting the text rebuilds the single panel instead of adding a second one.
    ASSERT_EQ(question->Underlays.count, 1u) << "rebuilt, not added";
    EXPECT_EQ(question->Underlays[0]->width, aroundChoices);
    question->SetConfirmationText("Do you really want to leave without saving your changes?");
    ASSERT_EQ(question->Underlays.count, 1u);
    // Without a Cancel choice the choices are buttons 0 and 1, so the question label is button 2.
    const NMenuButton* const label = question->Buttons[2];
    EXPECT_GT(question->Underlays[0]->width, aroundChoices);
    // The panel is 160 units wider than the label in all.
    EXPECT_FLOAT_EQ(question->Underlays[0]->width, label->width + 160.0f) << "the question is the widest line";
    // The question was never opened in the manager, so the test deletes it.
    delete question;
}
