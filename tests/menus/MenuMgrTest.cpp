/*
 * Drives the menu manager through the shared fixture. Menus are opened and closed by request, and
 * time moves with Frame, one frame, or Settle, run until quiet. After that the tests check the
 * recording menus' message log, the stack, the fade state and the application's pause counters.
 * Each test covers one kind of request: two in one frame, one made from inside a handler, a
 * refused one, a repeated one, or one with no menu. It checks when the request is applied and
 * whether its menu object is deleted. Input frames are handed to the manager directly, so the
 * codes a menu hears need no device.
 */
#include "MenuFixture.h"

#include "render/NMenuBackdrop.h"

using Log = MessageLog;

// Both opens are queued before any frame, so the manager handles them together in the first frame.
TEST_F(MenuTest, TwoOpensInOneFrameCoverTheFirstAfterItsFadeEndsArePretended)
{
    mgr->OpenMenu(Make("A"), MenuNav_Forward);
    mgr->OpenMenu(Make("B"), MenuNav_Forward);
    Frame();
    // A gets four messages before B gets its first, so A's whole cycle runs inside this one frame
    // and only B is left fading in.
    EXPECT_EQ(log, (Log{{"A", 14}, {"A", 18}, {"A", 17}, {"A", 19}, {"B", 14}}));
    EXPECT_EQ(mgr->MenuStack.count, 2u);
    EXPECT_TRUE(mgr->Backdrop->visible);
    // One pause covers both opens.
    EXPECT_EQ(game->pauses, 1);
    EXPECT_EQ(mgr->FadeState, MenuState_FadingIn);
    EXPECT_TRUE(game->GamePaused());
}

// Two closes queued in one frame: only the top menu fades out at first, and the second close is
// applied in the same run as soon as that fade ends.
TEST_F(MenuTest, AnAcceptedConfirmationClosesTwiceInOneRun)
{
    mgr->OpenMenu(Make("Below"), MenuNav_Forward);
    Settle();
    mgr->OpenMenu(Make("Option"), MenuNav_Forward);
    Settle();
    mgr->OpenMenu(Make("Confirm"), MenuNav_Forward);
    Settle();
    log.clear();
    mgr->CloseMenu(MenuNav_Back);
    mgr->CloseMenu(MenuNav_Back);
    Frame(); // the confirmation starts fading out
    EXPECT_EQ(mgr->FadeState, MenuState_FadingOut);
    // Nothing is sent while the fade-out is under way.
    EXPECT_TRUE(log.empty());
    Frame();
    Frame();
    Frame(); // past 0.25 s
    // Confirm and Option both go in one run and Below is revealed: the stack drops from 3 to 1,
    // Below starts fading in, and the game is neither paused again nor resumed.
    EXPECT_EQ(log, (Log{{"Confirm", 17}, {"Confirm", 15}, {"Option", 16}, {"Option", 15}, {"Below", 16}}));
    EXPECT_EQ(mgr->MenuStack.count, 1u);
    EXPECT_EQ(mgr->FadeState, MenuState_FadingIn);
    EXPECT_EQ(game->pauses, 1);
    EXPECT_EQ(game->resumes, 0);
}

TEST_F(MenuTest, CloseAllClosesEveryMenuWithoutRevealingAny)
{
    for (const char* name : {"1", "2", "3"})
    {
        mgr->OpenMenu(Make(name), MenuNav_Forward);
        Settle();
    }
    log.clear();
    mgr->CloseAll(MenuNav_Back);
    Settle();
    // Only the top menu gets code 17 before code 15; 2 and 1 get 15 alone, and none gets the 16
    // that revealed menus got in the previous test.
    EXPECT_EQ(log, (Log{{"3", 17}, {"3", 15}, {"2", 15}, {"1", 15}}));
    EXPECT_TRUE(mgr->Empty());
    EXPECT_FALSE(mgr->Backdrop->visible);
    EXPECT_EQ(game->pauses, 1);
    // The pause from the first open is released: the count is back to 0 and GamePaused is false.
    EXPECT_EQ(game->pauseCount, 0);
    EXPECT_FALSE(game->GamePaused());
}

TEST_F(MenuTest, AnOpenFromTheOpenedHandlerIsDroppedAndItsMenuDeleted)
{
    RecordingMenu* const first = Make("First");
    // The menu asked for inside the Opened handler is never pushed and is deleted, so only First
    // stays alive.
    first->react = [this](int code) {
        if (code == MenuMsg_Opened)
            mgr->OpenMenu(Make("Dropped"), MenuNav_Forward);
    };
    mgr->OpenMenu(first, MenuNav_Forward);
    Settle();
    EXPECT_EQ(mgr->MenuStack.count, 1u);
    EXPECT_EQ(RecordingMenu::Alive, 1);
}

TEST_F(MenuTest, AnOpenFromTheUpdateHandlerWaitsForTheFadeOut)
{
    RecordingMenu* const first = Make("First");
    mgr->OpenMenu(first, MenuNav_Forward);
    Settle();
    // The reaction is set after Settle, so the open comes from a regular update and not from the
    // opening; it clears itself, so only one menu is asked for.
    first->react = [this, first](int code) {
        if (code == MenuMsg_Update)
        {
            first->react = nullptr;
            mgr->OpenMenu(Make("Second"), MenuNav_Forward);
        }
    };
    Frame();
    // Queued, not applied from inside the handler.
    EXPECT_EQ(mgr->MessageQueue.count, 1u);
    EXPECT_EQ(mgr->MenuStack.count, 1u);
    // The second frame starts First's fade-out; Second is pushed only after that fade ends.
    Frame();
    EXPECT_EQ(mgr->FadeState, MenuState_FadingOut);
    EXPECT_EQ(mgr->MenuStack.count, 1u);
    Settle();
    EXPECT_EQ(mgr->MenuStack.count, 2u);
}

TEST_F(MenuTest, ARefusedOpenDeletesItsMenuAndARepeatedOpenIsIgnored)
{
    // With requests refused, the menu handed over is deleted at once, so no RecordingMenu is
    // alive.
    mgr->AcceptingRequests = false;
    mgr->OpenMenu(Make("Refused"), MenuNav_Forward);
    EXPECT_EQ(RecordingMenu::Alive, 0);
    mgr->AcceptingRequests = true;

    RecordingMenu* const twice = Make("Twice");
    // The same pointer, opened twice in one frame and again after settling, is pushed once and
    // pauses the game once.
    mgr->OpenMenu(twice, MenuNav_Forward);
    mgr->OpenMenu(twice, MenuNav_Forward);
    Settle();
    mgr->OpenMenu(twice, MenuNav_Forward);
    Settle();
    EXPECT_EQ(mgr->MenuStack.count, 1u);
    EXPECT_EQ(game->pauses, 1);
}

TEST_F(MenuTest, AMenuThatNeverFadesOutLetsItsRequestsRunAtOnce)
{
    RecordingMenu* const still = Make("Still");
    // With a fade-out time of zero the close applies in the very next frame: the stack is empty
    // and the menu deleted.
    still->FadeOutTime = 0.0f;
    mgr->OpenMenu(still, MenuNav_Forward);
    Settle();
    mgr->CloseMenu(MenuNav_Back);
    Frame();
    EXPECT_TRUE(mgr->Empty());
    EXPECT_EQ(RecordingMenu::Alive, 0);
}

TEST_F(MenuTest, QuittingWithThreeMenusOpenDeletesThemThroughTheShutdownHook)
{
    for (const char* name : {"1", "2", "3"})
    {
        mgr->OpenMenu(Make(name), MenuNav_Forward);
        Settle();
    }
    // A menu that asks for the manager as it closes (as the stock question
    // does) asks the one going, whose requests are over: no manager is made
    // to outlive it, and the menu it is handed is not kept.
    static_cast<RecordingMenu*>(mgr->TopMenu())->react = [this](int code) {
        if (code == MenuMsg_Closing)
            NMenuMgr::GetInstance()->OpenMenu(Make("Late"), MenuNav_Forward);
    };
    // The manager must have installed the shutdown hook; calling it deletes all three menus and
    // the Late one made while closing, and leaves no manager.
    ASSERT_NE(NShutdown::DestroyMenuMgr, nullptr);
    NShutdown::DestroyMenuMgr();
    EXPECT_EQ(RecordingMenu::Alive, 0);
    EXPECT_EQ(NMenuMgr::Existing(), nullptr);
}

TEST_F(MenuTest, TheFadeColourAndSlideReachTheApplication)
{
    mgr->OpenMenu(Make("A"), MenuNav_Forward);
    Frame(); // pushed at 0.1, fading in
    now += 0.125f;
    mgr->Update(now); // halfway
    const NColor8 colour = game->GetMenuColor();
    // Halfway through the fade, 255 × 0.5 = 127.5 gives an alpha of 127.
    EXPECT_EQ(colour, NColor8(255, 255, 255, 127));
    EXPECT_FLOAT_EQ(game->GetMenuSlideOffset(), 0.0625f); // (1 - 0.5)^4, arriving forward
    EXPECT_FLOAT_EQ(game->GetMenuBackdropOpacity(), 1.0f);
    // Once the fade is done the colour is at full alpha and there is no slide.
    Settle();
    EXPECT_EQ(game->GetMenuColor(), NColor8(255, 255, 255, 255));
    EXPECT_FLOAT_EQ(game->GetMenuSlideOffset(), 0.0f);
}

// Held controls and device -> the codes the top menu hears between 2 and 3.
struct InputCase
{
    const char* what;
    // The held controls and device for one DoInputFrame call; fading sets the manager's fade state
    // before that call.
    NMenuMgr::InputFrame frame;
    bool fading;
    std::vector<int> codes;
};

TEST_F(MenuTest, HeldControlsBecomeMessages)
{
    // Builds a default InputFrame and applies one change, so each case lists only what differs
    // from it.
    auto frame = [](auto change) {
        NMenuMgr::InputFrame f;
        change(f);
        return f;
    };
    // Opposite directions cancel, Shift or Alt held with the control silences it, and a game
    // controller's click and pointer give nothing; two directions that are not opposite give two
    // codes.
    const InputCase cases[] = {
        {"accept", frame([](auto& f) { f.accept = true; }), false, {9}},
        {"next", frame([](auto& f) { f.next = true; }), false, {8}},
        {"Shift with next", frame([](auto& f) { f.next = true; f.shiftHeld = true; }), false, {}},
        {"Alt with accept", frame([](auto& f) { f.accept = true; f.altHeld = true; }), false, {}},
        {"left and right", frame([](auto& f) { f.left = f.right = true; }), false, {}},
        {"right and down", frame([](auto& f) { f.right = f.down = true; }), false, {7, 5}},
        {"moved mouse", frame([](auto& f) { f.mouse = NVec2(5.0f, 5.0f); }), false, {11}},
        {"still mouse", frame([](auto&) {}), false, {}},
        {"controller clicks", frame([](auto& f) { f.device = HighLevelDevice_GameController; f.click = true;
                                                  f.mouse = NVec2(5.0f, 5.0f); }), false, {}},
        {"fading", frame([](auto& f) { f.accept = true; f.mouse = NVec2(5.0f, 5.0f); }), true, {}},
    };
    RecordingMenu* const menu = Make("Top");
    menu->SuppressCancelClose = true;
    mgr->OpenMenu(menu, MenuNav_Forward);
    Settle();
    for (const InputCase& c : cases)
    {
        // The last pointer is reset to the origin before each case, so (5,5) counts as a move and
        // the default frame's pointer does not.
        mgr->LastMousePos = NVec2(0.0f, 0.0f);
        mgr->FadeState = c.fading ? MenuState_FadingIn : MenuState_Idle;
        log.clear();
        mgr->DoInputFrame(c.frame);
        std::vector<int> codes;
        // The input begin and end messages are dropped, so only the codes the controls produced
        // are compared.
        for (const auto& [name, code] : log)
            if (code != MenuMsg_InputBegin && code != MenuMsg_InputEnd)
                codes.push_back(code);
        EXPECT_EQ(codes, c.codes) << c.what;
        // A fed frame always logs something, at least the begin and end messages; a frame during a
        // fade logs nothing at all.
        EXPECT_EQ(log.empty(), c.fading) << c.what;
    }
    mgr->FadeState = MenuState_Idle;
}

TEST_F(MenuTest, AFrameWhoseInputIsIgnoredReachesNoMenuNorMakesAMoveLater)
{
    RecordingMenu* const menu = Make("Top");
    menu->SuppressCancelClose = true;
    mgr->OpenMenu(menu, MenuNav_Forward);
    Settle();
    NMenuMgr::InputFrame fed;
    fed.mouse = NVec2(100.0f, 100.0f);
    mgr->DoInputFrame(fed);

    // Everything a frame can hold, the pointer moved elsewhere.
    NMenuMgr::InputFrame ignored;
    ignored.left = ignored.down = ignored.next = ignored.accept = ignored.cancel = ignored.click = true;
    ignored.mouse = NVec2(300.0f, 200.0f);
    log.clear();
    // Every control is set and the pointer has moved, yet the ignored frame sends nothing.
    mgr->IgnoreInputFrame(ignored);
    EXPECT_TRUE(log.empty());

    // Fed again with the pointer where it was left: no move; then a move.
    auto codesOf = [this](NVec2 mouse) {
        NMenuMgr::InputFrame frame;
        frame.mouse = mouse;
        log.clear();
        mgr->DoInputFrame(frame);
        std::vector<int> codes;
        for (const auto& [name, code] : log)
            if (code != MenuMsg_InputBegin && code != MenuMsg_InputEnd)
                codes.push_back(code);
        return codes;
    };
    // Fed at the ignored frame's position, no move is sent, so that position became the last one;
    // ten pixels further on is a move.
    EXPECT_EQ(codesOf(ignored.mouse), std::vector<int>{}) << "a move made while input was ignored";
    EXPECT_EQ(codesOf(NVec2(310.0f, 200.0f)), std::vector<int>{MenuMsg_Mouse});
}

TEST_F(MenuTest, AMouseMessageWithoutDataChangesNothing)
{
    RecordingMenu* const menu = Make("Top");
    mgr->OpenMenu(menu, MenuNav_Forward);
    Settle();
    menu->Selection = 0;
    // A mouse message with null data leaves the selection as it was.
    mgr->MessageInputHandler(MenuMsg_Mouse, nullptr);
    EXPECT_EQ(menu->Selection, 0);
}

TEST_F(MenuTest, AnOpenOfNoMenuIsNoRequestAndLeavesTheTopMenuShown)
{
    // A factory may answer no menu; queued, the open would fade the top menu
    // out for a change that never comes.
    mgr->OpenMenu(Make("Top"), MenuNav_Forward);
    Settle();
    log.clear();
    mgr->OpenMenu(nullptr, MenuNav_Back);
    // A null open with a menu shown queues nothing, so no fade-out starts; five frames later the
    // menu is idle at full colour and got no messages.
    EXPECT_EQ(mgr->MessageQueue.count, 0u);
    EXPECT_TRUE(mgr->Empty() == false);
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(mgr->FadeState, MenuState_Idle);
    EXPECT_EQ(mgr->MenuColor, NColor8(255, 255, 255, 255));
    EXPECT_TRUE(log.empty());
    // With nothing open, no menu means no pause either.
    mgr->CloseAll(MenuNav_Back);
    Settle();
    // With nothing open, a null open pushes nothing and pauses nothing.
    mgr->OpenMenu(nullptr, MenuNav_Forward);
    EXPECT_TRUE(mgr->Empty());
    EXPECT_FALSE(game->GamePaused());
}
