// Which candidates a query leaves out because of who owns them. The test
// applies only between primitives whose controllers' collision owners are
// spatial components with entities: then an entity never meets its own
// primitives and a moving base never meets what rides on it. Owners of any
// other kind are never compared, not even when they are the same object.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "CollisionTestSupport.h"
#include "collision/NBasingComponent.h"
#include "collision/NCollisionBox.h"
#include "collision/NSpatialComponent.h"
#include "entity/NEntity.h"

namespace {

// Two entities, two loose spatial components (no entity) and a plain owner,
// from which each case wires the mover's and the candidate's controllers.
struct Cast3
{
    Cast3()
    {
        for (NEntity*& e : Entities) {
            e = new NEntity();
            e->AddComponent<NSpatialComponent>();
        }
        // A second spatial component of entity 0, as a second controller of it.
        Extra.owner = Entities[0];
    }
    ~Cast3()
    {
        Mover.reset();
        Candidate.reset();
        // The cases link bases by hand, one side only: unlink before either goes.
        for (NEntity* e : Entities) {
            if (NBasingComponent* basing = e->GetComponent<NBasingComponent>())
                basing->base = nullptr;
        }
        for (NEntity* e : Entities)
            delete e;
    }
    NSpatialComponent* Spatial(int i) { return Entities[i]->GetComponent<NSpatialComponent>(); }
    NBasingComponent* Basing(int i) { return Entities[i]->AddComponent<NBasingComponent>(); }

    NEntity* Entities[2] = {};
    NSpatialComponent Extra;
    NSpatialComponent Loose;
    TestCollisionOwner Plain;
    TestController MoverPlace;
    TestController CandidatePlace{NVec3(5, 0, 0)};
    std::unique_ptr<NCollisionBox> Mover;
    std::unique_ptr<NCollisionBox> Candidate;
};

struct OwnerCase
{
    const char* name;
    std::function<void(Cast3&)> wire;  // sets the two controllers (and links)
    bool met;                          // whether the candidate is found
};

class SweepOwnerTest : public CollisionWorldTest
{
};

}  // namespace

TEST_F(SweepOwnerTest, OnlySpatialOwnersWithEntitiesAreCompared)
{
    const auto place = [](NSpatialComponent* s, const NVec3& at) {
        s->current.position = at;
        return s;
    };
    const OwnerCase cases[] = {
        {"no owners", [](Cast3&) {}, true},
        {"the same plain owner",
         [](Cast3& c) {
             c.MoverPlace.Owner = &c.Plain;
             c.CandidatePlace.Owner = &c.Plain;
         },
         true},
        {"the same spatial component without an entity",
         [&](Cast3& c) {
             c.Mover->SetController(place(&c.Loose, {5, 0, 0}));
             c.Candidate->SetController(&c.Loose);
         },
         true},
        {"a spatial owner against a plain one",
         [&](Cast3& c) {
             c.Mover->SetController(c.Spatial(0));
             c.CandidatePlace.Owner = &c.Plain;
         },
         true},
        {"the same spatial component of an entity",
         [&](Cast3& c) {
             c.Mover->SetController(place(c.Spatial(0), {5, 0, 0}));
             c.Candidate->SetController(c.Spatial(0));
         },
         false},
        {"two spatial components of one entity",
         [&](Cast3& c) {
             c.Mover->SetController(c.Spatial(0));
             c.Candidate->SetController(place(&c.Extra, {5, 0, 0}));
         },
         false},
        {"two entities",
         [&](Cast3& c) {
             c.Mover->SetController(c.Spatial(0));
             c.Candidate->SetController(place(c.Spatial(1), {5, 0, 0}));
         },
         true},
        {"the candidate rides on the mover",
         [&](Cast3& c) {
             c.Mover->SetController(c.Spatial(0));
             c.Candidate->SetController(place(c.Spatial(1), {5, 0, 0}));
             c.Basing(0);
             c.Basing(1)->base = c.Entities[0];
         },
         false},
        {"the candidate names the mover as base, the mover has no basing",
         [&](Cast3& c) {
             c.Mover->SetController(c.Spatial(0));
             c.Candidate->SetController(place(c.Spatial(1), {5, 0, 0}));
             c.Basing(1)->base = c.Entities[0];
         },
         true},
        {"the mover rides on the candidate",
         [&](Cast3& c) {
             c.Mover->SetController(c.Spatial(0));
             c.Candidate->SetController(place(c.Spatial(1), {5, 0, 0}));
             c.Basing(0)->base = c.Entities[1];
             c.Basing(1);
         },
         true},
    };
    for (const bool culling : {true, false}) {
        for (const OwnerCase& k : cases) {
            SCOPED_TRACE(testing::Message() << k.name << (culling ? ", culled" : ", plain"));
            World().SetTightCulling(culling);
            Cast3 c;
            c.Mover = std::make_unique<NCollisionBox>(NVec3(1, 1, 1));
            c.Mover->SetController(&c.MoverPlace);
            c.Candidate = std::make_unique<NCollisionBox>(NVec3(2, 2, 1));
            c.Candidate->SetController(&c.CandidatePlace);
            c.Candidate->SetBlocksCallback(&AlwaysBlocks);
            k.wire(c);

            NUtilVector<NCollisionResult> results;
            World().Sweep(results, c.Mover.get(), {0, 0, 0}, {10, 0, 0}, 0, 0xFFFFFFFFu);
            ASSERT_EQ(results.count, k.met ? 2u : 1u);
            if (k.met) {
                EXPECT_EQ(results[0].other, c.Candidate.get());
            }
            results.clear();
            EXPECT_EQ(World().Intersects(results, c.Mover.get(), {4, 0, 0}, 0, 0xFFFFFFFFu), k.met);
        }
    }
}
