// How the swept move hands its hits to the platformer controller: landings
// before walls, steep surfaces that count as both, and bounces that use up
// the controller's bounce count.

#include "MovementTestSupport.h"

#include <cmath>

#include "collision/NCollisionSphere.h"
#include "collision/NPhysicsComponent.h"

using namespace movement_test;

namespace
{
std::vector<std::string> Order;

void RecordSlide(NEntity*, const NCollisionResult& result, bool)
{
    Order.push_back("land " + std::to_string(result.surfaceNormal.z).substr(0, 4));
}
void RecordLand(NEntity*, const NCollisionResult& result, bool)
{
    Order.push_back("land " + std::to_string(result.surfaceNormal.z).substr(0, 4));
}
bool RecordWall(NEntity*, const NCollisionResult& result)
{
    Order.push_back("wall " + std::to_string(result.surfaceNormal.z).substr(0, 4));
    return true;
}

// A sphere primitive controlled by the entity's spatial component, filed as
// its main primitive.
NSpatialComponent* AddSphereBody(NEntity* entity, const NVec3& position, float radius, bool blocker)
{
    NSpatialComponent* const spatial = entity->AddComponent<NSpatialComponent>();
    spatial->current.position = position;
    spatial->Init();
    NCollisionComponent* const collision = entity->AddComponent<NCollisionComponent>();
    collision->blocker = blocker;
    NCollisionSphere* const sphere = new NCollisionSphere(radius);
    sphere->SetController(spatial);
    sphere->SetBlocksCallback(&NCollisionComponent::BlocksOther);
    sphere->SetRespondsCallback(&NCollisionComponent::PingsOther);
    collision->AddPrimitive(sphere, gNullStr);
    return spatial;
}

class SpatialPhysicsTest : public MovementTest
{
protected:
    void SetUp() override
    {
        MovementTest::SetUp();
        Order.clear();
    }
};
} // namespace

TEST_F(SpatialPhysicsTest, LandingsAreReportedBeforeWalls)
{
    // Spheres met at chosen heights give contact normals with a chosen part
    // along up. The mover passes through, so one move meets them all.
    struct Rock
    {
        NVec3 centre;
    };
    struct Case
    {
        const char* what;
        std::vector<Rock> rocks;
        std::vector<std::string> order;
    };
    const std::vector<Case> cases = {
        // Met 0.4 below the mover's centre: upward component 0.2, within 15 degrees of
        // vertical and leaning back: a (steep) landing, then a wall.
        {"steep", {{{0, 0, -0.4f}}}, {"land 0.20", "wall 0.20"}},
        // A wall met first and a landing (upward component 0.3, no wall) met later:
        // the landing is still reported first.
        {"wall then floor", {{{0, 0, 0}}, {{-6, 0, -0.6f}}}, {"land 0.30", "wall 0.00"}},
    };
    for (const Case& c : cases)
    {
        EntityPool pool;
        Order.clear();
        for (const Rock& rock : c.rocks)
            AddSphereBody(pool.Make(), rock.centre, 1.0f, true);
        NEntity* const mover = pool.Make();
        NSpatialComponent* const s = AddSphereBody(mover, NVec3(5, 0, 0), 1.0f, false);
        mover->GetComponent<NCollisionComponent>()->GetPrimitiveByName(gNullStr)->SetCollisionResponseType(
            CollisionResponse_PassThrough);
        NPhysicsComponent* const physics = mover->AddComponent<NPhysicsComponent>();
        physics->SetSlideCallback(&RecordSlide);
        physics->SetLandCallback(&RecordLand);
        physics->SetCanWallHugCallback(&RecordWall);

        s->DoSweptMove(NVec3(5, 0, 0), NVec3(-10, 0, 0));
        EXPECT_EQ(Order, c.order) << c.what;
        EXPECT_TRUE(physics->sliding) << c.what << ": too steep to stand on";
        EXPECT_TRUE(physics->touchingWall) << c.what;
    }
}

TEST_F(SpatialPhysicsTest, BouncesHalveTheVelocityWhileTheCountLasts)
{
    NEntity* const wall = Make();
    AddBody(wall, NVec3(5, 0, 0), 2.0f, 20.0f, true);
    NEntity* const mover = Make();
    NSpatialComponent* const s = AddBody(mover, NVec3(1, 0, 0), 0.5f, 0.5f, false, CollisionResponse_Bounce);
    NPhysicsComponent* const physics = mover->AddComponent<NPhysicsComponent>();
    physics->bounceCount = 2;

    for (const float expected : {-90.0f, -90.0f, -180.0f})
    {
        s->current.position = NVec3(1, 0, 0);
        s->current.velocity = NVec3(180, 0, 0);
        s->current.acceleration = NVec3();
        s->Init();
        s->Integrate(Dt);
        EXPECT_NEAR(s->current.velocity.x, expected, 1e-3f);
    }
    EXPECT_EQ(physics->bounceCount, 0);
}
