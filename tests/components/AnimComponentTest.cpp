// Sprite-sheet animation: frames from definitions, advancing and wrapping,
// the finished callback and functions, facing offsets, the texture matrix
// and the code-built sequence.

#include "app/NConsoleOutput.h"
#include "collision/NSpatialComponent.h"
#include "components/NAnimComponent.h"
#include "components/NSpriteComponent.h"
#include "content/NDefFile.h"
#include "entity/NDefinedComponent.h"
#include "render/NSprite.h"
#include "render/NTexture.h"

#include "DrawingFixture.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace
{
using Attributes = std::initializer_list<std::pair<const char*, const char*>>;

// Builds a definition node from literal pairs; KeyValues.insert takes the value first and the
// hashed name second, the reverse of each pair's order.
NDefFileNode Node(const char* name, Attributes attributes, std::initializer_list<NDefFileNode> children = {})
{
    NDefFileNode node;
    node.NodeName = NHashedString(name);
    for (const auto& attribute : attributes)
        node.KeyValues.insert(NString(attribute.second), NHashedString(attribute.first));
    for (const NDefFileNode& child : children)
        node.Children.push(child);
    return node;
}

// Order of finish notifications, the callback and actions alike, checked by the advancing tests;
// cleared in SetUp.
std::vector<std::string> happened;

// Console sink that keeps every line, so a test can count and inspect the warnings the component
// prints.
class RecordingLines : public NConsoleOutputSink
{
public:
    void Line(const char* line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};
// Installed in SetUp as the finished callback; records one entry per call.
void NoteFinished(NEntity*) { happened.push_back("callback"); }
// Installed as the Action handler by one test; records each action's text, so the log shows the
// order in which the Finished actions run.
void NoteAction(const NString& text, NHandle, NHandle) { happened.push_back(text.c_str()); }

// An entity whose sprite shows a 64 x 32 sheet, with an animation component.
class Animation : public DrawingTest
{
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        happened.clear();
        // The sprite is defined first, then its texture is pointed at the 64 x 32 sheet, so frame
        // sizes become sheet fractions: a 16 x 16 frame is 0.25 wide and 0.5 tall.
        NSpriteComponent* const spriteComponent = entity.AddComponent<NSpriteComponent>();
        spriteComponent->ApplyDefinitionData(Node("Sprite", {{"Name", "Sheet"}, {"Sheet", "__sheet.none"}}));
        sheet.width = 64;
        sheet.height = 32;
        spriteComponent->GetSprite()->texture = &sheet;
        anim = entity.AddComponent<NAnimComponent>();
        anim->SetFinishedCallback(&NoteFinished);
    }
    void TearDown() override
    {
        // Restores the default logic dispatch so an Action handler set by one test does not reach
        // the next, and removes the components before the drawing fixture tears down.
        NDefinedComponent::Logic = NDefinedComponent::LogicDispatch();
        entity.RemoveAllComponents();
        DrawingTest::TearDown();
    }

    void Load(std::initializer_list<NDefFileNode> sequences)
    {
        anim->ApplyDefinitionData(Node("Anim", {}, sequences));
    }
    // Where the texture matrix takes a corner (u, v) of the unit quad.
    NVec2 Map(float u, float v) const
    {
        // Applies the matrix's x and y rows to the point (u, v, 0, 1), with entries laid out
        // column-major; for the identity, (1, 1) maps to (1, 1).
        const NMat4 m = anim->GetTextureMatrix();
        return NVec2(u * m.m[0] + v * m.m[4] + m.m[12], u * m.m[1] + v * m.m[5] + m.m[13]);
    }

    // Texture with no native handle or render target; SetUp gives it its size, and the sprite
    // points at it.
    NTexture sheet{static_cast<void*>(nullptr), gNullStr, static_cast<NRenderTarget*>(nullptr)};
    NEntity entity;
    NAnimComponent* anim = nullptr;
};

TEST_F(Animation, FramesAlongARowCoverTheSheetInQuarters)
{
    // Loop and StartPlaying take true in either letter case here, and StartPlaying makes the
    // sequence current and playing as soon as it loads.
    Load({Node("Sequence", {{"Name", "Walk"}, {"Duration", "0.4"}, {"Loop", "true"}, {"StartPlaying", "TRUE"}},
               {Node("Frame", {{"W", "16"}, {"H", "16"}, {"DX", "4"}})})});
    EXPECT_TRUE(anim->playing);
    EXPECT_EQ(anim->current, NHashedString("Walk"));
    ASSERT_EQ(anim->GetSeqFrames(), 4);
    // Four 0.1 s frames over 0.4 s: elapsed 0.05, 0.15, 0.25 and 0.35 land mid-frame in frames 0
    // to 3, whose right edges map to 0.25 through 1.0.
    for (int frame = 0; frame < 4; ++frame) {
        anim->elapsed = 0.1f * float(frame) + 0.05f;
        ASSERT_EQ(anim->GetCurrSeqFrame(), frame);
        EXPECT_NEAR(Map(1.0f, 0.0f).x, 0.25f * float(frame + 1), 1e-6f) << "frame " << frame;
        EXPECT_NEAR(Map(0.0f, 1.0f).y, 0.5f, 1e-6f);
    }
}

TEST_F(Animation, DiagonalFramesStepBothWays)
{
    // Six frames result, three from each Frame node; columns and rows hold each frame's origin as
    // sheet fractions, e.g. X 32 on the 64-wide sheet gives 0.5.
    Load({Node("Sequence", {{"Name", "Diag"}, {"Duration", "1"}},
               {Node("Frame", {{"W", "16"}, {"H", "16"}, {"DX", "2"}, {"DY", "3"}}),
                Node("Frame", {{"X", "32"}, {"W", "16"}, {"H", "16"}, {"DX", "3"}, {"DY", "0"}})})});
    const AnimSequence* const sequence = anim->GetSequence(NHashedString("Diag"));
    ASSERT_NE(sequence, nullptr);
    ASSERT_EQ(sequence->frames.count, 6u);
    const float columns[] = {0.0f, 0.25f, 0.0f, 0.5f, 0.75f, 1.0f};
    const float rows[] = {0.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f};
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(sequence->frames[i].X, columns[i], 1e-6f) << "frame " << i;
        EXPECT_NEAR(sequence->frames[i].Y, rows[i], 1e-6f) << "frame " << i;
    }
}

TEST_F(Animation, AdvancingWrapsAndFinishesOncePerCall)
{
    // Finished actions run through this handler after the finished callback.
    NDefinedComponent::Logic.Action = &NoteAction;
    Load({Node("Sequence", {{"Name", "Loop"}, {"Duration", "0.4"}, {"Loop", "True"}},
               {Node("Frame", {{"W", "16"}, {"H", "16"}, {"DX", "4"}}),
                Node("Finished", {}, {Node("Action", {{"Text", "first"}}), Node("Action", {{"Text", "second"}})})}),
          Node("Sequence", {{"Name", "Slow"}, {"Duration", "1"}, {"Loop", "True"}},
               {Node("Frame", {{"W", "16"}, {"H", "16"}})})});
    anim->Play(NHashedString("Loop"));
    // 0.25 s at 0.1 s a frame lands in frame 2, short of a wrap.
    anim->Advance(0.25f);
    EXPECT_EQ(anim->GetCurrSeqFrame(), 2);
    EXPECT_TRUE(happened.empty());
    // 0.45 s passes the 0.4 s duration, wrapping to 0.05 and firing the callback, then both
    // Finished actions in order; a looping sequence keeps playing.
    anim->Advance(0.2f);
    EXPECT_NEAR(anim->elapsed, 0.05f, 1e-5f);
    EXPECT_EQ(anim->GetCurrSeqFrame(), 0);
    EXPECT_TRUE(anim->playing);
    EXPECT_EQ(happened, (std::vector<std::string>{"callback", "first", "second"}));

    happened.clear();
    anim->Play(NHashedString("Slow"));
    // 2.5 s over a 1 s sequence wraps twice and leaves 0.5, yet the callback fires only once for
    // the call.
    anim->Advance(2.5f);
    EXPECT_NEAR(anim->elapsed, 0.5f, 1e-6f);
    EXPECT_EQ(happened, std::vector<std::string>{"callback"}) << "several passes, one call";
}

TEST_F(Animation, ASequenceThatDoesNotLoopStopsAtItsFirstWrap)
{
    Load({Node("Sequence", {{"Name", "Once"}, {"Duration", "0.4"}, {"StartPlaying", "True"}},
               {Node("Frame", {{"W", "16"}, {"H", "16"}, {"DX", "4"}})})});
    NTickableManager* const ticks = NTickableManager::GetInstance();
    // Only the render tick group advances the animation.
    ticks->Tick_CalcUpdate(0.3f, TickGroup_GameFixed);
    EXPECT_EQ(anim->elapsed, 0.0f) << "game steps do not animate";
    ticks->Tick_CalcUpdate(0.3f, TickGroup_Render);
    // 0.6 s passes the 0.4 s duration once; the non-looping sequence stops and keeps the 0.2 s
    // overshoot, and later ticks leave it there.
    ticks->Tick_CalcUpdate(0.3f, TickGroup_Render);
    EXPECT_FALSE(anim->playing);
    EXPECT_NEAR(anim->elapsed, 0.2f, 1e-5f);
    ticks->Tick_CalcUpdate(0.3f, TickGroup_Render);
    EXPECT_NEAR(anim->elapsed, 0.2f, 1e-5f);
    EXPECT_EQ(happened.size(), 1u);
}

TEST_F(Animation, WithoutADurationNothingFinishes)
{
    // With no Duration attribute, advancing 5 s neither changes the frame nor finishes, and
    // elapsed keeps the full 5 s.
    Load({Node("Sequence", {{"Name", "Still"}, {"Loop", "True"}}, {Node("Frame", {{"W", "16"}, {"H", "16"}, {"DX", "4"}})})});
    anim->Play(NHashedString("Still"));
    anim->Advance(5.0f);
    EXPECT_EQ(anim->GetCurrSeqFrame(), 0);
    EXPECT_TRUE(happened.empty());
    anim->playing = false;
    // Loop restarts playback without resetting elapsed.
    anim->Loop();
    EXPECT_TRUE(anim->playing);
    EXPECT_EQ(anim->elapsed, 5.0f);
}

TEST_F(Animation, AZeroModAppliesWhenItsThresholdIsAtMostZero)
{
    // Mod normals come out zero here, so the dot with any facing is 0. Sequence A's threshold of 0
    // is met and shifts frames by 16 / 64 = 0.25, while B's 0.1 is not.
    Load({Node("Sequence", {{"Name", "A"}, {"Duration", "1"}},
               {Node("Frame", {{"W", "16"}, {"H", "16"}}), Node("Mod", {{"Dot", "0"}, {"OX", "16"}})}),
          Node("Sequence", {{"Name", "B"}, {"Duration", "1"}},
               {Node("Frame", {{"W", "16"}, {"H", "16"}}), Node("Mod", {{"Dot", "0.1"}, {"OX", "16"}})})});
    const AnimMod& mod = anim->GetSequence(NHashedString("A"))->mods[0];
    EXPECT_EQ(mod.NX, 0.0f);
    EXPECT_EQ(mod.NY, 0.0f);
    // The facing normal is the velocity normalized: (3, 4) / 5 = (0.6, 0.8).
    entity.AddComponent<NSpatialComponent>()->current.velocity = NVec3(3.0f, 4.0f, 0.0f);
    EXPECT_NEAR(anim->GetFacingNormal().x, 0.6f, 1e-6f);
    EXPECT_NEAR(anim->GetFacingNormal().y, 0.8f, 1e-6f);
    anim->Play(NHashedString("A"));
    EXPECT_NEAR(anim->GetSeqCoords().x, 0.25f, 1e-6f);
    anim->Play(NHashedString("B"));
    EXPECT_EQ(anim->GetSeqCoords().x, 0.0f);
}

TEST_F(Animation, HalfHeightShowsTheTopHalfOnlyWhileMovingRight)
{
    NSpatialComponent* const spatial = entity.AddComponent<NSpatialComponent>();
    // Builds the code-made sequence under the null name and starts it. Moving right selects the
    // top half (v from 0 to 0.5), while standing or moving left selects the bottom half (0.5 to
    // 1).
    anim->HACK_GrisumFixup(4, 0.4f, true, false);
    EXPECT_TRUE(anim->playing);
    EXPECT_EQ(anim->current, gNullStr);
    const std::pair<float, float> cases[] = {{5.0f, 0.0f}, {0.0f, 0.5f}, {-5.0f, 0.5f}};
    for (const auto& test : cases) {
        spatial->current.velocity = NVec3(test.first, 0.0f, 0.0f);
        EXPECT_EQ(Map(0.0f, 0.0f).y, test.second) << "velocity " << test.first;
        EXPECT_EQ(Map(0.0f, 1.0f).y, test.second + 0.5f) << "velocity " << test.first;
    }
}

TEST_F(Animation, ASecondFixupStillOffsetsByHalfTheSheet)
{
    // Two identical calls must leave a single mod, so the half-sheet offset is not applied twice.
    anim->HACK_GrisumFixup(4, 0.4f, true, true);
    anim->HACK_GrisumFixup(4, 0.4f, true, true);
    EXPECT_FALSE(anim->playing) << "built once, not started";
    anim->Play(gNullStr);
    EXPECT_EQ(anim->GetSeqCoords().y, 0.5f) << "a standing entity shows the bottom half, on the sheet";
    EXPECT_EQ(anim->GetSequence(gNullStr)->mods.count, 1u);
    anim->HACK_GrisumFixup(4, 0.4f, false, false);
    EXPECT_EQ(anim->GetSeqCoords().y, 0.0f) << "full-height frames take no offset";
}

TEST_F(Animation, ARowOfMoreFramesThanASheetShowsIsLeftOutWithOneLine)
{
    RecordingLines console;
    NConsoleOutputSink* const previous = NConsoleOutput::SetSink(&console);
    const std::string most = std::to_string(NAnimComponent::MaxFrames);
    const std::string past = std::to_string(NAnimComponent::MaxFrames + 1);
    // (DX, DY) of a second "Frame" after a first one of 2 frames, the
    // sequence's frames after both, and whether the second is refused.
    struct Case
    {
        std::string dx, dy;
        uint32_t frames;
        bool refused;
    };
    // The first node adds 2 frames. A second node that brings the total to exactly MaxFrames is
    // kept. Each case that would go past the limit is refused whole, leaving 2 frames and one
    // console line quoting the sequence name.
    const Case cases[] = {
        {std::to_string(NAnimComponent::MaxFrames - 2), "1", uint32_t(NAnimComponent::MaxFrames), false},
        {std::to_string(NAnimComponent::MaxFrames - 1), "1", 2, true},
        {past, "0", 2, true},
        {"0", "2147483647", 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dx + " x " + c.dy);
        console.lines.clear();
        Load({Node("Sequence", {{"Name", "Wide"}, {"Duration", "1"}},
                   {Node("Frame", {{"W", "1"}, {"H", "1"}, {"DX", "2"}}),
                    Node("Frame", {{"W", "1"}, {"H", "1"}, {"DX", c.dx.c_str()}, {"DY", c.dy.c_str()}})})});
        const AnimSequence* const sequence = anim->GetSequence(NHashedString("Wide"));
        ASSERT_NE(sequence, nullptr);
        ASSERT_EQ(sequence->frames.count, c.frames);
        ASSERT_EQ(console.lines.size(), c.refused ? 1u : 0u);
        if (c.refused)
            EXPECT_NE(console.lines[0].find("\"Wide\""), std::string::npos) << console.lines[0];
    }
    // Restores the earlier sink so later output is not captured here.
    NConsoleOutput::SetSink(previous);

    // Code asking for more frames than a sheet shows gets the whole sheet.
    for (const int count : {NAnimComponent::MaxFrames + 1, 2147483647})
    {
        anim->HACK_GrisumFixup(count, 0.4f, false, false);
        ASSERT_EQ(anim->GetSeqFrames(), 1) << count;
        EXPECT_NEAR(Map(1.0f, 1.0f).x, 1.0f, 1e-6f);
    }
    // Exactly MaxFrames is still honoured.
    anim->HACK_GrisumFixup(NAnimComponent::MaxFrames, 0.4f, false, false);
    EXPECT_EQ(anim->GetSeqFrames(), NAnimComponent::MaxFrames);
}

TEST_F(Animation, NoFramesShowFrameZeroWithTheIdentity)
{
    // Zero frames still show frame 0, one frame as wide as the sheet.
    anim->HACK_GrisumFixup(0, 0.4f, false, false);
    anim->Advance(0.25f);
    EXPECT_EQ(anim->GetCurrSeqFrame(), 0);
    EXPECT_NEAR(Map(1.0f, 1.0f).x, 1.0f, 1e-6f) << "one frame the width of the sheet";

    // A sequence with no Frame nodes starts playing with no frames and an identity texture matrix.
    // Playing a name that was never defined gives the same matrix, with zero frames and a
    // full-width frame size.
    Load({Node("Sequence", {{"Name", "Empty"}, {"Duration", "0.4"}, {"StartPlaying", "True"}})});
    anim->Advance(0.25f);
    EXPECT_EQ(anim->GetCurrSeqFrame(), 0);
    ExpectMatrixNear(anim->GetTextureMatrix(), NMat4());
    anim->Play(NHashedString("Missing"));
    EXPECT_EQ(anim->GetSeqFrames(), 0);
    EXPECT_EQ(anim->GetSeqDims().x, 1.0f);
    ExpectMatrixNear(anim->GetTextureMatrix(), NMat4());
}
} // namespace
