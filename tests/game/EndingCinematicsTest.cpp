// The ending and the failure: the composed texts and their hint, the
// achievements, the tunes, the typed text and where it is drawn, the skip
// and the reset, count and save they end with.

#include "CinematicScene.h"

#include "game/EndingCinematic.h"
#include "game/FailureCinematic.h"
#include "game/GameFont.h"
#include "core/NFileIO.h"
#include "game/SaveRecord.h"
#include "game/TypedTextLayout.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace
{
// Reads from the same section of the loaded strings that the cinematic uses, so the expectations
// follow whichever translation is in use.
std::string EndingString(const char* key) { return CinematicSceneTest::String("EndingCinematic", key); }
std::string FailureString(const char* key) { return CinematicSceneTest::String("FailureCinematic", key); }

class EndingCinematicsTest : public CinematicSceneTest
{
protected:
    // The run's counts as the ending reads them.
    void SetProgress(int visited, int rooms, int collected, int treasures, int losses)
    {
        // Fills the player's lists with distinct entries, rooms (i, 100) and treasure ids 1000 +
        // i, so their counts equal the numbers given. The totals go into the world, where the
        // ending reads them.
        Player& p = ThePlayer();
        p.visitedRooms.clear();
        for (int i = 0; i < visited; ++i)
            p.visitedRooms.push(POINT{i, 100});
        p.treasureIds.clear();
        for (int i = 0; i < collected; ++i)
            p.treasureIds.push(1000 + i);
        p.losses = losses;
        game.world.roomCount = rooms;
        game.world.treasureCount = treasures;
    }
};
} // namespace

TEST_F(EndingCinematicsTest, TheHintFollowsTheProgress)
{
    struct Case
    {
        const char* name;
        EndingCinematic::Progress progress;
        const char* hint;
    };
    // The Progress fields are, in order: visited, rooms, collected, treasures and losses. With one
    // room and one treasure missing, Hint4 needs no losses; a single loss drops it to Hint1. A
    // world with nothing to count, or more visits than rooms, counts as everything found.
    const Case cases[] = {
        {"everything found", {12, 12, 5, 5, 3}, "Hint5"},
        {"one room and one treasure missing, never lost", {11, 12, 4, 5, 0}, "Hint4"},
        {"the same after an earlier loss", {11, 12, 4, 5, 1}, "Hint1"},
        {"treasures complete, rooms missing", {10, 12, 5, 5, 0}, "Hint3"},
        {"rooms complete, treasures missing", {12, 12, 3, 5, 0}, "Hint2"},
        {"rooms and treasures missing", {3, 12, 1, 5, 0}, "Hint1"},
        {"nothing to count", {0, 0, 0, 0, 0}, "Hint5"},
        {"more visits than counted rooms still reaches the total", {14, 12, 4, 5, 0}, "Hint5"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Checks ChooseHint directly first, then through the text the ending composes from the
        // same counts set on the player.
        EXPECT_STREQ(EndingCinematic::ChooseHint(c.progress), c.hint);
        SetProgress(c.progress.visited, c.progress.rooms, c.progress.collected, c.progress.treasures,
                    c.progress.losses);
        EndingCinematic ending;
        const std::string text = ending.GetText().c_str();
        // After the hint, the last line tells the player how to go on.
        const std::string close = "\n\n " + EndingString(c.hint) + "\n\n " + EndingString("Prompt");
        ASSERT_GE(text.size(), close.size());
        EXPECT_EQ(text.substr(text.size() - close.size()), close);
    }
    // rfind with position 0 only matches at the start, so this checks that the prompt begins with
    // the phrase.
    EXPECT_EQ(EndingString("Prompt").rfind("Press Enter to ", 0), 0u) << EndingString("Prompt");
}

// The hint is recomputed from CurrentProgress, so this test checks the filled-in lines without
// relying on the hint rules tested above.
TEST_F(EndingCinematicsTest, TheTextFillsTimeDeathsAndCompletionIntoTheLinesOnce)
{
    struct Case
    {
        const char* name;
        float playTime;
        int deaths;
        int visited, rooms, collected, treasures;
        const char* time;
        const char* completion;
        int shownDeaths = -1; // when not the deaths themselves
    };
    // 3725.9 s is 3600 + 120 + 5.9, shown as "1h 2m 5s" because the fraction is dropped. 90061 s
    // is 25h 1m 1s, so hours do not wrap at a day. 3 of 4 rooms with 1 of 2 treasures show 62.5%.
    const Case cases[] = {
        {"an hour, two minutes and 5.9 seconds", 3725.9f, 7, 3, 4, 1, 2, "1h 2m 5s", "62.5%"},
        {"nothing to find counts as complete", 59.0f, 0, 0, 0, 0, 0, "0h 0m 59s", "100.0%"},
        {"a day of play", 90061.0f, 12345, 1, 3, 0, 0, "25h 1m 1s", "33.3%"},
        // A damaged save's counts: each line keeps to one row of the box.
        {"negative deaths read as none", 10.0f, -2147483647 - 1, 1, 3, 0, 0, "0h 0m 10s", "33.3%", 0},
        {"more rooms entered than counted find the whole world", 10.0f, 1, 14, 12, 5, 5, "0h 0m 10s", "100.0%"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Losses are fixed at 1 in every case; the completion and time lines do not depend on
        // them.
        SetProgress(c.visited, c.rooms, c.collected, c.treasures, 1);
        ThePlayer().playTime = c.playTime;
        ThePlayer().deaths = c.deaths;
        EndingCinematic ending;
        std::ostringstream expected;
        expected << " " << EndingString("Line1") << "\n\n Time taken:  " << c.time << "\n Deaths:      "
                 << (c.shownDeaths >= 0 ? c.shownDeaths : c.deaths) << "\n Completion:  " << c.completion << "\n\n "
                 << EndingString(EndingCinematic::ChooseHint(EndingCinematic::CurrentProgress())) << "\n\n "
                 << EndingString("Prompt");
        EXPECT_EQ(std::string(ending.GetText().c_str()), expected.str());
        // The typed text is exactly the composed text, with no characters added or dropped.
        EXPECT_EQ(ending.GetTyped().GetLength(), int(std::string(ending.GetText().c_str()).size()));
    }
    // Packing the three parts into one number compares them in a single check: 1, 2 and 5 become
    // 10205.
    int h = -1, m = -1, s = -1;
    EndingCinematic::SplitPlayTime(3725.9f, h, m, s);
    EXPECT_EQ(h * 10000 + m * 100 + s, 10205);
}

TEST_F(EndingCinematicsTest, DifficultyPickTheFirstLineAndTheAchievementsComeInOrder)
{
    struct Case
    {
        const char* name;
        bool hard, lessHard;
        float playTime;
        bool complete;
        const char* line1;
        std::vector<std::string> achievements;
    };
    // 600.0 s earns ACH_WIN_SPEED and 600.01 s does not, so the ten-minute limit is inclusive. The
    // achievements come in a fixed order: the win, then the difficulty's own, then completion,
    // then speed.
    const Case cases[] = {
        {"normal, slow, incomplete", false, false, 600.01f, false, "Line1", {"ACH_WIN"}},
        {"normal at exactly ten minutes", false, false, 600.0f, false, "Line1", {"ACH_WIN", "ACH_WIN_SPEED"}},
        {"hard and complete", true, false, 4000.0f, true, "Line1_YOLO", {"ACH_WIN", "ACH_WIN_YOLO", "ACH_WIN_100"}},
        {"less hard, fast and complete", false, true, 10.0f, true, "Line1_YOLNT",
         {"ACH_WIN", "ACH_WIN_CAT", "ACH_WIN_100", "ACH_WIN_SPEED"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Ends any ending still running from the previous case, so this case's one can start under
        // the same name.
        NSubroutineMgr::GetInstance()->FinishAllSubroutines();
        game.hardMode = c.hard;
        game.lessHardMode = c.lessHard;
        ThePlayer().playTime = c.playTime;
        // "Complete" means all 4 rooms visited; the treasures are 2 of 2 either way.
        SetProgress(c.complete ? 4 : 3, 4, 2, 2, 0);
        EndingCinematic* const ending = new EndingCinematic();
        const std::string text = ending->GetText().c_str();
        EXPECT_EQ(text.substr(0, EndingString(c.line1).size() + 1), " " + EndingString(c.line1));
        // Cleared after construction and before running, so only what running the cinematic
        // records is compared.
        achievements.Set.clear();
        audio.Tunes.clear();
        ASSERT_TRUE(NSubroutineMgr::GetInstance()->RunSubroutine(ending, NHashedString(EndingCinematic::Name), 0));
        EXPECT_EQ(achievements.Set, c.achievements);
        ASSERT_EQ(audio.Tunes.size(), 1u);
        // Both cinematics start one tune at priority 13.
        EXPECT_EQ(audio.Tunes[0].priority, 13);
    }
    game.hardMode = false;
    game.lessHardMode = false;
}

TEST_F(EndingCinematicsTest, TheFailureTypesItsThreeLinesAndReportsTheLoss)
{
    FailureCinematic* const failure = new FailureCinematic();
    // Three lines, each after a leading space and separated by blank lines. It ends with a blank
    // line and a space where the ending has its hint and prompt.
    EXPECT_EQ(std::string(failure->GetText().c_str()),
              " " + FailureString("Line1") + "\n\n " + FailureString("Line2") + "\n\n " + FailureString("Line3") +
                  "\n\n ");
    achievements.Set.clear();
    audio.Tunes.clear();
    ASSERT_TRUE(NSubroutineMgr::GetInstance()->RunSubroutine(failure, NHashedString(FailureCinematic::Name), 0));
    EXPECT_EQ(achievements.Set, std::vector<std::string>{"ACH_LOSE"});
    ASSERT_EQ(audio.Tunes.size(), 1u);
    EXPECT_EQ(audio.Tunes[0].priority, 13);
    // The failure's tune also has 5 notes.
    EXPECT_EQ(audio.Tunes[0].notes, 5);
}

TEST_F(EndingCinematicsTest, TheTypedTextAdvancesByTheFrameTimeOncePerStepAndIsDrawnInItsBox)
{
    for (const bool win : {true, false})
    {
        SCOPED_TRACE(win ? "ending" : "failure");
        NSubroutineMgr::GetInstance()->FinishAllSubroutines();
        // Once RunSubroutine accepts the cinematic, the manager holds it; the test only keeps the
        // pointer to inspect it.
        NSubroutine* const cinematic = win ? static_cast<NSubroutine*>(new EndingCinematic())
                                           : static_cast<NSubroutine*>(new FailureCinematic());
        const NHashedString name(win ? EndingCinematic::Name : FailureCinematic::Name);
        ASSERT_TRUE(NSubroutineMgr::GetInstance()->RunSubroutine(cinematic, name, 0));
        // Recasts to the concrete type on every call, since GetTyped belongs to each cinematic
        // class and not to NSubroutine.
        const auto typed = [&]() -> const TypedFont& {
            return win ? static_cast<EndingCinematic*>(cinematic)->GetTyped()
                       : static_cast<FailureCinematic*>(cinematic)->GetTyped();
        };
        GameFont* const font = win ? static_cast<EndingCinematic*>(cinematic)->GetFont()
                                   : static_cast<FailureCinematic*>(cinematic)->GetFont();
        ASSERT_NE(font, nullptr);
        EXPECT_NE(font, game.gameFont) << "a font of its own";

        // A frame of 0.1 s with two fixed steps, then one with none.
        game.frameDelta = 0.1f;
        SubroutineStep(false);
        SubroutineStep(false);
        // Two fixed steps at a frame delta of 0.1 s give 0.2 s of elapsed time.
        EXPECT_FLOAT_EQ(typed().GetElapsed(), 0.2f);
        RoomSceneTest::Draw(0.1f);
        EXPECT_FLOAT_EQ(typed().GetElapsed(), 0.2f) << "a drawn frame without a step adds nothing";
        // Typing starts after 0.25 s.
        for (int i = 0; i < 10; ++i)
            SubroutineStep(false);
        ASSERT_GT(typed().GetTypedCount(), 0);
        // Still in the first line, which starts with a blank: the rest of
        // the line is drawn after it, wrapped inside what is left of the box.
        ASSERT_EQ(std::string(typed().GetDisplay()).find('\n'), std::string::npos);
        ASSERT_EQ(typed().GetDisplay()[0], ' ');
        ASSERT_GT(font->GetQueue().count, 0u);
        // The last string queued on the cinematic's font is the typed line.
        const NFont::QueuedString& drawn = font->GetQueue()[font->GetQueue().count - 1];
        EXPECT_EQ(drawn.x, 72.0f);
        EXPECT_EQ(drawn.y, 32.0f);
        EXPECT_EQ(drawn.wrapWidth, 184.0f);
        // A height limit of 136 is 168 minus the top at 32.
        EXPECT_EQ(drawn.heightLimit, 136.0f) << "down to the room's floor at y 168";
        // The queued text is the display without its leading blank: typedCount - 1 characters
        // starting at display + 1.
        EXPECT_EQ(std::string(drawn.text, size_t(drawn.length)),
                  std::string(typed().GetDisplay() + 1, size_t(typed().GetTypedCount() - 1)));
    }
}

namespace
{
// One queued string as drawn: its text and box.
struct DrawnLine
{
    std::string text;
    float x, y, wrap, limit;
    // Compares positions and sizes exactly, so an incrementally kept layout must reproduce a fresh
    // one's floats bit for bit.
    bool operator==(const DrawnLine& o) const
    {
        return text == o.text && x == o.x && y == o.y && wrap == o.wrap && limit == o.limit;
    }
};

// Ticks the font with zero time, as a frame would before drawing, then copies every queued string
// with its box.
std::vector<DrawnLine> DrawnWith(GameFont& font, TypedTextLayout& layout, const TypedFont& typed)
{
    font.Tick_CommitUpdate(0.0f, 0);
    layout.Draw(&font, typed);
    std::vector<DrawnLine> drawn;
    for (const NFont::QueuedString& q : font.GetQueue())
        drawn.push_back({std::string(q.text, size_t(q.length)), q.x, q.y, q.wrapWidth, q.heightLimit});
    return drawn;
}
} // namespace

TEST_F(EndingCinematicsTest, TypedLinesAreMeasuredWhenTheTextChangesAndDrawnAsAFreshLayoutWould)
{
    // Frees the font through DeleteCinematicFont even when an ASSERT below returns early from the
    // test.
    struct OwnedFont
    {
        GameFont* font = MakeTypedTextFont();
        ~OwnedFont() { DeleteCinematicFont(font); }
    } owned;
    GameFont* const font = owned.font;
    ASSERT_NE(font, nullptr);
    // Lines that wrap (one indented), an empty one, and more lines than the
    // box holds.
    std::string text = " The first line is long enough that it wraps onto the next row of the box.\n\n"
                       "     An indented line that wraps as well, its rows starting under its first word.\nshort\n";
    // Forty more short lines, far more than the box holds.
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + "\n";
    TypedFont typed;
    typed.Init(text.c_str(), 0.0f);
    TypedTextLayout layout;
    layout.Reset();
    std::vector<DrawnLine> drawn;
    // The step cap bounds the loop if typing never finishes; each step advances 0.02 s.
    for (int step = 0; step < 100000 && !typed.IsFinished(); ++step)
    {
        const int32_t before = typed.GetTypedCount();
        typed.Update(0.02f);
        const uint64_t measuredBefore = layout.GetMeasuredLineCount();
        drawn = DrawnWith(*font, layout, typed);
        if (typed.GetTypedCount() == before)
        {
            // A step that types nothing must measure no lines.
            ASSERT_EQ(layout.GetMeasuredLineCount(), measuredBefore) << "nothing new typed, nothing measured";
            continue;
        }
        // Typing measures the line typed in (and one begun by a line feed).
        ASSERT_LE(layout.GetMeasuredLineCount() - measuredBefore, 2u) << typed.GetTypedCount();
        // A layout built from scratch from the same typed state must draw exactly the same lines
        // as the one kept across steps.
        TypedTextLayout fresh;
        ASSERT_EQ(drawn, DrawnWith(*font, fresh, typed)) << typed.GetTypedCount();
    }
    ASSERT_TRUE(typed.IsFinished());
    const uint64_t measured = layout.GetMeasuredLineCount();
    EXPECT_EQ(DrawnWith(*font, layout, typed), drawn);
    EXPECT_EQ(layout.GetMeasuredLineCount(), measured) << "a frame with the same text only draws";

    // Every line starts a whole number of rows below the one before, the
    // wrapped ones more than one, and none starts below the box.
    const float advance = float(font->metrics.height) * font->lineSpacing;
    ASSERT_GE(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].y, EndingCinematic::TextY);
    EXPECT_GT(drawn[1].x, drawn[0].x) << "the indent of the second line's blanks";
    EXPECT_EQ(drawn[2].text, "short");
    for (size_t i = 1; i < drawn.size(); ++i)
    {
        const float rows = (drawn[i].y - drawn[i - 1].y) / advance;
        EXPECT_EQ(rows, std::round(rows)) << i;
        // The first line's rows and the empty line, then the indented line's.
        EXPECT_GE(rows, i == 1 ? 3.0f : i == 2 ? 2.0f : 1.0f) << i << ": " << drawn[i - 1].text;
        EXPECT_LT(drawn[i].y, EndingCinematic::TextBottom) << i;
    }
    // 43 is the three opening lines plus the forty numbered ones.
    EXPECT_LT(drawn.size(), 43u) << "the lines past the box are not drawn";
}

TEST_F(EndingCinematicsTest, TheEndingCameraFliesFromTheMonitorAndReturnsWhenItEnds)
{
    EndingCinematic* const ending = new EndingCinematic();
    ASSERT_TRUE(NSubroutineMgr::GetInstance()->RunSubroutine(ending, NHashedString(EndingCinematic::Name), 0));
    // After one step the camera is at the monitor, at x ≈ -2.35.
    SubroutineStep(false);
    const NVec3 first = camera->getPos();
    EXPECT_NEAR(first.x, -2.35f, 0.01f) << "it starts at the monitor";
    // By 7.2 s the flight has reached x -4 and z 0.5.
    RunUntil(ending, 7.2f);
    EXPECT_NEAR(camera->getPos().x, -4.0f, 1e-4f);
    EXPECT_NEAR(camera->getPos().z, 0.5f, 1e-4f);
    // Finishing the cinematic puts the camera back at x -2.35 and z 0.
    NSubroutineMgr::GetInstance()->FinishAllSubroutines();
    EXPECT_NEAR(camera->getPos().x, -2.35f, 1e-5f);
    EXPECT_NEAR(camera->getPos().z, 0.0f, 1e-5f);
}

TEST_F(EndingCinematicsTest, ASkipAfterOneSecondResetsCountsAndSavesTheRun)
{
    NString path;
    ASSERT_TRUE(SaveRecord::Path(path));
    for (const bool win : {true, false})
    {
        SCOPED_TRACE(win ? "ending" : "failure");
        NSubroutineMgr::GetInstance()->FinishAllSubroutines();
        Player& p = ThePlayer();
        // Starts one room to the right of the start room, so returning to the start room is
        // observable.
        Enter(game.world.startRoomX + 1, game.world.startRoomY);
        p.wins = 1;
        p.losses = 1;
        p.hasDoubleJump = true;
        p.redOn = true;
        p.SetUpJumpComp();
        // Moves the player away from the start so the respawn check below sees a change.
        p.spatial->current.position = NVec3(33.0f, 44.0f, 0.0f);
        NTimedSubroutine* const cinematic = win ? static_cast<NTimedSubroutine*>(new EndingCinematic())
                                                : static_cast<NTimedSubroutine*>(new FailureCinematic());
        const NHashedString name(win ? EndingCinematic::Name : FailureCinematic::Name);
        ASSERT_TRUE(NSubroutineMgr::GetInstance()->RunSubroutine(cinematic, name, 0));
        SubroutineStep(false); // the first update reads no edge
        // A skip press at 0.5 s is ignored; the same press at 1.0 s ends the cinematic.
        RunUntil(cinematic, 0.5f);
        SubroutineStep(true);
        ASSERT_TRUE(NSubroutineMgr::GetInstance()->IsSubroutineRunning(name)) << "too early to skip";
        RunUntil(cinematic, 1.0f);
        SubroutineStep(true);
        ASSERT_FALSE(NSubroutineMgr::GetInstance()->IsSubroutineRunning(name)) << "skipped";

        // A win adds to wins and keeps the double jump and red state; a failure adds to losses and
        // clears both.
        EXPECT_EQ(p.wins, win ? 2 : 1);
        EXPECT_EQ(p.losses, win ? 1 : 2);
        EXPECT_EQ(p.hasDoubleJump, win);
        EXPECT_EQ(p.redOn, win);
        EXPECT_EQ(game.world.curRoomX, game.world.startRoomX);
        EXPECT_EQ(game.world.curRoomY, game.world.startRoomY);
        EXPECT_EQ(PlayerAt(), NVec3(game.respawnPoint[0], game.respawnPoint[1], game.respawnPoint[2]));
        // Reads back the file the skip saved and decodes it, to check that the counts and the
        // start checkpoint reached the disk.
        std::ifstream in(path.c_str(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SaveRecord saved;
        NString error;
        ASSERT_TRUE(saved.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error));
        EXPECT_EQ(saved.wins, p.wins);
        EXPECT_EQ(saved.losses, p.losses);
        EXPECT_EQ(saved.checkpointRoom[0], game.world.startRoomX);
        EXPECT_EQ(saved.checkpointRoom[1], game.world.startRoomY);
        EXPECT_EQ(saved.checkpointPos[0], game.respawnPoint[0]);
        EXPECT_EQ(saved.checkpointPos[1], game.respawnPoint[1]);
    }
}

TEST_F(EndingCinematicsTest, ATranslationsConversionsAreFilledOnlyWhereTheyMatchAndNeverAsAFormat)
{
    // A translation whose lines hold conversions of the wrong kind, too many,
    // and ones a printf format would write through or read past.
    NString folder;
    // Writes the test translation under local app data, in the localization folder name plus
    // "Test/". SetLocalizedPath("Test") then selects it.
    const std::string subfolder = std::string(game.GetLocalizationFolderName()) + "Test/";
    ASSERT_TRUE(GetLocalAppDataPath(folder, game.GetLocalAppDataPathName(), subfolder.c_str(), true));
    {
        std::ofstream file(std::string(folder.c_str()) + "GrisumGame.txt", std::ios::binary);
        // One section named like the ending, with CRLF line ends and conversions the composed
        // lines cannot fill.
        file << "[EndingCinematic]\r\n"
                "Line1 = %s%n won\r\n"
                "Line2 = %dh %dm %ds\r\n"
                "Line3 = %d deaths %d\r\n"
                "Line4 = %.1f%% %*d %lld\r\n"
                "Hint1 = %s%s%s%s\r\n";
    }
    ASSERT_TRUE(NLocMgr::GetInstance()->SetLocalizedPath("Test", false));
    // 1 of 4 rooms, none of 2 treasures and 3 deaths. With a play time of 3725.9 s this gives 1h
    // 2m 5s for the lines to fill.
    SetProgress(1, 4, 0, 2, 1);
    ThePlayer().playTime = 3725.9f;
    ThePlayer().deaths = 3;
    EndingCinematic ending;
    // "%s" takes the hours' turn and is written as it stands, "%n" is no
    // conversion at all; the integers that follow take minutes, seconds and
    // deaths, the completion is no integer, and what is left has no value:
    // all of it is written as it stands.
    EXPECT_EQ(std::string(ending.GetText().c_str()),
              " %s%n won\n\n 2h 5m 3s\n %d deaths %d\n %.1f% %*d %lld\n\n %s%s%s%s\n\n " + EndingString("Prompt"));
    // Switches back to the default translation so later tests read the stock strings.
    NLocMgr::GetInstance()->SetLocalizedPath("", false);
}
