#pragma once
// A room as the game fills it, for the fixed-step benchmark and the tests that
// count what a fixed step costs: 28 straight walls (the room's outline and six
// closed platforms, merged runs of tiles as the game's rooms have them), a
// player and a number of movers. Every body is an entity with spatial,
// collision, basing and physics components, stepped in the controller's
// documented order; every third mover runs an "OnTouch" event through the
// logic core on each hit. The walls belong to one world entity, which has a
// spatial and a collision component and nothing else.
//
// RoomLine stands in for the game's own wall primitive: one straight,
// one-sided line that faces (d.y, −d.x) for its direction d.

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "collision/NBasingComponent.h"
#include "collision/NCollisionBox.h"
#include "collision/NCollisionComponent.h"
#include "collision/NCollisionInstance.h"
#include "collision/NGameOctree.h"
#include "collision/NPhysicsComponent.h"
#include "collision/NPhysicsGlobals.h"
#include "collision/NSpatialComponent.h"
#include "content/NDefFile.h"
#include "core/NCore.h"
#include "entity/NDefinedComponent.h"
#include "entity/NEntity.h"
#include "entity/NLogicApplicator.h"
#include "entity/NLogicCore.h"

class RoomLine final : public NCollisionInstance
{
    N_RTTI_CLASS(RoomLine, NCollisionInstance)

public:
    RoomLine(const NVec3& start, const NVec3& end) : Start(start), End(end) {}

    // Against a box: the line pushed out by the box's half size along its
    // facing and lengthened by it at both ends. Nothing against other shapes.
    bool GatherExpandedGeometry(NUtilVector<NExpandedCollision>& out, NCollisionInterface* other,
                                NCollisionInterface*) override
    {
        const NCollisionBox* box = Cast<NCollisionBox>(other);
        if (!box || !Controller)
            return true;
        const NVec3 at = Controller->GetPosition();
        const NVec3 d = Normalize(End - Start);
        const NVec3 n(d.y, -d.x, 0);
        const NVec3 h = box->GetHalfExtents();
        out.push(NExpandedCollision::Line(at + Start + CompMul(n - d, h), at + End + CompMul(n + d, h)));
        return true;
    }
    bool Intersects(NCollisionInterface*, const NVec3&, NCollisionInterface*) override { return false; }
    NAABB GetBoundingAABB() override { return NAABB::WholeWorld(); }
    NAABB GetTraversalAABB(const NVec3&, const NVec3&) override { return NAABB::WholeWorld(); }
    bool BlocksOther(NCollisionInterface*) override { return true; }
    bool PingsOther(NCollisionInterface*) override { return true; }

    // The line's box grown by what the reach adds at its ends, any height.
    bool GetTightExtents(const NVec3& reach, NTightExtents& out) override
    {
        if (!Controller)
            return false;
        const NVec3 at = Controller->GetPosition();
        const bool level = Start.x == End.x || Start.y == End.y;
        NVec3 grow(std::fabs(reach.x), std::fabs(reach.y), 0);
        out.facing = NTightExtents::Facing::Axes;
        if (!level) {
            const NVec3 d = Normalize(End - Start);
            out.normal = NVec3(d.y, -d.x, 0);
            out.facing = NTightExtents::Facing::Normal;
            grow.x *= std::fabs(d.x) + std::fabs(d.y);
            grow.y *= std::fabs(d.x) + std::fabs(d.y);
        }
        const float inf = std::numeric_limits<float>::infinity();
        const NVec3 a = at + Start;
        const NVec3 b = at + End;
        out.box = NAABB({(a.x < b.x ? a.x : b.x) - grow.x, (a.y < b.y ? a.y : b.y) - grow.y, -inf},
                        {(a.x < b.x ? b.x : a.x) + grow.x, (a.y < b.y ? b.y : a.y) + grow.y, inf});
        return true;
    }

    NVec3 Start;
    NVec3 End;
};

class RoomScene
{
public:
    static constexpr float Dt = 1.0f / 60.0f;
    static constexpr float Width = 320.0f;
    static constexpr float Height = 192.0f;

    // The room with `movers` movers besides the player; `seed` places them.
    explicit RoomScene(int movers, uint32_t seed = 5)
    {
        NPhysicsGlobals::WorldUp = NVec3(0.0f, -1.0f, 0.0f);
        NCore* const app = NCore::GetInstance();
        app->stepDelta = Dt;
        app->stepTime = 0.0f;
        SavedLogic = NDefinedComponent::Logic;
        NDefinedComponent::Logic.Action = &NLogicCore::Action;
        NLogicApplicator::AddActionCallback(&CountTouch);

        WorldEntity = MakeEntity();
        WorldEntity->AddComponent<NSpatialComponent>();
        WorldEntity->AddComponent<NCollisionComponent>();
        BuildWalls();

        std::mt19937 random(seed);
        std::uniform_real_distribution<float> x(16.0f, Width - 16.0f);
        std::uniform_real_distribution<float> y(16.0f, Height - 40.0f);
        Player = MakeBody(NVec3(40.0f, Height - 20.0f, 0.0f), 4.0f, 6.0f, false, false);
        for (int i = 0; i < movers; ++i) {
            // In braces the draws run left to right whatever the compiler.
            const NVec3 at{x(random), y(random), 0.0f};
            Movers.push_back(MakeBody(at, 4.0f, 4.0f, i % 2 == 0, i % 3 == 0));
            Directions.push_back(i % 2 == 0 ? 1.0f : -1.0f);
        }
    }

    ~RoomScene()
    {
        Lines.clear();
        for (const NHandle& handle : Entities)
            delete Cast<NEntity>(handle.Get());
        NLogicApplicator::ActionCallbacks.removeElement(&CountTouch);
        NDefinedComponent::Logic = SavedLogic;
    }
    RoomScene(const RoomScene&) = delete;
    RoomScene& operator=(const RoomScene&) = delete;

    // One fixed step of every body: the player runs right and jumps now and
    // then, each mover runs its way, turning and jumping on a schedule of its own.
    void Step()
    {
        const NGameOctree::IndexedStep indexed;
        NCore::GetInstance()->stepTime += Dt;
        const bool playerJump = Steps % 50 == 0;
        StepBody(Player, NVec3(96.0f, 0.0f, 0.0f), playerJump);
        for (size_t i = 0; i < Movers.size(); ++i) {
            if ((Steps + static_cast<int>(i) * 7) % 120 == 0)
                Directions[i] = -Directions[i];
            const bool jump = (Steps + static_cast<int>(i) * 13) % 90 == 0;
            StepBody(Movers[i], NVec3(48.0f * Directions[i], 0.0f, 0.0f), jump);
        }
        ++Steps;
    }

    size_t BodyCount() const { return Movers.size() + 1; }
    // Body i: the player first, then the movers in the order they were made.
    NPhysicsComponent* Body(size_t i) const { return i == 0 ? Player : Movers[i - 1]; }
    static int Touches() { return TouchCount; }

private:
    static bool CountTouch(const NHashedString&, const NUtilVector<NString>&, NHandle, NHandle)
    {
        ++TouchCount;
        return true;
    }

    NEntity* MakeEntity()
    {
        NEntity* const entity = new NEntity();
        Entities.push_back(entity->GetHandle());
        return entity;
    }

    void AddLine(float x0, float y0, float x1, float y1)
    {
        auto line = std::make_unique<RoomLine>(NVec3(x0, y0, 0.0f), NVec3(x1, y1, 0.0f));
        line->SetController(WorldEntity->GetComponent<NSpatialComponent>());
        Lines.push_back(std::move(line));
    }

    // The outline faces into the room; each platform's outline faces out.
    void BuildWalls()
    {
        AddLine(0.0f, Height, Width, Height);  // floor, facing up (−y)
        AddLine(Width, Height, Width, 0.0f);    // right wall, facing left
        AddLine(Width, 0.0f, 0.0f, 0.0f);       // ceiling, facing down
        AddLine(0.0f, 0.0f, 0.0f, Height);      // left wall, facing right
        const float platforms[6][4] = {
            {24, 152, 96, 160},   {128, 144, 200, 152}, {232, 152, 304, 160},
            {56, 104, 136, 112},  {176, 96, 264, 104},  {96, 56, 216, 64},
        };
        for (const auto& p : platforms) {
            AddLine(p[0], p[1], p[2], p[1]);  // top, facing up
            AddLine(p[2], p[1], p[2], p[3]);  // right side
            AddLine(p[2], p[3], p[0], p[3]);  // bottom, facing down
            AddLine(p[0], p[3], p[0], p[1]);  // left side
        }
    }

    static NDefFileNode Node(const char* name)
    {
        NDefFileNode node;
        node.NodeName = NHashedString(name);
        return node;
    }

    // A collision definition: a box of the given half size, blocking or not,
    // and optionally an "OnTouch" event with one action line.
    static NDefFileNode CollisionDefinition(float halfX, float halfY, bool blocker, bool touchEvent)
    {
        NDefFileNode vector = Node("Vector");
        vector.KeyValues[NHashedString("X")] = NString(std::to_string(halfX).c_str());
        vector.KeyValues[NHashedString("Y")] = NString(std::to_string(halfY).c_str());
        NDefFileNode extents = Node("Extents");
        extents.Children.push(vector);
        NDefFileNode primitive = Node("Primitive");
        primitive.KeyValues[NHashedString("Type")] = NString("Box");
        primitive.Children.push(extents);
        NDefFileNode collision = Node("Collision");
        collision.KeyValues[NHashedString("Blocker")] = NString(blocker ? "True" : "False");
        collision.Children.push(primitive);
        if (touchEvent) {
            NDefFileNode action = Node("Action");
            action.KeyValues[NHashedString("Text")] = NString("touched other");
            NDefFileNode event = Node("Event");
            event.KeyValues[NHashedString("Name")] = NString("OnTouch");
            event.Children.push(action);
            collision.Children.push(event);
        }
        return collision;
    }

    NPhysicsComponent* MakeBody(const NVec3& at, float halfX, float halfY, bool blocker, bool touchEvent)
    {
        NEntity* const entity = MakeEntity();
        NSpatialComponent* const spatial = entity->AddComponent<NSpatialComponent>();
        spatial->current.position = at;
        spatial->Init();
        entity->AddComponent<NCollisionComponent>()->ApplyDefinitionData(
            CollisionDefinition(halfX, halfY, blocker, touchEvent));
        entity->AddComponent<NBasingComponent>();
        NPhysicsComponent* const physics = entity->AddComponent<NPhysicsComponent>();
        const float heights[] = {33.6f, 21.6f};
        physics->InitConstants(96.0f, heights, 2, 0.325f, 0.5f, 0.0f);
        physics->OnSpawn(true);
        return physics;
    }

    static void StepBody(NPhysicsComponent* physics, const NVec3& move, bool jump)
    {
        physics->Function1_NeedsName(jump);
        physics->Function1_5_LOL_ApplyMoveAttempt(move, jump, jump);
        physics->Function2_NeedsName(jump);
        physics->Function3_Commit_Upkeep(Dt);
        physics->Function3_5_Integrate(Dt);
        physics->Function4_Apply_Terminal_Velocity();
        physics->Function5_TickGracePeriods(Dt);
    }

    static inline int TouchCount = 0;
    NDefinedComponent::LogicDispatch SavedLogic;
    NEntity* WorldEntity = nullptr;
    std::vector<NHandle> Entities;
    std::vector<std::unique_ptr<RoomLine>> Lines;
    NPhysicsComponent* Player = nullptr;
    std::vector<NPhysicsComponent*> Movers;
    std::vector<float> Directions;
    int Steps = 0;
};
