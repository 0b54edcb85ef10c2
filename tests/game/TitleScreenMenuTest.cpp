// The game's title screen in one process with its real fonts and menu
// manager: the layout with and without a save to continue, the save
// information from saves written by a script (hostile ones, and those whose
// checkpoint room the campaign's map lacks, refused), the typed title's
// placement and colours, the first-time fade, where each button leads, and
// frames that allocate nothing.

#include "GameMenuScene.h"

#include "app/NConsoleOutput.h"
#include "menus/NDefaultConfirmationMenu.h"
#include "menus/NDefaultOptionsMenu.h"

#include "support/AllocationCounter.h"
#include "support/FixtureScript.h"
#include "support/RecordingConsoleLines.h"

#include <cmath>
#include <cstring>
#include <filesystem>

namespace
{
// Adds title helpers to the menu fixture: it writes the script's saves into the temporary user
// folder, copies one into the save path, opens a title on the manager and drives title frames
// whose font queues hold only that frame's strings. It uses the base fixture's game, mgr and user.
class TitleScreenTest : public GameMenuTest
{
protected:
    // The campaign the saves name, exactly as the content sources list it.
    static std::string Campaign() { return std::string(GRISUM_CONTENT_DIR) + "/demo.gam"; }

    // Writes the script's saves once per case and returns their folder.
    std::string Saves()
    {
        const std::string out = user.Path("saves");
        // EXPECT rather than ASSERT, so a failing script is recorded but the folder is still
        // returned; a later UseSave then fails in copy_file, which throws when the source file is
        // missing.
        EXPECT_TRUE(RunFixtureScript("make_title_saves.py", out, {Campaign()}));
        // The closing slash lets UseSave append a save's name directly.
        return out + "/";
    }
    void UseSave(const std::string& folder, const std::string& name)
    {
        // Overwriting lets a loop of cases replace the previous case's save in place; nothing here
        // ever removes the save.
        std::filesystem::copy_file(folder + name + ".gsg", SavePath(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    GrisumTitleScreenMenu* Title() { return Open(new GrisumTitleScreenMenu()); }

    // The strings a font holds queued this frame.
    static std::vector<std::string> Queued(const NFont& font)
    {
        std::vector<std::string> texts;
        // Each string is built from its pointer and length, not read up to a nul.
        for (const NFont::QueuedString& queued : font.GetQueue())
            texts.emplace_back(queued.text, size_t(queued.length));
        return texts;
    }
    // One frame of the title: a fresh queue in both fonts, then the update.
    void TitleFrame(float engineTime, float delta)
    {
        // Emptying both queues first means a test sees only what this update queued, such as the
        // title font's four entries.
        game.menuFont->Tick_CommitUpdate(0.0f, 0);
        game.titleFont->Tick_CommitUpdate(0.0f, 0);
        // The engine time drives the title's colour cycle, and the delta drives the typing and the
        // fade.
        game.engineTime = engineTime;
        game.engineDelta = delta;
        // Only the top menu gets the update, so the title must be on top.
        mgr->TopMenu()->Handle(MenuMsg_Update, nullptr);
    }
    // Frames of 0.05 s until both title lines are typed out.
    void TypeOut(GrisumTitleScreenMenu& title)
    {
        // The cap of 2000 frames of 0.05 s is 100 s of game time. A title that never finishes
        // therefore ends the loop and fails the assertion instead of hanging.
        for (int i = 0; i < 2000 && !title.TitleLine2.IsFinished(); ++i)
            TitleFrame(0.0f, 0.05f);
        ASSERT_TRUE(title.TitleLine2.IsFinished());
    }
};

std::vector<std::string> Names(const NGameMenu& menu)
{
    std::vector<std::string> names;
    for (const NMenuButton* button : menu.Buttons)
        names.emplace_back(button->Name == gNullStr ? "" : button->Name.getString());
    return names;
}

TEST_F(TitleScreenTest, TheButtonsSitAroundTheMiddleWithoutASaveAndMoveUpForContinue)
{
    const float line = FuturaFont::LineHeight;
    // A button's text scale makes the glyph table's pixel height 56 units at scale 1.
    const float pixels = float(game.menuFont->metrics.height);
    // The names include the trailing unnamed message button. The factors and texts cover only the
    // selectable buttons, so the loop over factors never reaches it.
    struct Case
    {
        const char* what;
        bool saved;
        std::vector<std::string> names;
        std::vector<float> factors;
        std::vector<std::string> texts;
    };
    // Buttons are spaced one line apart around y 576. With four buttons New Game sits 1.5 lines
    // above; with a save the fifth button, Continue, shifts them so Support Us lands exactly on
    // 576.
    const Case cases[] = {
        {"no save",
         false,
         {"NewGame", "Donate", "Options", "Exit", ""},
         {-1.5f, -0.5f, 0.5f, 1.5f},
         {"New Game", "Support Us", "Options", "Exit"}},
        {"a save",
         true,
         {"Continue", "NewGame", "Donate", "Options", "Exit", ""},
         {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f},
         {"Continue", "New Game", "Support Us", "Options", "Exit"}},
    };
    // The script runs once for both cases.
    const std::string saves = Saves();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The no-save case must come first, because nothing in the loop removes the copied save.
        if (c.saved)
            UseSave(saves, "late");
        // Built without the manager: the constructor alone reads the save and lays out the
        // buttons.
        GrisumTitleScreenMenu title;
        ASSERT_EQ(Names(title), c.names);
        EXPECT_EQ(title.Selection, 0) << "the first button is selected";
        for (size_t i = 0; i < c.factors.size(); ++i)
        {
            const NMenuButton& button = *title.Buttons[uint32_t(i)];
            EXPECT_EQ(button.Text.c_str(), c.texts[i]);
            EXPECT_EQ(button.x, 512.0f);
            EXPECT_FLOAT_EQ(button.y, 576.0f + c.factors[i] * line) << c.names[i];
            EXPECT_EQ(button.Pin, Pin_Center);
            // Dividing by the glyph table's pixel height makes every button's text LineUnits tall,
            // whatever the font's pixel size.
            EXPECT_FLOAT_EQ(button.Scale, NMenuButton::LineUnits / pixels);
        }
        // The message of the day is the last button in both layouts.
        const NMenuButton& motd = *title.Buttons[title.Buttons.count - 1];
        // The cast is needed only because Selectable is not const.
        EXPECT_FALSE(const_cast<NMenuButton&>(motd).Selectable());
        EXPECT_STREQ(motd.Text.c_str(), "Word of the day: mind the spikes.\nEvery room keeps a secret or two.");
        EXPECT_EQ(motd.Pin, Pin_BottomLeft);
        EXPECT_EQ(motd.x, 8.0f);
        EXPECT_EQ(motd.y, 760.0f);
        // The message is drawn at 0.4 of a button's text scale.
        EXPECT_FLOAT_EQ(motd.Scale, 0.4f * NMenuButton::LineUnits / pixels);
    }
}

TEST_F(TitleScreenTest, TheSaveInformationReportsWhatTheScriptsSavesHold)
{
    struct Case
    {
        const char* save;
        const char* info;
    };
    // Two of the saves add a suffix to the campaign name. Hours are not wrapped (100:00:00), and
    // the clock is shown in 12-hour form, with midnight as 12:00 AM.
    const Case cases[] = {
        {"late", "Campaign: Demo Caverns\nTotal time: 01:02:05\nLast played: December 01, 1900, 01:05 PM"},
        {"long", "Campaign: Demo Caverns (nine lives)\nTotal time: 100:00:00\nLast played: January 31, 2025, 11:59 PM"},
        {"old", "Campaign: Demo Caverns\nTotal time: 00:00:59\nLast played: June 01, 2024, 05:00 PM"},
        {"midnight", "Campaign: Demo Caverns (nine lives)\nTotal time: 00:00:00\nLast played: February 29, 2024, 12:00 AM"},
    };
    const std::string saves = Saves();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.save);
        UseSave(saves, c.save);
        GrisumTitleScreenMenu title;
        // The path must match the campaign path exactly as the content sources list it.
        EXPECT_STREQ(title.SaveCampaignPath.c_str(), Campaign().c_str());
        EXPECT_STREQ(title.SaveInfoText.c_str(), c.info);
    }
}

TEST_F(TitleScreenTest, PlayTimesAreCutToWholeSecondsAndNeverWrapTheHours)
{
    // Seconds are truncated: 59.99 gives 59, and 3725.9 gives 3725 = 1 h 2 min 5 s. Negatives and
    // NaN give zero. 1e30 and infinity both stop at 596523:14:07, which is 2147483647 seconds.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "00:00:00"},           {59.99f, "00:00:59"},          {3725.9f, "01:02:05"},
        {360000.0f, "100:00:00"},     {-5.5f, "00:00:00"},           {1e30f, "596523:14:07"},
        {std::nanf(""), "00:00:00"},  {INFINITY, "596523:14:07"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_STREQ(GrisumTitleScreenMenu::FormatPlayTime(seconds).c_str(), text) << seconds;
}

TEST_F(TitleScreenTest, DamagedSavesAndUnofferedCampaignsGiveNoContinueAndAreKeptBesideTheSave)
{
    const std::string saves = Saves();
    // Damaged heads, then whole heads over damaged lists: the game could
    // not continue either.
    for (const char* name : {"negative_length", "length_past_end", "huge_length", "no_nul", "cut_in_time",
                             "cut_in_path", "cut_in_flags", "unknown_version", "empty_path", "unlisted_campaign",
                             "other_case", "empty_file", "treasure_negative", "treasure_huge", "rooms_huge",
                             "rooms_negative", "cut_in_treasure", "cut_in_rooms"})
    {
        SCOPED_TRACE(name);
        UseSave(saves, name);
        // The save's bytes before the title opens, compared after a frame and against the refused
        // copy.
        const std::string before = ReadAll(SavePath());
        // Removing the previous case's copy means the existence check below proves this case wrote
        // one.
        std::filesystem::remove(SavePath() + ".refused");
        // Every out parameter is preset to a sentinel, so a false answer can be shown to have
        // written none of them.
        SYSTEMTIME time;
        time.year = 1234;
        NString path("kept");
        float playTime = 5.0f;
        bool nineLives = true;
        EXPECT_FALSE(GrisumTitleScreenMenu::GetSaveGameInfo(time, path, playTime, nineLives));
        EXPECT_EQ(time.year, 1234);
        EXPECT_STREQ(path.c_str(), "kept");
        EXPECT_EQ(playTime, 5.0f);
        EXPECT_TRUE(nineLives) << "nothing changes";

        GrisumTitleScreenMenu* const title = Title();
        EXPECT_EQ(Names(*title)[0], "NewGame");
        EXPECT_EQ(title->SaveInfoText.GetLength(), 0);
        // One frame runs before the files are checked, so anything the title does after
        // construction is covered too.
        TitleFrame(1.0f, 0.1f);
        EXPECT_EQ(ReadAll(SavePath()), before) << "the save is left as it was";
        ASSERT_TRUE(std::filesystem::exists(SavePath() + ".refused"));
        EXPECT_EQ(ReadAll(SavePath() + ".refused"), before) << "a new run's first save cannot lose it";
        mgr->CloseAll(MenuNav_Back);
        // The title is closed and settled so the next case's Title() stands alone on the stack.
        Settle();
    }
    // A folder where the save should be: there, but unreadable. Its line
    // names it and reaches the console, as a refused save's does.
    std::filesystem::remove(SavePath());
    // A directory now sits at the save path.
    std::filesystem::create_directory(SavePath());
    RecordingConsoleLines console;
    testing::internal::CaptureStderr();
    GrisumTitleScreenMenu title;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Names(title)[0], "NewGame");
    // Exactly one console line, and standard error holds that same line plus a newline.
    ASSERT_EQ(console.lines.size(), 1u) << said;
    EXPECT_EQ(said, console.lines[0] + "\n");
    // find == 0 checks that the line starts with this text.
    EXPECT_EQ(console.lines[0].find("The saved game \"" + SavePath() + "\" cannot be read (a folder is in its place): "
                                    "there is no game to continue"),
              0u)
        << console.lines[0];
}

TEST_F(TitleScreenTest, ARefusedSaveIsToldOnceOnTheConsoleAndOnStandardError)
{
    struct Recorder : NConsoleOutputSink
    {
        void Line(const char* line) override { lines.emplace_back(line); }
        std::vector<std::string> lines;
    } console;
    // SetSink answers the sink it replaces, which is restored below.
    NConsoleOutputSink* const previous = NConsoleOutput::SetSink(&console);
    UseSave(Saves(), "treasure_huge");
    const std::string refused = SavePath() + ".refused";
    std::string said;
    // The title is built again each time the player comes back to it.
    for (int opened = 0; opened < 3; ++opened)
    {
        testing::internal::CaptureStderr();
        GrisumTitleScreenMenu title;
        said += testing::internal::GetCapturedStderr();
        EXPECT_EQ(Names(title)[0], "NewGame");
    }
    // The sink is restored before any assertion can return, so the local recorder is never left
    // installed.
    NConsoleOutput::SetSink(previous);
    // Three title builds over the same refused save produce one line in total, on both outputs.
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_EQ(said, console.lines[0] + "\n");
    for (const std::string& part :
         std::vector<std::string>{"treasure count", "no game to continue", "\"" + refused + "\""})
        EXPECT_NE(said.find(part), std::string::npos) << part << " in " << said;
}

TEST_F(TitleScreenTest, ASaveWhoseCheckpointRoomIsNotOnTheMapGivesNoContinueAndIsKeptBesideIt)
{
    const struct
    {
        const char* save;
        // The room columns give how the coordinates are printed, including both ends of the int
        // range.
        const char* room; // in the line; null: on the map, offered
    } cases[] = {
        {"room_on_map", nullptr},
        {"room_off_map", "(7, 7)"},
        {"room_lowest", "(0, -2147483648)"},
        {"room_highest", "(2147483647, 2147483647)"},
    };
    const std::string saves = Saves();
    const std::string refused = SavePath() + ".refused";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.save);
        UseSave(saves, c.save);
        std::filesystem::remove(refused);
        const std::string before = ReadAll(SavePath());
        RecordingConsoleLines console;
        testing::internal::CaptureStderr();
        {
            GrisumTitleScreenMenu title;
            EXPECT_EQ(Names(title)[0], c.room == nullptr ? "Continue" : "NewGame");
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ReadAll(SavePath()), before) << "the save is left as it was";
        // A save whose room is on the map is offered: nothing is said and no refused copy is made.
        if (c.room == nullptr)
        {
            EXPECT_EQ(said, "");
            EXPECT_TRUE(console.lines.empty());
            EXPECT_FALSE(std::filesystem::exists(refused));
            continue;
        }
        ASSERT_EQ(console.lines.size(), 1u);
        EXPECT_EQ(said, console.lines[0] + "\n");
        for (const std::string& part :
             {std::string("its checkpoint room ") + c.room + " is not on the campaign's map \"demo.map\"",
              std::string("there is no game to continue"), "kept as \"" + refused + "\""})
            EXPECT_NE(said.find(part), std::string::npos) << part << " in " << said;
        // The refused copy holds the save's bytes unchanged.
        EXPECT_EQ(ReadAll(refused), before) << "a new run's first save cannot lose it";
    }
}

TEST_F(TitleScreenTest, ASaveDeepInALongPerUserPathIsStillFound)
{
    const std::string saves = Saves();
    // A per-user folder whose save path is far longer than 260 bytes.
    std::string deep = user.Path("");
    // Six segments of 61 bytes each add 366 bytes to the user folder's path.
    for (int i = 0; i < 6; ++i)
        deep += std::string(60, char('a' + i)) + "/";
    std::filesystem::create_directories(deep);
    // SavePath follows XDG_DATA_HOME, as the size check below confirms.
    ASSERT_EQ(setenv("XDG_DATA_HOME", deep.c_str(), 1), 0);
    const std::string path = SavePath();
    EXPECT_GT(path.size(), 400u);
    std::filesystem::copy_file(saves + "late.gsg", path);
    GrisumTitleScreenMenu title;
    // Restored straight after construction, before any expectation, so later code uses the normal
    // folder again.
    setenv("XDG_DATA_HOME", user.DataHome().c_str(), 1);
    EXPECT_EQ(Names(title)[0], "Continue");
    // The same play time as the "late" save shows in the information test.
    EXPECT_STREQ(title.SavePlayTimeText.c_str(), "01:02:05");
}

TEST_F(TitleScreenTest, TheSaveInformationIsDrawnOnlyWhileContinueIsSelected)
{
    UseSave(Saves(), "late");
    GrisumTitleScreenMenu* const title = Title();
    const std::string info = title->SaveInfoText.c_str();
    // Returning to 0 shows the text comes back. With a save, 4 is Exit.
    for (int selection : {0, 1, 0, 4})
    {
        SCOPED_TRACE(selection);
        title->Selection = selection;
        TitleFrame(1.0f, 0.1f);
        std::vector<NFont::QueuedString> drawn;
        // Only queue entries whose text equals the whole information string are kept.
        for (const NFont::QueuedString& queued : game.menuFont->GetQueue())
        {
            if (std::string(queued.text, size_t(queued.length)) == info)
                drawn.push_back(queued);
        }
        if (selection != 0)
        {
            EXPECT_TRUE(drawn.empty());
            continue;
        }
        ASSERT_EQ(drawn.size(), 2u) << "the shadow, then the text";
        float w = 0.0f, h = 0.0f;
        // Measured at the draw's 0.65 scale, 768 wrap width and height limit, so the expected x
        // centres that width on 512.
        game.menuFont->MeasureText(info.c_str(), int(info.size()), w, h, 0.65f, 0.65f, 768.0f, 768.0f,
                                   int(info.size()));
        EXPECT_FLOAT_EQ(drawn[1].x, 512.0f - 0.5f * w);
        EXPECT_EQ(drawn[1].y, 288.0f);
        EXPECT_EQ(drawn[0].x, drawn[1].x + 1.0f);
        EXPECT_EQ(drawn[0].y, drawn[1].y + 1.0f);
        EXPECT_EQ(drawn[1].xScale, 0.65f);
        EXPECT_EQ(drawn[1].wrapWidth, 768.0f);
        EXPECT_EQ(drawn[1].heightLimit, 768.0f);
    }
}

TEST_F(TitleScreenTest, TheTitleTypesOneLineAtATimeAcrossItsWidthsInCyclingColours)
{
    GrisumTitleScreenMenu* const title = Title();
    // Typing starts after the first line's delay; the second waits for it.
    TitleFrame(0.0f, 0.39f);
    EXPECT_EQ(title->TitleLine1.GetTypedCount(), 0);
    int frames = 0;
    while (!title->TitleLine1.IsFinished() && frames++ < 2000)
    {
        EXPECT_EQ(title->TitleLine2.GetTypedCount(), 0);
        TitleFrame(0.0f, 0.05f);
    }
    // The typed line keeps its trailing space, while its width is measured without it, as the
    // table below shows.
    EXPECT_STREQ(title->TitleLine1.GetDisplay(), "Grisum and the ");
    TypeOut(*title);
    EXPECT_STREQ(title->TitleLine2.GetDisplay(), "Sixteen Rooms Below");

    // The menu colour tints the title, and its alpha of 200 carries into the expected colours.
    mgr->MenuColor = NColor8(255, 128, 255, 200);
    TitleFrame(4.5f, 0.05f);
    const NUtilVector<NFont::QueuedString>& queue = game.titleFont->GetQueue();
    ASSERT_EQ(queue.count, 4u) << "each line's shadow, then the line";
    TitleFont& font = *game.titleFont;
    struct Line
    {
        const char* measured;
        const char* typed;
        float width;
        float heightFactor;
    };
    // Each line is stretched to a fixed width, so xScale is that width over the measured width and
    // x is 512 minus half of it.
    const Line lines[] = {{"Grisum and the", "Grisum and the ", 836.0f, 3.25f},
                          {"Sixteen Rooms Below", "Sixteen Rooms Below", 912.0f, 0.25f}};
    // At T = 4.5 the phases 6.5, 5.833, 5.167 and 4.5 fall between
    // magenta (i mod 3 = 0), cyan (1) and white (2).
    const auto channel = [](float v) { return uint8_t(v * 255.0f); };
    // Each channel is multiplied and divided by 256. With alpha, for example, 255 * 200 / 256
    // gives 199.
    const auto tint = [](NColor8 c, NColor8 t) {
        return NColor8(uint8_t(c.r * t.r / 256), uint8_t(c.g * t.g / 256), uint8_t(c.b * t.b / 256),
                       uint8_t(c.a * t.a / 256));
    };
    const float third = 0.333333f;
    const auto mix = [&](float f, const NColor32f& a, const NColor32f& b) {
        return NColor8(channel(a.r + f * (b.r - a.r)), channel(a.g + f * (b.g - a.g)), channel(a.b + f * (b.b - a.b)),
                       255);
    };
    const NColor32f magenta(1.0f, third, 1.0f, 1.0f), cyan(third, 1.0f, 1.0f, 1.0f), white(1.0f, 1.0f, 1.0f, 1.0f);
    const NColor8 k1 = tint(mix(0.5f, magenta, cyan), mgr->MenuColor);           // 6.5: i = 6
    const NColor8 k2 = tint(mix(0.833f, white, magenta), mgr->MenuColor);        // 5.833: i = 5
    const NColor8 k3 = tint(mix(0.167f, white, magenta), mgr->MenuColor);        // 5.167: i = 5
    const NColor8 k4 = tint(mix(0.5f, cyan, white), mgr->MenuColor);             // 4.5: i = 4
    const NColor8 tops[] = {k1, k3}, bottoms[] = {k2, k4};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(lines[i].measured);
        // Each line queues its shadow first, offset by one unit to the right and down.
        const NFont::QueuedString& shadow = queue[uint32_t(2 * i)];
        const NFont::QueuedString& text = queue[uint32_t(2 * i + 1)];
        EXPECT_EQ(std::string(text.text, size_t(text.length)), lines[i].typed);
        float w = 0.0f, h = 0.0f;
        const int n = int(std::strlen(lines[i].measured));
        font.MeasureText(lines[i].measured, n, w, h, 1.0f, 1.0f, 0.0f, 0.0f, n);
        EXPECT_FLOAT_EQ(text.xScale, lines[i].width / w);
        EXPECT_EQ(text.yScale, text.xScale);
        EXPECT_NEAR(text.x, 512.0f - 0.5f * lines[i].width, 1e-3f) << "centred";
        EXPECT_FLOAT_EQ(text.y, 192.0f - lines[i].heightFactor * h);
        EXPECT_EQ(shadow.x, text.x + 1.0f);
        EXPECT_EQ(shadow.y, text.y + 1.0f);
        for (const auto& [got, want] : {std::pair{text.topColour, tops[i]}, std::pair{text.bottomColour, bottoms[i]}})
        {
            // Channels may differ by one from rounding; alpha must match exactly.
            EXPECT_NEAR(got.r, want.r, 1);
            EXPECT_NEAR(got.g, want.g, 1);
            EXPECT_NEAR(got.b, want.b, 1);
            EXPECT_EQ(got.a, want.a);
        }
    }
}

TEST_F(TitleScreenTest, OnlyTheFirstTitleOfARunFadesInOverOneAndAHalfSeconds)
{
    GrisumTitleScreenMenu* const first = Title();
    game.fadeOut = 0.0f;
    // For example, at 0.375 s the fraction is 0.25, and 6t^5 - 15t^4 + 10t^3 gives 0.103516. The
    // last point, 0.5 s past the end, holds at 1.
    const std::pair<float, float> timeline[] = {
        // seconds since opening, fade level (smootherstep of the time left)
        {0.0f, 0.0f}, {0.375f, 0.103516f}, {0.75f, 0.5f}, {1.125f, 0.896484f}, {1.5f, 1.0f}, {2.0f, 1.0f}};
    // The settle frames above already ran updates with the game's delta of 0.
    float elapsed = 0.0f;
    for (const auto& [at, level] : timeline)
    {
        // Each frame's delta is the gap to the next point, so the elapsed time sums to exactly
        // `at`.
        TitleFrame(1.0f, at - elapsed);
        elapsed = at;
        EXPECT_NEAR(game.fadeOut, level, 1e-4f) << at;
    }
    // The remaining fade time goes below zero once the fade is done.
    EXPECT_LT(first->FadeInRemaining, 0.0f);
    mgr->CloseAll(MenuNav_Back);
    Settle();

    Title();
    // The level is forced to zero so the next frame proves that this later title sets it to 1
    // without fading.
    game.fadeOut = 0.0f;
    TitleFrame(1.0f, 0.0f);
    EXPECT_EQ(game.fadeOut, 1.0f) << "a later title shows the picture at once";
}

TEST_F(TitleScreenTest, CancelNeverClosesTheTitle)
{
    GrisumTitleScreenMenu* const title = Title();
    // Covers every button of the no-save layout.
    for (int selection = 0; selection < 4; ++selection)
    {
        title->Selection = selection;
        Press(0.0f, false, true);
        EXPECT_EQ(mgr->TopMenu(), title);
        EXPECT_EQ(mgr->MenuStack.count, 1u);
    }
}

TEST_F(TitleScreenTest, ExitAsksAndQuitsOnlyOnceTheQuestionHasClosed)
{
    for (const bool yes : {true, false})
    {
        SCOPED_TRACE(yes ? "yes" : "no");
        // The fixture records the top menu at each quit; clearing it keeps the cases apart.
        game.quitTops.clear();
        GrisumTitleScreenMenu* const title = Title();
        // Without a save, 3 is Exit; in the question, 0 answers yes and 1 answers no.
        AcceptAt(3);
        auto* const question = TopAs<NDefaultConfirmationMenu>();
        ASSERT_NE(question, nullptr);
        EXPECT_FALSE(question->HasCancelChoice);
        EXPECT_STREQ(question->QuestionLabel->Text.c_str(), "Leave the game?");
        EXPECT_TRUE(game.quitTops.empty());
        AcceptAt(yes ? 0 : 1);
        EXPECT_EQ(mgr->TopMenu(), title) << "the title is on top again either way";
        EXPECT_FALSE(title->bQuitConfirmed);
        if (yes)
        {
            EXPECT_EQ(game.quitTops, std::vector<NGameMenu*>{title}) << "one quit, with the title revealed";
        }
        else
        {
            EXPECT_TRUE(game.quitTops.empty());
        }
        // The selection stays on Exit after the question closes.
        EXPECT_EQ(title->Selection, 3);
        mgr->CloseAll(MenuNav_Back);
        Settle();
    }
}

TEST_F(TitleScreenTest, NewGameClosesTheMenusAndResetsOnlyWhenTheGameStarts)
{
    for (const bool starts : {true, false})
    {
        SCOPED_TRACE(starts);
        // The fixture decides whether the new game starts; the title must act on its answer.
        game.newGameStarts = starts;
        game.newGames = 0;
        game.resets.clear();
        GrisumTitleScreenMenu* const title = Title();
        // The level is preset below 1 to show that a starting game raises it.
        game.fadeOut = 0.25f;
        AcceptAt(0);
        EXPECT_EQ(game.newGames, 1);
        if (starts)
        {
            EXPECT_TRUE(mgr->Empty());
            // One reset, with false.
            EXPECT_EQ(game.resets, std::vector<bool>{false});
            EXPECT_EQ(game.fadeOut, 1.0f) << "the picture at full brightness";
        }
        else
        {
            EXPECT_EQ(mgr->TopMenu(), title);
            EXPECT_TRUE(game.resets.empty());
            // When the game does not start the title stays and is closed here for the next case.
            mgr->CloseAll(MenuNav_Back);
            Settle();
        }
    }
}

TEST_F(TitleScreenTest, OptionsAndDonateOpenWhatTheFactoriesAnswerOverTheTitle)
{
    GrisumTitleScreenMenu* const title = Title();
    AcceptAt(2);
    EXPECT_NE(TopAs<NDefaultOptionsMenu>(), nullptr);
    // Cancel closes the options menu back to the title.
    Press(0.0f, false, true);
    ASSERT_EQ(mgr->TopMenu(), title);

    // Without a support menu Donate opens nothing; with one it opens it.
    AcceptAt(1);
    EXPECT_EQ(mgr->TopMenu(), title);
    EXPECT_EQ(mgr->MenuStack.count, 1u);
    NGameMenu* support = nullptr;
    // The factory keeps the pointer it makes, so the test can check that exactly this menu is on
    // top.
    game.makeSupport = [&support] { return support = new NGameMenu(); };
    AcceptAt(1);
    ASSERT_NE(support, nullptr);
    EXPECT_EQ(mgr->TopMenu(), support);
    EXPECT_EQ(mgr->MenuStack.count, 2u);
}

TEST_F(TitleScreenTest, AFrameOfTheTitleAllocatesNothingOnceTyped)
{
    // With the "long" save, Continue is first and selected, so its information is drawn every
    // frame as well.
    UseSave(Saves(), "long");
    GrisumTitleScreenMenu* const title = Title();
    TypeOut(*title);
    ASSERT_EQ(title->Selection, 0) << "Continue, so the save information is drawn too";
    TitleFrame(3.0f, 0.05f);
    // Four title-font entries show both lines are fully typed before counting starts.
    ASSERT_EQ(game.titleFont->GetQueue().count, 4u);
    // Counts the allocations made after this point; the loop below must make none.
    AllocationCounter counter;
    // 60 frames of 0.05 s cover 3 s of engine time.
    for (int i = 0; i < 60; ++i) // through the end of the fade-in
    {
        game.menuFont->Tick_CommitUpdate(0.0f, 0);
        game.titleFont->Tick_CommitUpdate(0.0f, 0);
        // Engine time is advanced by hand, since Frame() is given no time.
        game.engineTime += 0.05f;
        game.engineDelta = 0.05f;
        Frame();
    }
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(game.fadeOut, 1.0f);
}
} // namespace
