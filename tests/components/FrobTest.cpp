// The interaction probe over hand-placed boxes: which entity a seeker finds
// ahead of it or where it stands, what hides or refuses, what a frob runs
// and in which order, and where the prompt is drawn.

#include "app/NBaseGame.h"
#include "collision/NCollisionBox.h"
#include "collision/NCollisionComponent.h"
#include "collision/NSpatialComponent.h"
#include "components/NCameraComponent.h"
#include "components/NFacingComponent.h"
#include "components/NFrobComponent.h"
#include "content/NLocMgr.h"
#include "core/NLogger.h"
#include "core/NTickable.h"
#include "entity/NDefinedComponent.h"
#include "entity/NEntity.h"
#include "input/NControlConfig.h"
#include "render/NCamera.h"
#include "render/NGLObjMgr.h"
#include "render/NGlyphSetMgr.h"
#include "render/NRenderer.h"

#include "collision/CollisionTestSupport.h"
#include "components/TestFont.h"
#include "content/DefFileTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using def_test::MakeNode;

namespace
{
// Journal collects, in call order, the Text of each recorded action and the word "callback" for
// each OnFrobbed callback. The three handles keep the arguments of the last call.
std::vector<std::string> Journal;
NHandle EventSelf;
NHandle EventOther;
NHandle CallbackSeeker;

// Installed as the defined-component action handler in SetUp, so the Text attribute of each Action
// node a definition runs lands in Journal.
void RecordAction(const NString& text, NHandle self, NHandle other)
{
    Journal.emplace_back(text.c_str());
    EventSelf = self;
    EventOther = other;
}
// Serves both as a target's can-be-frobbed callback and as the seeker's can-frob callback.
// Returning false makes the probe refuse that target, or refuse every target for the seeker.
bool Refuses(NEntity*, NHandle) { return false; }
void NoteFrobbed(NEntity*, NHandle seeker)
{
    Journal.emplace_back("callback");
    CallbackSeeker = seeker;
}

// An entity standing in the collision world as a box.
struct Boxed
{
    // Builds an entity with a box at (x, 0, 0). Passing false for frobbable leaves out the
    // NFrobComponent, which gives a wall that is solid but never a target. Init runs after the
    // position is set, so the spatial state starts at x.
    explicit Boxed(float x, bool frobbable = true)
    {
        spatial = entity.AddComponent<NSpatialComponent>();
        spatial->current.position = NVec3(x, 0.0f, 0.0f);
        spatial->Init();
        // The box reaches 0.25 each way in x and y. Boxes at 0 and 0.3 therefore overlap, while
        // one at 0.8 is clear of the seeker and can only be found ahead of it.
        NCollisionBox* const box = new NCollisionBox(NVec3(0.25f, 0.25f, 0.0f));
        box->SetController(spatial);
        entity.AddComponent<NCollisionComponent>()->AddPrimitive(box, gNullStr);
        if (frobbable)
            frob = entity.AddComponent<NFrobComponent>();
    }

    NEntity entity;
    NSpatialComponent* spatial = nullptr;
    NFrobComponent* frob = nullptr;
};

class FrobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetCollisionWorld();
        // Every action a definition runs in these tests is routed to RecordAction, and TearDown
        // puts back a default dispatch.
        NDefinedComponent::Logic.Action = &RecordAction;
        Journal.clear();
        // The seeker is itself a frobbable box at the origin, and its own NFrobComponent does the
        // probing.
        seeker = std::make_unique<Boxed>(0.0f);
        facing = seeker->entity.AddComponent<NFacingComponent>();
    }
    void TearDown() override
    {
        // The seeker is freed before the collision world is reset, the reverse of the order in
        // SetUp.
        seeker.reset();
        ResetCollisionWorld();
        NDefinedComponent::Logic = NDefinedComponent::LogicDispatch();
        NTickableManager::DestroyInstance();
    }

    NFrobComponent* Seeker() const { return seeker->frob; }

    std::unique_ptr<Boxed> seeker;
    NFacingComponent* facing = nullptr;
};
} // namespace

TEST_F(FrobTest, TheProbeFindsTheFirstFrobbableAheadOrWhereTheSeekerStands)
{
    enum Kind
    {
        Frobbable,
        Wall,
        Refusing,
    };
    struct Thing
    {
        Kind kind;
        float x;
    };
    const struct
    {
        const char* name;
        int32_t facing;
        std::vector<Thing> things;
        int found; // index into things, -1 for none
    } cases[] = {
        {"facing nowhere, one ahead", NFacingComponent::Facing_None, {{Frobbable, 0.8f}}, -1},
        {"facing nowhere, one overlapping", NFacingComponent::Facing_None, {{Frobbable, 0.3f}}, 0},
        {"facing an unknown way", 7, {{Frobbable, 0.8f}}, -1},
        {"facing right, one ahead", NFacingComponent::Facing_Right, {{Frobbable, 0.8f}}, 0},
        {"facing left, one to the right", NFacingComponent::Facing_Left, {{Frobbable, 0.8f}}, -1},
        {"facing left, one to the left", NFacingComponent::Facing_Left, {{Frobbable, -0.8f}}, 0},
        {"beyond reach", NFacingComponent::Facing_Right, {{Frobbable, 1.6f}}, -1},
        {"overlapping while facing away", NFacingComponent::Facing_Left, {{Frobbable, 0.3f}}, 0},
        {"the nearer of two", NFacingComponent::Facing_Right, {{Frobbable, 1.2f}, {Frobbable, 0.7f}}, 1},
        {"a wall in front hides one behind", NFacingComponent::Facing_Right, {{Wall, 0.6f}, {Frobbable, 0.9f}}, -1},
        {"a refusing one in front", NFacingComponent::Facing_Right, {{Refusing, 0.6f}, {Frobbable, 0.9f}}, -1},
    };
    // Each case places fresh boxes, which are freed when the iteration ends, so no case sees
    // another case's things.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Seven is none of the named facings. The table expects no target for it, even with a
        // frobbable box ahead.
        facing->facing = c.facing;
        std::vector<std::unique_ptr<Boxed>> placed;
        for (const Thing& thing : c.things)
        {
            // A wall is a Boxed without an NFrobComponent. A refusing thing has one whose
            // can-be-frobbed callback returns false, and it still hides the frobbable box behind
            // it.
            placed.push_back(std::make_unique<Boxed>(thing.x, thing.kind != Wall));
            if (thing.kind == Refusing)
                placed.back()->frob->SetCanBeFrobbedByCallback(&Refuses);
        }
        // One Update runs the probe and stores, as the target, the handle of the entity found, or
        // a null handle.
        Seeker()->Update();
        // A found index of -1 maps to a default NHandle, which the check compares with the target.
        const NHandle expected = c.found >= 0 ? placed[size_t(c.found)]->entity.GetHandle() : NHandle();
        EXPECT_EQ(Seeker()->GetTarget(), expected);
    }

    // The seeker's own refusal.
    facing->facing = NFacingComponent::Facing_Right;
    Boxed ahead(0.8f);
    // With the seeker refusing, a frobbable box straight ahead still gives a null target, and the
    // getter returns the callback that was installed.
    Seeker()->SetCanFrobCallback(&Refuses);
    Seeker()->Update();
    EXPECT_TRUE(Seeker()->GetTarget().IsNull());
    EXPECT_EQ(Seeker()->GetCanFrobCallback(), &Refuses);
}

TEST_F(FrobTest, AProbeStartedFromInsideAnotherKeepsItsResultsApart)
{
    // A seeker whose probe primitive has a controller of its own, which
    // starts another seeker's probe whenever the sweep reports a contact.
    NEntity outer;
    NSpatialComponent* const outerSpatial = outer.AddComponent<NSpatialComponent>();
    outerSpatial->Init();
    // The OnOverrideResult hook on this controller lets the test run code in the middle of the
    // outer probe's sweep.
    TestController probeController;
    NCollisionBox* const probe = new NCollisionBox(NVec3(0.25f, 0.25f, 0.0f));
    probe->SetController(&probeController);
    outer.AddComponent<NCollisionComponent>()->AddPrimitive(probe, NHashedString("Probe"));
    outer.AddComponent<NFacingComponent>()->facing = NFacingComponent::Facing_Right;
    NFrobComponent* const outerFrob = outer.AddComponent<NFrobComponent>();
    // Points the outer frob at the primitive named "Probe" instead of its default.
    outerFrob->probeName = NHashedString("Probe");

    facing->facing = NFacingComponent::Facing_Right;
    // The seeker and its inner target sit at y = 10, clear of first and second at y = 0, so the
    // two probes find different entities.
    seeker->spatial->current.position = NVec3(0.0f, 10.0f, 0.0f);
    seeker->spatial->Init();
    Boxed innerTarget(0.0f);
    innerTarget.spatial->current.position = NVec3(0.7f, 10.0f, 0.0f);
    innerTarget.spatial->Init();
    // Capped at ten, so a nested probe that reported contacts over and over would stop instead of
    // recursing. The last check expects fewer than ten.
    int nested = 0;
    probeController.OnOverrideResult = [&](NCollisionResult&) {
        if (nested < 10)
        {
            ++nested;
            Seeker()->Update();
        }
    };
    Boxed first(0.6f);
    Boxed second(0.9f);

    // The outer probe meets first at 0.6 before second at 0.9, and each contact starts a nested
    // Seeker()->Update. Afterwards the outer target must still be first and the inner target must
    // be innerTarget.
    outerFrob->Update();
    EXPECT_EQ(outerFrob->GetTarget(), first.entity.GetHandle());
    EXPECT_EQ(Seeker()->GetTarget(), innerTarget.entity.GetHandle());
    EXPECT_LT(nested, 10) << "each contact of the outer probe is reported once";
}

TEST_F(FrobTest, AFrobRunsTheTargetsCallbackThenItsEventWithTheSeekerAsOther)
{
    // Frob returns false while no probe has set a target.
    EXPECT_FALSE(Seeker()->Frob()) << "no target yet";

    facing->facing = NFacingComponent::Facing_Right;
    auto target = std::make_unique<Boxed>(0.8f);
    // The definition gives the target an OnFrobbed event whose Action has the Text "event", which
    // RecordAction writes to Journal.
    target->frob->ApplyDefinitionData(MakeNode(
        "Frob", {}, {MakeNode("Event", {{"Name", "OnFrobbed"}}, {MakeNode("Action", {{"Text", "event"}})})}));
    target->frob->SetOnFrobbedCallback(&NoteFrobbed);
    Seeker()->Update();
    ASSERT_EQ(Seeker()->GetTarget(), target->entity.GetHandle());

    // The callback runs first and the event second. The callback receives the seeker's handle, and
    // the event receives the target's frob component as self and the seeker entity as other.
    EXPECT_TRUE(Seeker()->Frob());
    EXPECT_EQ(Journal, (std::vector<std::string>{"callback", "event"}));
    EXPECT_EQ(CallbackSeeker, seeker->entity.GetHandle());
    EXPECT_EQ(EventSelf, target->frob->GetHandle());
    EXPECT_EQ(EventOther, seeker->entity.GetHandle());

    // Gone between the probe and the frob: nothing runs.
    Journal.clear();
    // Freeing the target leaves the seeker holding a stale handle. Frob must then return false and
    // record nothing.
    target.reset();
    EXPECT_FALSE(Seeker()->Frob());
    EXPECT_TRUE(Journal.empty());
}

namespace
{
class FontGame : public NBaseGame
{
public:
    NFont* GetDefaultInGameFont() override { return font; }
    NFont* font = nullptr;
};
} // namespace

TEST_F(FrobTest, ThePromptIsCentredAboveTheTargetInTheSeekersCamera)
{
    // The renderer flag, the font and the controls are set up here by hand, and everything made in
    // this test is torn down explicitly at its end, because the fixture's TearDown does not
    // destroy these singletons.
    NRenderer::ShutDown = false;
    auto* const game = new FontGame();
    NCore::Instance = game;
    {
        // TestFont queues strings instead of drawing them, so the test can read back their
        // positions, scales and colours.
        TestFont font;
        game->font = &font;
        NControlConfig* const controls = NControlConfig::GetInstance();
        controls->RegisterGroup(NHashedString("Gameplay"), true, true, false, false);
        controls->RegisterControl(NHashedString("Gameplay"), NHashedString("Interact"), false);
        controls->AddInputForControl(NHashedString("Gameplay"), NHashedString("Interact"),
                                     NDefinedInput::Digital(NDefinedInput::DigitalKey, 8));

        facing->facing = NFacingComponent::Facing_Right;
        Boxed target(0.8f);
        // The render position is set apart from the current position, so the check shows the
        // prompt follows render.position (40, 30).
        target.spatial->render.position = NVec3(40.0f, 30.0f, 0.0f); // drawn elsewhere than it stands
        Seeker()->Update();
        ASSERT_FALSE(Seeker()->GetTarget().IsNull());

        Seeker()->Render();
        // With no NCameraComponent, and then with one whose camera is null, nothing is queued.
        EXPECT_EQ(font.GetQueue().count, 0u) << "no camera component";
        NCameraComponent* const cameraComponent = seeker->entity.AddComponent<NCameraComponent>();
        Seeker()->Render();
        EXPECT_EQ(font.GetQueue().count, 0u) << "a camera component without a camera";

        NCamera camera(1.0f, 1.6f, 0.1f, 100.0f);
        camera.setPos(NVec3(10.0f, 5.0f, -20.0f));
        cameraComponent->camera = &camera;
        Seeker()->Render();
        ASSERT_EQ(font.GetQueue().count, 2u) << "the shadow, then the text";
        // Index 1 is the text string, and its measured width and height decide the centring.
        const std::string text = font.QueuedText(1);
        ASSERT_FALSE(text.empty());
        float width = 0.0f;
        float height = 0.0f;
        font.MeasureText(text.c_str(), int(text.size()), width, height, 1.0f, 1.0f, 0.0f, 0.0f, int(text.size()));
        ASSERT_GT(width, 0.0f);
        // Centred on (px - cx + 128, py - cy + 96).
        const float x = std::floor(40.0f - 10.0f + 128.0f - width / 2.0f);
        const float y = std::floor(30.0f - 5.0f + 96.0f - height / 2.0f);
        const NFont::QueuedString& shadow = font.GetQueue()[0];
        const NFont::QueuedString& shown = font.GetQueue()[1];
        EXPECT_EQ(shown.x, x);
        EXPECT_EQ(shown.y, y);
        // The shadow is queued first, one pixel right of the text and one pixel below it, in black
        // under the white text.
        EXPECT_EQ(shadow.x, x + 1.0f);
        EXPECT_EQ(shadow.y, y + 1.0f);
        EXPECT_EQ(shown.xScale, 1.0f);
        EXPECT_EQ(shown.topColour, NColor8(255, 255, 255, 255));
        EXPECT_EQ(shadow.topColour, NColor8(0, 0, 0, 255));
        EXPECT_EQ(shown.wrapWidth, 0.0f);
        // Cleared before the TestFont leaves scope, so the game is never left pointing at a
        // destroyed font.
        game->font = nullptr;
    }
    // These singletons are destroyed by hand. ShutDown is reset after the renderer is destroyed,
    // so later tests start with the flag false.
    NControlConfig::DestroyInstance();
    NLocMgr::DestroyInstance();
    NGlyphSetMgr::DestroyInstance();
    NRenderer::DestroyInstance();
    NRenderer::ShutDown = false;
    NGLObjMgr::DestroyInstance();
    NLogger::DestroyInstance();
    // The FontGame is deleted last, after the singletons that were created while it was the
    // current core.
    delete game;
}
