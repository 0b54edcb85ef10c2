#pragma once
// Helpers for the movement tests: entities made of real components with a
// box placed by hand, a recorder for the events their definitions run, and a
// fixture with a fresh collision world, default physics settings and a
// 60-steps-per-second game step.

#include <gtest/gtest.h>

#include "collision/CollisionTestSupport.h"

#include <memory>
#include <string>
#include <vector>

#include "collision/NBasingComponent.h"
#include "collision/NCollisionBox.h"
#include "collision/NCollisionComponent.h"
#include "collision/NGameOctree.h"
#include "collision/NPhysicsGlobals.h"
#include "collision/NPusherComponent.h"
#include "collision/NSpatialComponent.h"
#include "content/DefFileTestSupport.h"
#include "core/NCore.h"
#include "entity/NDefinedComponent.h"
#include "entity/NEntity.h"

namespace movement_test
{
constexpr float StepsPerSecond = 60.0f;
constexpr float Dt = 1.0f / StepsPerSecond;
constexpr float Skin = 0.015f;

// One event as the logic layer received it.
struct EventCall
{
    std::string text;
    NHandle self;
    NHandle other;
};

struct EventRecorder
{
    static std::vector<EventCall> Calls;
    // Run for every action after it is recorded, to let a test act on it.
    static void (*OnAction)(const EventCall& call);

    static void Action(const NString& text, NHandle self, NHandle other)
    {
        Calls.push_back({text.c_str(), self, other});
        if (OnAction != nullptr)
            OnAction(Calls.back());
    }
    static std::vector<std::string> Texts()
    {
        std::vector<std::string> out;
        for (const EventCall& call : Calls)
            out.push_back(call.text);
        return out;
    }
};
inline std::vector<EventCall> EventRecorder::Calls;
inline void (*EventRecorder::OnAction)(const EventCall& call) = nullptr;

// An "Event" node named `name` whose one action line is `text`.
inline NDefFileNode EventNode(const char* name, const char* text)
{
    return def_test::MakeNode("Event", {{"Name", name}},
                              {def_test::MakeNode("Action", {{"Text", text}})});
}

// A definition node holding only the given events (name, action text).
inline NDefFileNode EventsNode(std::initializer_list<std::pair<const char*, const char*>> events)
{
    NDefFileNode node = def_test::MakeNode("Component");
    for (const auto& [name, text] : events)
        node.Children.push(EventNode(name, text));
    return node;
}

// Owns entities made by a test and destroys those still alive at the end.
class EntityPool
{
public:
    ~EntityPool()
    {
        for (const NHandle& handle : Handles)
            delete Cast<NEntity>(handle.Get());
    }
    NEntity* Make()
    {
        NEntity* const entity = new NEntity();
        Handles.push_back(entity->GetHandle());
        return entity;
    }

private:
    std::vector<NHandle> Handles;
};

// Gives an entity a spatial component at `position` and a main box of the
// given half extents (z 1), controlled by that spatial component, with the
// collision component's callbacks wired.
inline NSpatialComponent* AddBody(NEntity* entity, const NVec3& position, float halfX, float halfY,
                                  bool blocker, CollisionResponse response = CollisionResponse_Slide)
{
    NSpatialComponent* const spatial = entity->AddComponent<NSpatialComponent>();
    spatial->current.position = position;
    spatial->Init();
    NCollisionComponent* const collision = entity->AddComponent<NCollisionComponent>();
    collision->blocker = blocker;
    NCollisionBox* const box = new NCollisionBox(NVec3(halfX, halfY, 1.0f));
    box->SetController(spatial);
    box->SetCollisionResponseType(response);
    box->SetIHitOtherCallback(&NCollisionComponent::OnHitByOther);
    box->SetOtherHitMeCallback(&NCollisionComponent::OnHitByOther);
    box->SetBlocksCallback(&NCollisionComponent::BlocksOther);
    box->SetRespondsCallback(&NCollisionComponent::PingsOther);
    collision->AddPrimitive(box, gNullStr);
    return spatial;
}

inline NSpatialComponent* Spatial(NEntity* entity)
{
    return entity->GetComponent<NSpatialComponent>();
}

inline NBasingComponent* Basing(NEntity* entity)
{
    return entity->GetComponent<NBasingComponent>();
}

class MovementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetWorld();
        EventRecorder::Calls.clear();
        EventRecorder::OnAction = nullptr;
        NDefinedComponent::Logic.Action = &EventRecorder::Action;
        NCore::GetInstance()->stepDelta = Dt;
    }
    void TearDown() override
    {
        Pool.reset();
        NDefinedComponent::Logic = NDefinedComponent::LogicDispatch();
        NSpatialComponent::MyGlobalCallback = nullptr;
        ResetWorld();
    }

    static void ResetWorld() { ResetCollisionWorld(); }

    NEntity* Make() { return Pool->Make(); }

    static uint32_t WorldCount() { return NGameOctree::GetInstance()->GetPrimitives().count; }

    std::unique_ptr<EntityPool> Pool = std::make_unique<EntityPool>();
};
} // namespace movement_test
