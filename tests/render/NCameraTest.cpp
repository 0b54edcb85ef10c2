/*
 * Tests the camera's frame (forward, left, up), its view and projection matrices, projecting
 * points to device coordinates and back, steering and moving, and the dirty flag that controls
 * when matrices are rebuilt. The camera reads the shared global NPhysicsGlobals::WorldUp, so the
 * fixture saves it and sets z up before each test, and many cases set it again before building a
 * camera. Changes such as setPos, steering or lens edits only mark the camera dirty; update()
 * turns the frame, and the matrix getters rebuild and clear the flag. Expected values are
 * hand-worked, mostly with a 90-degree lens, where tan(pi/4) = 1 keeps the numbers simple.
 */
#include "render/NCamera.h"

#include "collision/NPhysicsGlobals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

// Expected values below are worked out by hand from the camera's frame and
// lens; the comments next to them show the arithmetic.

namespace
{
// As a lens size this gives a 90-degree vertical view, whose half-angle has tangent 1.
constexpr float kHalfPi = 1.5707964f;
// Sine and cosine of 89 degrees, the angle pitchLimit allows: 1.5533431 radians.
constexpr float kSin89 = 0.99984770f;
constexpr float kCos89 = 0.01745241f;
const NVec3 kZUp(0.0f, 0.0f, 1.0f);
// The game points up along negative y.
const NVec3 kGameUp(0.0f, -1.0f, 0.0f);

// Compares all 16 elements in storage order. A tolerance of 0 demands exact equality.
void ExpectMatrixNear(const NMat4& actual, const float (&expected)[16], float tolerance, const std::string& what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected[i], tolerance) << what << ", element " << i;
}

void ExpectVecNear(const NVec3& actual, const NVec3& expected, float tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what << ", x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what << ", y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what << ", z";
}

std::string Str(const NVec3& v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// WorldUp is process-wide state. Restoring it in TearDown keeps a case that changes it from
// leaking into later tests.
class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedWorldUp = NPhysicsGlobals::WorldUp;
        NPhysicsGlobals::WorldUp = kZUp;
    }
    void TearDown() override { NPhysicsGlobals::WorldUp = savedWorldUp; }

    NVec3 savedWorldUp;
};
} // namespace

TEST_F(CameraTest, NewCameraHasTheDefaultFrameAndHandWorkedMatrices)
{
    // The arguments are lens size (radians for a perspective lens), aspect ratio, near clip and
    // far clip, as the other tests use them.
    NCamera camera(kHalfPi, 1.0f, 0.1f, 100.0f);

    EXPECT_FALSE(camera.isDirty());
    EXPECT_EQ(camera.getPos(), NVec3(0, 0, 0));
    ExpectVecNear(camera.getForward(), NVec3(1, 0, 0), 0.0f, "forward");
    ExpectVecNear(camera.getLeft(), NVec3(0, 1, 0), 0.0f, "left");
    ExpectVecNear(camera.getUp(), NVec3(0, 0, 1), 0.0f, "up");
    // useWorldUp defaults to true, so yaw and roll are judged against the global up unless a test
    // turns it off.
    EXPECT_TRUE(camera.useWorldUp);
    EXPECT_FLOAT_EQ(camera.pitchLimit, 1.5533431f);
    // A target aspect of -1 means none is set; the projection test shows that this value leaves
    // only the real aspect in use.
    EXPECT_FLOAT_EQ(camera.getTargetAspectRatio(), -1.0f);
    EXPECT_FALSE(camera.isOrthographic());

    // Columns right = (0, -1, 0), up = (0, 0, 1), -forward = (-1, 0, 0).
    const float view[16] = {0, 0, -1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    ExpectMatrixNear(camera.getViewMatrix(), view, 0.0f, "view");

    // tan(pi/4) = 1 gives x and y scale 1; 100 / (0.1 - 100) and
    // 0.1 * 100 / (0.1 - 100).
    const float proj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.001001f, -1, 0, 0, -0.1001001f, 0};
    ExpectMatrixNear(camera.getProjMatrix(), proj, 1e-6f, "projection");

    // Each view row picks rows of the projection: row 0 is -(projection row 2).
    const float viewProj[16] = {0, 0, 1.001001f, 1, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.1001001f, 0};
    // The product comes straight from a getter on a fresh camera, so no update() call is needed
    // before reading any matrix.
    ExpectMatrixNear(camera.getViewProjMatrix(), viewProj, 1e-6f, "view-projection");
}

TEST_F(CameraTest, ViewMatrixCarriesTheFrameAndMovesThePositionToTheOrigin)
{
    struct Case
    {
        const char* name;
        NVec3 worldUp;
        NVec3 forward;
        NVec3 position;
        float view[16];
    };
    const Case cases[] = {
        // Default frame at (2, 3, 4): last row (left.p, -(up.p), forward.p).
        {"z up", kZUp, NVec3(1, 0, 0), NVec3(2, 3, 4), {0, 0, -1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 3, -4, 2, 1}},
        // Up -y, looking down -z: left = (0,-1,0) x (0,0,-1) = (1, 0, 0),
        // up = (0,0,-1) x (1,0,0) = (0, -1, 0); at (5, 6, 7) the last row is
        // (5, 6, -7).
        {"game up", kGameUp, NVec3(0, 0, -1), NVec3(5, 6, 7), {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 5, 6, -7, 1}},
    };
    for (const Case& c : cases)
    {
        // World up is set before the camera is built, so its default frame already matches the up
        // in this case.
        NPhysicsGlobals::WorldUp = c.worldUp;
        NCamera camera(kHalfPi, 1.0f, 0.1f, 100.0f);
        camera.setForward(c.forward);
        camera.setPos(c.position);
        ExpectMatrixNear(camera.getViewMatrix(), c.view, 1e-6f, c.name);
    }
}

TEST_F(CameraTest, ProjectionFollowsTheLensAndTheTargetAspect)
{
    struct Case
    {
        const char* name;
        float aspect;
        float target;
        bool ortho;
        float size;
        // Only these entries are given; the test fills every other entry with zero.
        float m0, m5, m10, m11, m12, m13, m14, m15;
    };
    const Case cases[] = {
        // tan(pi/4) = 1 throughout; the vertical view holds: x = 1 / aspect.
        {"aspect 4/3, no target", 4.0f / 3.0f, -1.0f, false, kHalfPi, 0.75f, 1.0f, -1.001001f, -1, 0, 0, -0.1001001f,
         0},
        // Narrower than 16/9: x = 1 / (16/9) = 0.5625, y = 4/3 x = 0.75.
        {"aspect 4/3, target 16/9", 4.0f / 3.0f, 16.0f / 9.0f, false, kHalfPi, 0.5625f, 0.75f, -1.001001f, -1, 0, 0,
         -0.1001001f, 0},
        // Wider than the target: the vertical view holds again.
        {"aspect 2, target 16/9", 2.0f, 16.0f / 9.0f, false, kHalfPi, 0.5f, 1.0f, -1.001001f, -1, 0, 0, -0.1001001f,
         0},
        // Height 192 at 5/3 sees 320 x 192: 2/320, 2/192, 1/(0.1-100),
        // 0.1/(0.1-100).
        {"orthographic 192 at 5/3", 5.0f / 3.0f, -1.0f, true, 192.0f, 0.00625f, 0.010416667f, -0.01001001f, 0, 0, 0,
         -0.001001001f, 1},
    };
    for (const Case& c : cases)
    {
        NCamera camera(kHalfPi, c.aspect, 0.1f, 100.0f);
        // Passing -1 keeps the camera without a target aspect, so only the real aspect shapes the
        // matrix.
        camera.setTargetAspectRatio(c.target);
        if (c.ortho)
            camera.toggleOrthographic(true, c.size);
        const float expected[16] = {c.m0, 0, 0, 0, 0, c.m5, 0, 0, 0, 0, c.m10, c.m11, c.m12, c.m13, c.m14, c.m15};
        ExpectMatrixNear(camera.getProjMatrix(), expected, 1e-6f, c.name);
    }
}

TEST_F(CameraTest, ProjectGivesHandWorkedDeviceCoordinates)
{
    struct Case
    {
        const char* name;
        bool ortho;
        NVec3 position;
        NVec3 forward;
        bool gameUp;
        NVec3 point;
        NVec3 ndc;
    };
    const Case cases[] = {
        // View (1, 1, -2): x = y = 1/2; z = (100/99.9)(1 - 0.1/2).
        {"perspective", false, NVec3(0, 0, 0), NVec3(1, 0, 0), false, NVec3(2, -1, 1), NVec3(0.5f, 0.5f, 0.950951f)},
        {"perspective on the near plane", false, NVec3(0, 0, 0), NVec3(1, 0, 0), false, NVec3(0.1f, 0, 0),
         NVec3(0, 0, 0)},
        // Looking down -z with up -y from (0, 0, 50): right is world -x, so
        // the volume's corners are (-160, -96) and (160, 96).
        {"orthographic near corner", true, NVec3(0, 0, 50), NVec3(0, 0, -1), true, NVec3(-160, -96, 49.9f),
         NVec3(1, 1, 0)},
        {"orthographic far corner", true, NVec3(0, 0, 50), NVec3(0, 0, -1), true, NVec3(160, 96, -50),
         NVec3(-1, -1, 1)},
        {"orthographic middle", true, NVec3(0, 0, 50), NVec3(0, 0, -1), true, NVec3(80, 0, 0),
         NVec3(-0.5f, 0, 0.4994995f)},
    };
    for (const Case& c : cases)
    {
        NPhysicsGlobals::WorldUp = c.gameUp ? kGameUp : kZUp;
        // Only the orthographic cases use aspect 5/3, which together with height 192 gives the 320
        // × 192 volume described in the comments.
        NCamera camera(kHalfPi, c.ortho ? 5.0f / 3.0f : 1.0f, 0.1f, 100.0f);
        if (c.ortho)
            camera.toggleOrthographic(true, 192.0f);
        camera.setPos(c.position);
        camera.setForward(c.forward);
        ExpectVecNear(camera.project(c.point), c.ndc, 2e-5f, c.name);
    }
}

TEST_F(CameraTest, NearAndFarPlanesProjectToDepthZeroAndOne)
{
    for (const bool ortho : {false, true})
    {
        NCamera camera(kHalfPi, 4.0f / 3.0f, 0.1f, 100.0f);
        if (ortho)
            camera.toggleOrthographic(true, 20.0f);
        camera.setPos(NVec3(3, -2, 5));
        // lookAt sets the forward direction and update() then rebuilds left and up, so the points
        // below use the camera's final frame.
        camera.lookAt(NVec3(7, 1, 2));
        camera.update();
        const NVec3 eye = camera.getPos();
        const NVec3 forward = camera.getForward();
        const std::string name = ortho ? "orthographic" : "perspective";
        // Points 0.1 and 100 along forward sit on the near and far planes, whatever the pose or
        // lens.
        ExpectVecNear(camera.project(eye + forward * 0.1f), NVec3(0, 0, 0), 1e-4f, name + " near");
        ExpectVecNear(camera.project(eye + forward * 100.0f), NVec3(0, 0, 1), 1e-4f, name + " far");
    }
}

TEST_F(CameraTest, UnprojectReturnsPointsInsideTheVolume)
{
    // Points by their distance along forward and their offsets along left and
    // up, all well inside both lenses.
    struct Offset
    {
        float ahead, toLeft, toUp;
    };
    // Offsets range from just past the near plane to 45 ahead, with sideways offsets small enough
    // to stay inside both the 1.2-radian perspective lens and the orthographic height of 30.
    const Offset offsets[] = {{0.5f, 0.1f, -0.1f}, {2, -1, 0.5f}, {7, 3, -2}, {20, -6, 8}, {45, 10, 10}};
    for (const bool ortho : {false, true})
    {
        NPhysicsGlobals::WorldUp = kGameUp;
        NCamera camera(1.2f, 4.0f / 3.0f, 0.1f, 100.0f);
        if (ortho)
            camera.toggleOrthographic(true, 30.0f);
        camera.setPos(NVec3(3, -2, 5));
        camera.lookAt(NVec3(7, 1, 2));
        camera.update();
        for (const Offset& o : offsets)
        {
            const NVec3 p = camera.getPos() + camera.getForward() * o.ahead + camera.getLeft() * o.toLeft +
                            camera.getUp() * o.toUp;
            const NVec3 ndc = camera.project(p);
            const std::string name = (ortho ? "orthographic " : "perspective ") + Str(p);
            // These asserts first prove the point lies inside the volume, so a failed round trip
            // cannot be blamed on a point the camera does not see.
            ASSERT_LT(std::fabs(ndc.x), 1.0f) << name;
            ASSERT_LT(std::fabs(ndc.y), 1.0f) << name;
            ASSERT_GT(ndc.z, 0.0f) << name;
            ASSERT_LT(ndc.z, 1.0f) << name;
            // Depth resolution falls with distance: allow a little more far off.
            ExpectVecNear(camera.unproject(ndc), p, 1e-4f + o.ahead * 2e-4f, name);
        }
    }
}

TEST_F(CameraTest, FieldOfViewIsDegreesOnlyForAPerspectiveLens)
{
    NCamera camera(1.0f, 1.0f, 0.1f, 100.0f);
    // A perspective lens takes degrees here: 90 degrees becomes pi/2 radians, and m[5] = 1 /
    // tan(pi/4) = 1.
    camera.setFOV(90.0f);
    EXPECT_NEAR(camera.getLensSize(), 1.5707963f, 2e-7f);
    EXPECT_NEAR(camera.getProjMatrix().m[5], 1.0f, 1e-6f);

    camera.toggleOrthographic(true, 10.0f);
    camera.setFOV(90.0f);
    // An orthographic lens stores the value as its height unchanged, so m[5] becomes 2 / 90.
    EXPECT_FLOAT_EQ(camera.getLensSize(), 90.0f);
    EXPECT_NEAR(camera.getProjMatrix().m[5], 2.0f / 90.0f, 1e-7f);

    // Back to perspective the size goes in as radians, unconverted.
    camera.toggleOrthographic(false, kHalfPi / 2.0f);
    EXPECT_FLOAT_EQ(camera.getLensSize(), kHalfPi / 2.0f);
    EXPECT_NEAR(camera.getProjMatrix().m[5], 2.4142137f, 1e-5f);  // 1 / tan(pi/8)
}

TEST_F(CameraTest, QuantisingChangesNothingOnAPerspectiveLens)
{
    NCamera camera(kHalfPi, 4.0f / 3.0f, 0.1f, 100.0f);
    camera.setPos(NVec3(1, 2, 3));
    const NMat4 view = camera.getViewMatrix();
    const NMat4 proj = camera.getProjMatrix();
    const NMat4 viewProj = camera.getViewProjMatrix();

    // On a perspective lens the switch alone must neither mark the camera dirty nor change any
    // matrix.
    camera.toggleOrthoQuantized(true);
    EXPECT_TRUE(camera.isOrthoQuantized());
    EXPECT_FALSE(camera.isDirty());
    EXPECT_EQ(camera.getViewMatrix(), view);
    EXPECT_EQ(camera.getProjMatrix(), proj);
    EXPECT_EQ(camera.getViewProjMatrix(), viewProj);

    camera.toggleOrthographic(true, 10.0f);
    camera.update();
    camera.toggleOrthoQuantized(false);
    // On an orthographic lens, switching quantising off must mark the camera for a rebuild.
    EXPECT_TRUE(camera.isDirty());
}

TEST_F(CameraTest, SteeringTurnsTheFrameByTheRightHandRule)
{
    struct Case
    {
        const char* name;
        bool useWorldUp;
        std::function<void(NCamera&)> steer;
        NVec3 forward;
        NVec3 left;
        NVec3 up;
    };
    const Case cases[] = {
        {"yaw turns towards left", true, [](NCamera& c) { c.adjustYaw(kHalfPi); }, NVec3(0, 1, 0), NVec3(-1, 0, 0),
         NVec3(0, 0, 1)},
        // Raised by 30 degrees: (cos 30, 0, sin 30).
        {"pitch raises towards up", true, [](NCamera& c) { c.adjustPitch(0.5235988f); },
         NVec3(0.8660254f, 0, 0.5f), NVec3(0, 1, 0), NVec3(-0.5f, 0, 0.8660254f)},
        {"negative pitch lowers", true, [](NCamera& c) { c.adjustPitch(-0.5235988f); },
         NVec3(0.8660254f, 0, -0.5f), NVec3(0, 1, 0), NVec3(0.5f, 0, 0.8660254f)},
        // Up tilts to the right (-y); the old up becomes left.
        {"roll tilts up to the right", false, [](NCamera& c) { c.adjustRoll(kHalfPi); }, NVec3(1, 0, 0),
         NVec3(0, 0, 1), NVec3(0, -1, 0)},
        // After that roll, yaw turns about the camera's own up (-y), towards
        // its left (+z).
        {"free yaw about the rolled up", false,
         [](NCamera& c) {
             c.adjustRoll(kHalfPi);
             c.update();
             c.adjustYaw(kHalfPi);
         },
         NVec3(0, 0, 1), NVec3(-1, 0, 0), NVec3(0, -1, 0)},
        // With world up the roll is undone at the next update.
        {"world up ignores roll", true, [](NCamera& c) { c.adjustRoll(kHalfPi); }, NVec3(1, 0, 0), NVec3(0, 1, 0),
         NVec3(0, 0, 1)},
    };
    for (const Case& c : cases)
    {
        NCamera camera(kHalfPi, 1.0f, 0.1f, 100.0f);
        // This is set before steering, because roll survives update() only without world up, as
        // the last case shows.
        camera.useWorldUp = c.useWorldUp;
        c.steer(camera);
        camera.update();
        ExpectVecNear(camera.getForward(), c.forward, 1e-6f, std::string(c.name) + ", forward");
        ExpectVecNear(camera.getLeft(), c.left, 1e-6f, std::string(c.name) + ", left");
        ExpectVecNear(camera.getUp(), c.up, 1e-6f, std::string(c.name) + ", up");
    }
}

TEST_F(CameraTest, FreeFlightPitchKeepsTurningOverTheTop)
{
    // Without a world up the reference turns with the camera, so there is no
    // pole: ten steps of 0.1 turn forward by one radian, twenty by two.
    NCamera camera(kHalfPi, 1.0f, 0.1f, 100.0f);
    camera.useWorldUp = false;
    for (int frame = 0; frame < 20; ++frame)
    {
        camera.adjustPitch(0.1f);
        camera.update();
        // After the tenth step the forward direction has turned by one radian: (cos 1, 0, sin 1).
        if (frame == 9)
            ExpectVecNear(camera.getForward(), NVec3(0.5403023f, 0, 0.8414710f), 1e-5f, "one radian");
    }
    // After two radians forward is past vertical, so its x is negative (cos 2). This cannot happen
    // with world up on.
    ExpectVecNear(camera.getForward(), NVec3(-0.4161468f, 0, 0.9092974f), 1e-5f, "two radians");
}

TEST_F(CameraTest, PitchStopsExactlyAtTheLimitAndNeverFlips)
{
    struct Case
    {
        const char* name;
        NVec3 worldUp;
        // Each level vector is a unit vector perpendicular to its world up, so the final
        // expectation can simply combine the two with cos and sin of 89 degrees.
        NVec3 level;  // a horizontal unit forward
        float step;
        bool updateEachFrame;
    };
    const Case cases[] = {
        {"up, z up", kZUp, NVec3(0.6f, 0.8f, 0), 0.1f, true},
        {"down, z up", kZUp, NVec3(0.6f, 0.8f, 0), -0.1f, true},
        {"up, game up", kGameUp, NVec3(0.6f, 0, 0.8f), 0.1f, true},
        {"down, game up", kGameUp, NVec3(0.6f, 0, 0.8f), -0.1f, true},
        // Several pitches between two updates must not carry forward over the
        // pole either.
        {"up without updates", kZUp, NVec3(0.6f, 0.8f, 0), 0.1f, false},
        {"down without updates", kGameUp, NVec3(0.6f, 0, 0.8f), -0.1f, false},
        {"big steps without updates", kZUp, NVec3(0.6f, 0.8f, 0), 0.7f, false},
    };
    for (const Case& c : cases)
    {
        NPhysicsGlobals::WorldUp = c.worldUp;
        NCamera camera(kHalfPi, 1.0f, 0.1f, 100.0f);
        camera.setForward(c.level);
        camera.update();
        const float side = c.step > 0 ? 1.0f : -1.0f;
        // Thirty steps turn 3 radians, or 21 with 0.7 steps, far beyond the limit. The stop
        // therefore has to hold, not just be reached.
        for (int frame = 0; frame < 30; ++frame)
        {
            camera.adjustPitch(c.step);
            if (c.updateEachFrame)
                camera.update();
            const NVec3 f = camera.getForward();
            // The first assert keeps forward within 89 degrees of level. The second fails if
            // forward ever crossed the pole and turned back, which would reverse its level
            // component.
            ASSERT_LE(std::fabs(Dot(f, c.worldUp)), kSin89 + 1e-6f) << c.name << ", frame " << frame;
            ASSERT_GT(Dot(f, c.level), 0.0f) << c.name << " flipped at frame " << frame;
        }
        // At the limit: cos 89 along the level direction, sin 89 along up.
        ExpectVecNear(camera.getForward(), c.level * kCos89 + c.worldUp * (side * kSin89), 1e-6f, c.name);
    }
}

TEST_F(CameraTest, WorldUpYawKeepsTheAngleToUp)
{
    for (const NVec3& worldUp : {kZUp, kGameUp})
    {
        NPhysicsGlobals::WorldUp = worldUp;
        NCamera camera(kHalfPi, 1.0f, 0.1f, 100.0f);
        camera.setForward(NVec3(1, -2, 3));
        camera.update();
        // A stored up that differs from the world's must not become the axis.
        camera.setUp(NVec3(1, 0, 0));
        const NVec3 start = camera.getForward();
        const float height = Dot(start, worldUp);
        for (int turn = 0; turn < 12; ++turn)
        {
            camera.adjustYaw(0.37f);
            // An update after every third turn checks that yaw keeps the height against up both
            // with and without updates in between.
            if (turn % 3 == 0)
                camera.update();
            EXPECT_NEAR(Dot(camera.getForward(), worldUp), height, 1e-6f) << Str(worldUp) << ", turn " << turn;
        }
        // 12 x 0.37 is not a whole turn: forward did move.
        EXPECT_GT((camera.getForward() - start).length(), 0.5f) << Str(worldUp);
    }
}

TEST_F(CameraTest, WalkingMovesStayInTheGroundPlane)
{
    struct Case
    {
        const char* name;
        NVec3 worldUp;
        NVec3 forward;  // 45 degrees down
        std::function<void(NCamera&)> move;
        NVec3 offset;
    };
    const float r = 0.70710677f;
    // Forward (1, 0, -1) points 45 degrees down. The FPS moves use only its level part, (1, 0, 0),
    // at full distance, so 2 forward moves exactly 2 along x.
    const Case cases[] = {
        {"forward, z up", kZUp, NVec3(1, 0, -1), [](NCamera& c) { c.moveForwardFPS(2.0f); }, NVec3(2, 0, 0)},
        {"back, z up", kZUp, NVec3(1, 0, -1), [](NCamera& c) { c.moveForwardFPS(-3.0f); }, NVec3(-3, 0, 0)},
        {"left, z up", kZUp, NVec3(1, 0, -1), [](NCamera& c) { c.moveLeftFPS(2.0f); }, NVec3(0, 2, 0)},
        {"up, z up", kZUp, NVec3(1, 0, -1), [](NCamera& c) { c.moveUpFPS(1.5f); }, NVec3(0, 0, 1.5f)},
        // Down is +y for the game; forward (1, 1, 0)/sqrt 2 tips 45 degrees
        // down; left = (0,-1,0) x forward.
        {"forward, game up", kGameUp, NVec3(1, 1, 0), [](NCamera& c) { c.moveForwardFPS(2.0f); }, NVec3(2, 0, 0)},
        {"left, game up", kGameUp, NVec3(1, 1, 0), [](NCamera& c) { c.moveLeftFPS(2.0f); }, NVec3(0, 0, 2)},
        // The free-flight moves follow the tilted frame instead.
        {"free forward", kZUp, NVec3(1, 0, -1), [](NCamera& c) { c.moveForward(2.0f); },
         NVec3(2 * r, 0, -2 * r)},
        {"free up", kZUp, NVec3(1, 0, -1), [](NCamera& c) { c.moveUp(2.0f); }, NVec3(2 * r, 0, 2 * r)},
        {"free left", kZUp, NVec3(1, 0, -1), [](NCamera& c) { c.moveLeft(2.0f); }, NVec3(0, 2, 0)},
        {"move by a vector", kZUp, NVec3(1, 0, -1), [](NCamera& c) { c.move(NVec3(1, 2, 3)); }, NVec3(1, 2, 3)},
        {"move by a scaled vector", kZUp, NVec3(1, 0, -1), [](NCamera& c) { c.move(NVec3(1, 2, 3), -2.0f); },
         NVec3(-2, -4, -6)},
    };
    const NVec3 start(4, -5, 6);
    for (const Case& c : cases)
    {
        NPhysicsGlobals::WorldUp = c.worldUp;
        NCamera camera(kHalfPi, 1.0f, 0.1f, 100.0f);
        camera.setPos(start);
        camera.setForward(c.forward);
        camera.update();
        c.move(camera);
        // Every move must leave the camera marked dirty, even after the preceding update().
        EXPECT_TRUE(camera.isDirty()) << c.name;
        ExpectVecNear(camera.getPos() - start, c.offset, 1e-5f, c.name);
    }
}

TEST_F(CameraTest, LookAtFacesTheTargetAndItsOwnPositionLeavesNoFrame)
{
    NCamera camera(kHalfPi, 1.0f, 0.1f, 100.0f);
    camera.setPos(NVec3(1, 1, 1));
    camera.lookAt(NVec3(1, 4, 5));
    // The direction (0, 3, 4) has length 5, so it normalises to (0, 0.6, 0.8).
    ExpectVecNear(camera.getForward(), NVec3(0, 0.6f, 0.8f), 1e-6f, "towards the target");

    // Looking at its own position gives a zero forward. After update() left and up are exactly
    // zero as well, with no attempt to normalise them.
    camera.lookAt(NVec3(1, 1, 1));
    EXPECT_EQ(camera.getForward(), NVec3(0, 0, 0));
    camera.update();
    EXPECT_EQ(camera.getLeft(), NVec3(0, 0, 0));
    EXPECT_EQ(camera.getUp(), NVec3(0, 0, 0));
}

TEST_F(CameraTest, MatricesAreRebuiltOnlyAfterAChange)
{
    NCamera camera(kHalfPi, 1.0f, 0.1f, 100.0f);
    camera.setPos(NVec3(1, 2, 3));
    const NMat4 view = camera.getViewMatrix();
    const NMat4 viewProj = camera.getViewProjMatrix();
    EXPECT_FALSE(camera.isDirty());

    // Moving the world's up marks nothing: a rebuild would turn the frame.
    NPhysicsGlobals::WorldUp = NVec3(0, 1, 0);
    EXPECT_EQ(camera.getViewMatrix(), view);
    EXPECT_EQ(camera.getViewProjMatrix(), viewProj);
    EXPECT_EQ(camera.getLeft(), NVec3(0, 1, 0));

    // Setting the same position again still marks the camera dirty; that alone triggers the
    // rebuild against the new world up.
    camera.setPos(NVec3(1, 2, 3));
    EXPECT_TRUE(camera.isDirty());
    EXPECT_NE(camera.getViewMatrix(), view);
    // Left = (0, 1, 0) x (1, 0, 0).
    ExpectVecNear(camera.getLeft(), NVec3(0, 0, -1), 1e-6f, "left after the rebuild");
}

TEST_F(CameraTest, EveryChangeMarksTheMatricesForRebuilding)
{
    struct Case
    {
        const char* name;
        std::function<void(NCamera&)> change;
    };
    // Each change must mark the camera dirty. Reading the view-projection must then give a new
    // matrix and clear the flag. setUp and adjustRoll turn world up off first, since with world up
    // on a roll is undone at update().
    const Case cases[] = {
        {"setPos", [](NCamera& c) { c.setPos(NVec3(0, 0, 1)); }},
        {"setForward", [](NCamera& c) { c.setForward(NVec3(1, 1, 0)); }},
        {"setUp", [](NCamera& c) { c.useWorldUp = false; c.setUp(NVec3(0, 1, 1)); }},
        {"lookAt", [](NCamera& c) { c.lookAt(NVec3(0, 5, 0)); }},
        {"setFOV", [](NCamera& c) { c.setFOV(60.0f); }},
        {"setAspectRatio", [](NCamera& c) { c.setAspectRatio(2.0f); }},
        {"setTargetAspectRatio", [](NCamera& c) { c.setTargetAspectRatio(3.0f); }},
        {"setNearClip", [](NCamera& c) { c.setNearClip(1.0f); }},
        {"setFarClip", [](NCamera& c) { c.setFarClip(10.0f); }},
        {"toggleOrthographic", [](NCamera& c) { c.toggleOrthographic(true, 10.0f); }},
        {"adjustYaw", [](NCamera& c) { c.adjustYaw(0.1f); }},
        {"adjustPitch", [](NCamera& c) { c.adjustPitch(0.1f); }},
        {"adjustRoll", [](NCamera& c) { c.useWorldUp = false; c.adjustRoll(0.1f); }},
        {"moveForward", [](NCamera& c) { c.moveForward(1.0f); }},
        {"moveLeftFPS", [](NCamera& c) { c.moveLeftFPS(1.0f); }},
        {"move", [](NCamera& c) { c.move(NVec3(0, 0, 1)); }},
    };
    for (const Case& c : cases)
    {
        NCamera camera(kHalfPi, 1.0f, 0.1f, 100.0f);
        const NMat4 before = camera.getViewProjMatrix();
        c.change(camera);
        EXPECT_TRUE(camera.isDirty()) << c.name;
        EXPECT_NE(camera.getViewProjMatrix(), before) << c.name;
        EXPECT_FALSE(camera.isDirty()) << c.name;
    }
}

TEST_F(CameraTest, AuxiliaryMatricesAreMultipliedByTheProjection)
{
    NCamera camera(kHalfPi, 1.0f, 0.1f, 100.0f);
    // An auxiliary slot that was never set yields the plain projection.
    EXPECT_EQ(camera.getAuxProjMatrix(0), camera.getProjMatrix());

    camera.setAuxMatrix(1, CreateTranslationMatrix(NVec3(0, 0, -10)));
    // (0, 0, -10, 1) x projection = (0, 0, 10.01001 - 0.1001001, 10).
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.001001f, -1, 0, 0, 9.90991f, 10};
    ExpectMatrixNear(camera.getAuxProjMatrix(1), expected, 1e-5f, "second auxiliary");
    EXPECT_EQ(camera.getAuxProjMatrix(0), camera.getProjMatrix());
    // Slot 2 was never set, and it returns a default-constructed NMat4 rather than the projection.
    EXPECT_EQ(camera.getAuxProjMatrix(2), NMat4());
}
