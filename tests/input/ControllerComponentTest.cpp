// The components through which entities read controls.

#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "entity/NEntity.h"
#include "input/NAIControllerComponent.h"
#include "input/NPlayerControllerComponent.h"

namespace
{
// SetUp runs for each case, so each case gets the engine's controls, a player controller on one
// entity and an AI controller on a second entity.
class ControllerComponentTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        UseEngineControls();
        player = entity.AddComponent<NPlayerControllerComponent>();
        ai = other.AddComponent<NAIControllerComponent>();
    }

    // One snapshot of all six queries for a control. Cases compare it as a whole, field by field,
    // through the defaulted operator==.
    struct Answers
    {
        float value;
        bool downEdge, upEdge, down, up, repeating;
        bool operator==(const Answers&) const = default;
    };

    // Hashes the two names once, then asks the controller each query. The braced list fills
    // Answers by position, so it must keep the fields' order.
    static Answers Ask(NControllerComponent& controller, const char* group, const char* control)
    {
        const NHashedString g(group);
        const NHashedString c(control);
        return {controller.GetValue(g, c), controller.IsDownEdge(g, c), controller.IsUpEdge(g, c),
                controller.IsDown(g, c),   controller.IsUp(g, c),       controller.IsRepeating(g, c)};
    }

    NEntity entity;
    NEntity other;
    NPlayerControllerComponent* player = nullptr;
    NAIControllerComponent* ai = nullptr;
};
} // namespace

TEST_F(ControllerComponentTest, ThePlayersControllerAnswersFromTheControlsUnlessPaused)
{
    ASSERT_EQ(entity.GetComponent<NPlayerControllerComponent>(), player);
    const Answers nothing{0.0f, false, false, false, false, false};
    const Answers pressed{1.0f, true, false, true, true, true};

    // Return is bound to Menus/Accept as K40. Its first held frame gives a down edge, while a
    // control name the group lacks answers all zero and false.
    backend.keys[SDL_SCANCODE_RETURN] = 1;
    Frame(0.1f);
    EXPECT_EQ(Ask(*player, "Menus", "Accept"), pressed);
    EXPECT_EQ(Ask(*player, "Menus", "Nothing"), nothing);

    // Paused: nothing, although the configuration still evaluates the control.
    Frame(0.1f);
    // The pause is checked when the player's controller is asked, not when the frame runs.
    // Clearing the flag below brings the value back without another Frame.
    app.paused = true;
    EXPECT_TRUE(player->GamePaused());
    EXPECT_EQ(Ask(*player, "Menus", "Accept"), nothing);
    EXPECT_EQ(config->GetValue(H("Menus"), H("Accept")), 1.0f);
    app.paused = false;
    EXPECT_EQ(player->GetValue(H("Menus"), H("Accept")), 1.0f);
    EXPECT_FALSE(player->IsUp(H("Menus"), H("Accept")));

    // Blocking applies on top: the blockable group goes silent.
    backend.keys[SDL_SCANCODE_ESCAPE] = 1;
    Frame(0.1f);
    app.blocking = true;
    EXPECT_EQ(Ask(*player, "General", "Pause"), nothing);
    EXPECT_TRUE(player->IsDownEdge(H("Menus"), H("Cancel")));
}

TEST_F(ControllerComponentTest, ThePlayersControllerUsesTheHalfWayThreshold)
{
    NNamedControl* const accept = config->FindControl(H("Menus"), H("Accept"));
    ASSERT_NE(accept, nullptr);
    backend.keys[SDL_SCANCODE_RETURN] = 1;
    // 0.49 and 0.5 sit on either side of the 0.5 threshold. The value follows the scale exactly,
    // but only 0.5 counts as down and as a down edge.
    for (const float scale : {0.49f, 0.5f})
    {
        accept->curveScale = scale;
        // Cleared so each pass starts from a released reading, letting the 0.5 pass show a fresh
        // down edge.
        accept->value = 0.0f;
        Frame(0.1f);
        EXPECT_FLOAT_EQ(player->GetValue(H("Menus"), H("Accept")), scale);
        EXPECT_EQ(player->IsDown(H("Menus"), H("Accept")), scale >= 0.5f) << scale;
        EXPECT_EQ(player->IsDownEdge(H("Menus"), H("Accept")), scale >= 0.5f) << scale;
    }
}

TEST_F(ControllerComponentTest, TheAIControllerAnswersNothing)
{
    // Nothing held: the configuration's IsUp is true, the AI's is not.
    Frame(0.1f);
    EXPECT_TRUE(config->IsUp(H("Menus"), H("Accept"), 0.5f));
    // In both frames, before and after Return is held, every answer is zero or false, so the AI
    // controller does not mirror the keyboard.
    EXPECT_EQ(Ask(*ai, "Menus", "Accept"), (Answers{0.0f, false, false, false, false, false}));
    backend.keys[SDL_SCANCODE_RETURN] = 1;
    Frame(0.1f);
    EXPECT_EQ(Ask(*ai, "Menus", "Accept"), (Answers{0.0f, false, false, false, false, false}));
}

TEST_F(ControllerComponentTest, ClassNamesAndIsA)
{
    const struct
    {
        const char* name;
        bool player, ai;
    } cases[] = {
        {"NComponent", true, true},
        {"NRTTIBase", true, true},
        {"NControllerComponent", true, true},
        {"NPlayerControllerComponent", true, false},
        {"NAIControllerComponent", false, true},
        {"NEntity", false, false},
    };
    // Both components answer IsA for each ancestor they share: NControllerComponent, NComponent
    // and NRTTIBase. Each answers only for its own class, and neither for NEntity.
    for (const auto& c : cases)
    {
        EXPECT_EQ(player->IsA(H(c.name)), c.player) << c.name;
        EXPECT_EQ(ai->IsA(H(c.name)), c.ai) << c.name;
    }
    EXPECT_EQ(player->GetClassName(), H("NPlayerControllerComponent"));
    EXPECT_EQ(ai->GetClassName(), H("NAIControllerComponent"));
    EXPECT_EQ(NControllerComponent::StaticGetClassName(), H("NControllerComponent"));
    // GetOwner gives back the entity the component was added to in SetUp.
    EXPECT_EQ(ai->GetOwner(), &other);
}
