// The intro of a new game: its length and skip, the camera's flight, the
// three sliding lines, the logo's size, turns and path, the tune and the
// game hidden and shown again. Expected places and times are worked out
// here from the intro's formulas.

#include "CinematicScene.h"

#include "game/AdjustableSprite.h"
#include "game/GameFont.h"
#include "game/IntroCinematic.h"
#include "game/WorldEntity.h"
#include "game/WorldMesh.h"

#include <algorithm>
#include <cmath>

namespace
{
// The four control points of the camera's flight; the last point, (-2.35, 0, 0), is where the
// camera is checked to end and to stand after a skip.
const NVec3 P[4] = {NVec3(0.5f, 2.5f, -1.0f), NVec3(-1.25f, 2.5f, -1.0f), NVec3(-4.5f, 0.0f, 1.0f),
                    NVec3(-2.35f, 0.0f, 0.0f)};

// The cubic curve through the four points by repeated interpolation.
NVec3 Curve(double t)
{
    // Three linear interpolations, then two, then one, leave the point on the cubic curve in q[0];
    // t 0 gives P[0], and t 1 gives P[3].
    NVec3 q[4] = {P[0], P[1], P[2], P[3]};
    for (int n = 3; n > 0; --n)
        for (int i = 0; i < n; ++i)
            q[i] = q[i] + (q[i + 1] - q[i]) * float(t);
    return q[0];
}

// 0 until 2 s, then the square root of the fraction of the next 7.5 s, reaching 1 at 9.5 s: at
// 5.75 s, 3.75 / 7.5 = 0.5, and e is about 0.707.
double Reveal(double elapsed) { return std::sqrt(std::clamp((elapsed - 2.0) / 7.5, 0.0, 1.0)); }

// A point through a matrix, as a row vector.
NVec3 Through(const NMat4& m, const NVec3& p) { return m.getTranspose() * p; }

// Tunes are cleared on both the speaker stream and the audio record, so the priority counts in the
// tests start from zero.
class IntroCinematicTest : public CinematicSceneTest
{
protected:
    void SetUp() override
    {
        CinematicSceneTest::SetUp();
        speaker.stream.ClearTunes();
        audio.Tunes.clear();
    }

    // The intro is found again by its name; the cast relies on the subroutine registered under
    // that name being the intro.
    IntroCinematic* StartIntro(const IntroCinematic::Campaign& campaign)
    {
        EXPECT_TRUE(IntroCinematic::Start(campaign));
        return static_cast<IntroCinematic*>(NSubroutineMgr::GetInstance()->GetSubroutine(Name()));
    }
    static NHashedString Name() { return NHashedString(IntroCinematic::Name); }
    // Presenter, full title, subtitle and logo file, in that order; the first line drawn is the
    // presenter, a space and the translated "Presents".
    static IntroCinematic::Campaign Demo()
    {
        return {NString("Quenly Works"), NString("The Grisum Caves"), NString("A tale of a small cat"),
                NString("devlogo.bmp")};
    }
    // Steps until the intro's elapsed time reaches the seconds; the font
    // then holds the last step's lines only.
    void RunIntroUntil(IntroCinematic* intro, float seconds)
    {
        while (intro->elapsed < seconds)
        {
            // Committing before each step leaves only the lines queued by that step; stepping with
            // false presses nothing.
            intro->GetFont()->Tick_CommitUpdate(0.0f, 0);
            SubroutineStep(false);
        }
    }
    // Counts only unfinished tunes, so a stopped intro tune no longer counts.
    int SpeakerTunesOfPriority(int priority) const
    {
        int n = 0;
        for (const NPCSTune_Playing& tune : speaker.stream.GetTunes())
            n += tune.priority == priority && !tune.finished ? 1 : 0;
        return n;
    }
    NMat4 LogoMatrix(IntroCinematic* intro)
    {
        // The recorder answers only "wvpMat"; exactly one answer is expected, and the matrix it
        // was given is returned.
        AnswerRecorder wvp("wvpMat");
        EXPECT_TRUE(intro->SetParam(&wvp, gNullStr, intro));
        EXPECT_EQ(wvp.sets, 1);
        return wvp.matrix;
    }
};
} // namespace

TEST_F(IntroCinematicTest, LinesLogoAndCameraFollowTheRevealOverTime)
{
    const IntroCinematic::Campaign campaign = Demo();
    IntroCinematic* const intro = StartIntro(campaign);
    ASSERT_NE(intro, nullptr);
    const std::string presenter = "Quenly Works " + String("IntroCinematic", "Presents");
    EXPECT_EQ(std::string(intro->GetPresenterLine().c_str()), presenter);
    // Lengths in characters; a line is centred as (40 - length) x 4, half of 320 less 8 pixels a
    // glyph.
    const double n = double(presenter.size());
    const double nTitle = double(campaign.fullTitle.GetLength());
    const double nSubtitle = double(campaign.subtitle.GetLength());

    // Times before the reveal starts, during it, at its end (9.5 s) and after it.
    for (const float at : {0.5f, 1.99f, 2.5f, 5.75f, 9.0f, 9.5f, 11.5f})
    {
        SCOPED_TRACE(at);
        RunIntroUntil(intro, at);
        ASSERT_TRUE(NSubroutineMgr::GetInstance()->IsSubroutineRunning(Name()));
        const double elapsed = intro->elapsed;
        const double e = Reveal(elapsed);

        const NUtilVector<NFont::QueuedString>& queue = intro->GetFont()->GetQueue();
        ASSERT_EQ(queue.count, 3u);
        EXPECT_EQ(std::string(queue[0].text, size_t(queue[0].length)), presenter);
        // The presenter slides in from x 320 to its centred x as e goes from 0 to 1, with the
        // result cut to a whole pixel.
        EXPECT_EQ(queue[0].x, float(std::trunc(e * ((40.0 - n) * 4.0 - 320.0) + 320.0)));
        EXPECT_EQ(queue[0].y, 128.0f);
        EXPECT_EQ(queue[1].x, float((40.0 - nTitle) * 4.0));
        // The title rises from y 256 to 144, and the subtitle follows 8 pixels below.
        EXPECT_EQ(queue[1].y, float(std::trunc(256.0 - 112.0 * e)));
        EXPECT_EQ(queue[2].x, float((40.0 - nSubtitle) * 4.0));
        EXPECT_EQ(queue[2].y, float(std::trunc(256.0 - 112.0 * e)) + 8.0f);
        for (const NFont::QueuedString& line : queue)
        {
            EXPECT_EQ(line.wrapWidth, 0.0f);
            EXPECT_EQ(line.xScale, 1.0f);
        }
        // Before 2 s e is 0, so all three lines are still at their starting places.
        if (elapsed < 2.0)
        {
            EXPECT_EQ(queue[0].x, 320.0f);
            EXPECT_EQ(queue[1].y, 256.0f);
            EXPECT_EQ(queue[2].y, 264.0f);
        }

        // The logo: centred on (160, 120 e - 32), 16 + 48 e wide, turned by
        // four full turns times e.
        const NMat4 world = IntroCinematic::LogoTransform(float(e));
        const NVec3 centre = Through(world, NVec3(0.0f, 0.0f, 0.0f));
        EXPECT_NEAR(centre.x, 160.0f, 1e-3f);
        EXPECT_NEAR(centre.y, 120.0 * e - 32.0, 1e-3);
        // The edge half a unit from the centre is half the logo's width, 8 + 24 e, turned by the
        // angle; the sign of y is left out of the check.
        const NVec3 edge = Through(world, NVec3(0.5f, 0.0f, 0.0f)) - centre;
        const double angle = e * 4.0 * 6.2831855;
        EXPECT_NEAR(edge.x, (8.0 + 24.0 * e) * std::cos(angle), 1e-2);
        EXPECT_NEAR(std::fabs(edge.y), (8.0 + 24.0 * e) * std::fabs(std::sin(angle)), 1e-2);
        // The answered matrix is the logo's world matrix times the room camera's view-projection.
        const NMat4 expected = world * game.roomCamera->getViewProjMatrix();
        const NMat4 answered = LogoMatrix(intro);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(answered.m[i], expected.m[i], 1e-5f) << i;

        // The camera follows the curve at elapsed / 9.5, held at its end from 9.5 s on.
        const NVec3 want = Curve(std::min(elapsed / 9.5, 1.0));
        EXPECT_NEAR(camera->getPos().x, want.x, 1e-4f);
        EXPECT_NEAR(camera->getPos().y, want.y, 1e-4f);
        EXPECT_NEAR(camera->getPos().z, want.z, 1e-4f);
    }
    EXPECT_NEAR(camera->getPos().x, -2.35f, 1e-5f) << "at the game's viewpoint from 9.5 s on";
    // The uv matrix is answered as the default matrix.
    AnswerRecorder uv("uvMat");
    EXPECT_TRUE(intro->SetParam(&uv, gNullStr, intro));
    EXPECT_EQ(uv.matrix, NMat4());
}

TEST_F(IntroCinematicTest, BeforeTwoSecondsTheLogoIsSixteenWideAtTheBottomUnturned)
{
    // Reveal at 1.5 s is 0: the corner lands at 160 + 8 = 168 and -32 + 8 = -24.
    const NMat4 world = IntroCinematic::LogoTransform(IntroCinematic::Reveal(1.5f));
    const NVec3 corner = Through(world, NVec3(0.5f, 0.5f, 0.0f));
    EXPECT_FLOAT_EQ(corner.x, 168.0f);
    EXPECT_FLOAT_EQ(corner.y, -24.0f);
    // At 9.5 s e is 1: the half width is 32, and y is 120 - 32 + 32 = 120, since four whole turns
    // leave the corner unrotated.
    const NVec3 arrived = Through(IntroCinematic::LogoTransform(IntroCinematic::Reveal(9.5f)), NVec3(0.5f, 0.5f, 0.0f));
    EXPECT_NEAR(arrived.x, 192.0f, 1e-3f) << "64 wide after four full turns";
    EXPECT_NEAR(arrived.y, 120.0f, 1e-3f);
}

TEST_F(IntroCinematicTest, LongAndEmptyCampaignValues)
{
    struct Case
    {
        const char* name;
        IntroCinematic::Campaign campaign;
        std::vector<std::string> lines; // in drawing order
        float titleX;
    };
    const std::string presents = String("IntroCinematic", "Presents");
    const std::string forty(40, 'T');
    // A title of 40 characters starts at (40 - 40) x 4 = 0; 42 characters give (40 - 42) x 4 = -8.
    // With every value empty, only the presenter line is queued, and it is a space followed by
    // "Presents".
    const Case cases[] = {
        {"a title of 40 characters starts at the frame's edge",
         {NString("Q"), NString(forty.c_str()), NString("s"), NString()},
         {"Q " + presents, forty, "s"},
         0.0f},
        {"a longer title starts left of the frame",
         {NString("Q"), NString((forty + "XY").c_str()), NString("s"), NString()},
         {"Q " + presents, forty + "XY", "s"},
         -8.0f},
        {"empty values draw nothing for their lines",
         {NString(), NString(), NString(), NString()},
         {" " + presents},
         0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NSubroutineMgr::GetInstance()->FinishAllSubroutines();
        IntroCinematic* const intro = StartIntro(c.campaign);
        ASSERT_NE(intro, nullptr);
        RunIntroUntil(intro, 0.1f);
        const NUtilVector<NFont::QueuedString>& queue = intro->GetFont()->GetQueue();
        ASSERT_EQ(queue.count, c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(std::string(queue[uint32_t(i)].text, size_t(queue[uint32_t(i)].length)), c.lines[i]);
        // The title's x is checked only where a title line was queued.
        if (c.lines.size() > 1)
        {
            EXPECT_EQ(queue[1].x, c.titleX);
        }
    }
}

TEST_F(IntroCinematicTest, TheLogoIsLoadedOnlyFromANameTheContentSourcesHold)
{
    struct Case
    {
        const char* file;
        bool shown;
    };
    // Only a name the content sources hold is shown; a missing name, a path outside them or an
    // empty name leaves the logo hidden.
    const Case cases[] = {
        {"devlogo.bmp", true}, {"nosuchlogo.bmp", false}, {"../devlogo.bmp", false},
        {"/etc/passwd", false}, {"", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        NSubroutineMgr::GetInstance()->FinishAllSubroutines();
        IntroCinematic::Campaign campaign = Demo();
        campaign.devLogo = NString(c.file);
        IntroCinematic* const intro = StartIntro(campaign);
        ASSERT_NE(intro, nullptr);
        // The logo sprite exists and stays in the sprite group in every case; its texture key is
        // set only when the logo is shown.
        ASSERT_NE(intro->GetLogo(), nullptr);
        EXPECT_EQ(intro->GetLogo()->visible, c.shown);
        EXPECT_EQ(intro->GetLogo()->normalKey == NHashedString("Texture_Quenly"), c.shown);
        EXPECT_TRUE(InSpriteGroup(intro->GetLogo()));
        RunIntroUntil(intro, 0.5f);
        // A logo that cannot be loaded does not end the intro.
        EXPECT_TRUE(NSubroutineMgr::GetInstance()->IsSubroutineRunning(Name())) << "nothing fails";
    }
}

TEST_F(IntroCinematicTest, ItHidesTheGameAndPlaysItsTuneUntilSkippedAfterOneSecond)
{
    IntroCinematic* const intro = StartIntro(Demo());
    ASSERT_NE(intro, nullptr);
    // While it runs, the intro blocks input, hides the world mesh and plays one non-looping tune
    // at priority 13, on both the audio record and the speaker.
    EXPECT_TRUE(NSubroutineMgr::GetInstance()->IsBlockingInput());
    EXPECT_FALSE(game.worldEntity->GetMesh()->visible);
    ASSERT_EQ(TunesOfPriority(13), 1);
    EXPECT_FALSE(audio.Tunes.back().loop);
    EXPECT_EQ(SpeakerTunesOfPriority(13), 1);
    const int clearsBefore = audio.Clears;

    SubroutineStep(false); // the first update reads no edge
    RunIntroUntil(intro, 0.5f);
    // A press at 0.5 s is ignored, while the press at 1.5 s ends the intro at once.
    SubroutineStep(true);
    ASSERT_TRUE(NSubroutineMgr::GetInstance()->IsSubroutineRunning(Name())) << "too early to skip";
    RunIntroUntil(intro, 1.5f);
    SubroutineStep(true);
    ASSERT_FALSE(NSubroutineMgr::GetInstance()->IsSubroutineRunning(Name())) << "skipped";

    // A skip leaves the camera at the curve's end, facing +x with +z up, clears the audio once,
    // stops the tune, shows the mesh and releases input.
    EXPECT_EQ(camera->getPos(), NVec3(-2.35f, 0.0f, 0.0f));
    EXPECT_EQ(camera->getForward(), NVec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(camera->getUp(), NVec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(audio.Clears, clearsBefore + 1);
    EXPECT_EQ(SpeakerTunesOfPriority(13), 0) << "the intro tune stopped";
    EXPECT_TRUE(game.worldEntity->GetMesh()->visible);
    EXPECT_FALSE(NSubroutineMgr::GetInstance()->IsBlockingInput());
}

TEST_F(IntroCinematicTest, ItEndsByItselfAfterElevenAndThreeQuarterSeconds)
{
    IntroCinematic* const intro = StartIntro(Demo());
    ASSERT_NE(intro, nullptr);
    RunIntroUntil(intro, 11.7f);
    EXPECT_TRUE(NSubroutineMgr::GetInstance()->IsSubroutineRunning(Name()));
    // A few more steps carry the elapsed time past 11.75 s, after which the intro has ended by
    // itself and left the same end state as a skip.
    for (int i = 0; i < 4; ++i)
        SubroutineStep(false);
    EXPECT_FALSE(NSubroutineMgr::GetInstance()->IsSubroutineRunning(Name()));
    EXPECT_EQ(camera->getPos(), NVec3(-2.35f, 0.0f, 0.0f));
    EXPECT_TRUE(game.worldEntity->GetMesh()->visible);
}

TEST_F(IntroCinematicTest, ASecondStartIsRefusedAndDropped)
{
    IntroCinematic* const first = StartIntro(Demo());
    ASSERT_NE(first, nullptr);
    // A second Start while one intro runs returns false, and the running intro stays the one
    // registered under the name.
    EXPECT_FALSE(IntroCinematic::Start(Demo()));
    EXPECT_EQ(NSubroutineMgr::GetInstance()->GetSubroutine(Name()), first);
}
