#pragma once
// Test doubles for the collision tests: a controller that places primitives
// where a test says, an owner object for them, and a fixture that gives every
// test a fresh collision world and default physics settings.

#include <gtest/gtest.h>

#include <functional>

#include "collision/NCollisionInterface.h"
#include "collision/NGameOctree.h"
#include "collision/NPhysicsGlobals.h"
#include "core/NRTTIBase.h"

// Stands where the spatial component would: the object a primitive belongs to.
class TestCollisionOwner : public NRTTIBase
{
    N_RTTI_CLASS(TestCollisionOwner, NRTTIBase)
};

class TestController final : public NCollisionInterfaceController
{
public:
    TestController() = default;
    explicit TestController(const NVec3& position) : Position(position) {}

    NVec3 GetPosition() override { return Position; }
    NQuat GetRotation() override { return Rotation; }
    NVec3 GetScale() override { return Scale; }
    NRTTIBase* GetCollisionOwner() override { return Owner; }
    void OverrideCollisionResult(NCollisionResult& result) override
    {
        ++OverrideResultCalls;
        if (OnOverrideResult)
            OnOverrideResult(result);
    }
    void OverrideSlideAlphas(float& horizontal, float& vertical, bool fromVelocityResponse) override
    {
        ++OverrideAlphaCalls;
        LastAlphaFlag = fromVelocityResponse;
        if (OnOverrideAlphas)
            OnOverrideAlphas(horizontal, vertical);
    }

    NVec3 Position;
    NQuat Rotation;
    NVec3 Scale{1.0f, 1.0f, 1.0f};
    NRTTIBase* Owner = nullptr;
    int OverrideResultCalls = 0;
    int OverrideAlphaCalls = 0;
    bool LastAlphaFlag = true;
    std::function<void(NCollisionResult&)> OnOverrideResult;
    std::function<void(float&, float&)> OnOverrideAlphas;
};

// Blocks callback for primitives that should stop movers.
inline bool AlwaysBlocks(NCollisionInterface*, NCollisionInterface*)
{
    return true;
}

// A new, empty collision world and the default physics globals (z up, no
// slide bias).
inline void ResetCollisionWorld()
{
    delete NGameOctree::Instance;
    NGameOctree::Instance = nullptr;
    NPhysicsGlobals::WorldUp = NVec3(0.0f, 0.0f, 1.0f);
    NPhysicsGlobals::SlideAlphaHorizontal = 0.0f;
    NPhysicsGlobals::SlideAlphaVertical = 0.0f;
}

class CollisionWorldTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset() { ResetCollisionWorld(); }

    static NGameOctree& World() { return *NGameOctree::GetInstance(); }
};

// The exact float nearest to a value worked out by hand, for comparisons
// that allow a few units of rounding in the last place.
constexpr float kFractionTolerance = 1e-5f;
constexpr float kPositionTolerance = 1e-4f;

inline void ExpectVecNear(const NVec3& actual, const NVec3& expected, float tolerance,
                          const char* what = "")
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}
