// The scene materials (monitor, sky box, world tiles, sprites, editor) and
// the room entities' "wvpMat", through a mapping that records what it is
// set to: each answers its table from the game's settings and camera as
// they are at the call, and passes every other name down its chain.

#include "app/RegisteredGameTest.h"
#include "game/DebugMaterial.h"
#include "game/EditorMaterial.h"
#include "game/GrisumGame.h"
#include "game/MonitorMaterial.h"
#include "game/SkyBoxMaterial.h"
#include "game/SpriteMaterial.h"
#include "game/WorldEntity.h"
#include "game/WorldMesh.h"
#include "render/NCamera.h"
#include "render/NResSensCamera.h"

#include "render/RecordingMapping.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class SceneMaterialsTest : public RegisteredGameTest<GrisumGame>
{
protected:
    // Tests point game.camera at cameras local to the test body, which are gone by now, so the
    // pointer is cleared before the game's assets are deleted and the base teardown runs.
    void TearDown() override
    {
        game.camera = nullptr;
        game.DeleteAssets();
        RegisteredGameTest<GrisumGame>::TearDown();
    }

    // What the informant sets for the name, and whether it said it answered.
    std::vector<UniformCall> Ask(NShaderParamInformant& informant, const char* name, EShaderParamType type,
                                 bool* answered = nullptr)
    {
        std::vector<UniformCall> calls;
        RecordingMapping mapping(name, type, calls);
        // The informant is passed as the first link of its own chain with the pass gNullStr; the
        // mapping records every value set into calls, and the result says whether anyone in the
        // chain answered.
        const bool result = informant.SetParam(&mapping, gNullStr, &informant);
        if (answered != nullptr)
            *answered = result;
        return calls;
    }

    static UniformCall Texture(const char* uniform, const char* name)
    {
        // Textures are recorded as the hashed id of their name converted to float, so an expected
        // texture call compares by id, the same way the material reports it.
        return UniformCall{uniform, "texture", {float(NHashedString(name).GetId())}};
    }
};
} // namespace

TEST_F(SceneMaterialsTest, TheMonitorIsTintedByTheBorderBrightnessAndLitByTheGameCamera)
{
    MonitorMaterial material;
    // Each channel scales linearly with brightness: at 0 all four values are 0, and at 0.6 red is
    // 0.59 * 0.6 = 0.354; the fourth component stays 0.
    for (const float b : {0.0f, 0.6f, 1.0f})
    {
        SCOPED_TRACE(b);
        game.BorderBrightness = b;
        EXPECT_EQ(Ask(material, "MonitorColor", ShaderParamType_Vector),
                  std::vector<UniformCall>({UniformCall{"MonitorColor", "vector", {0.59f * b, 0.56f * b, 0.5f * b, 0}}}));
    }
    game.BorderBrightness = 1.0f;
    EXPECT_EQ(Ask(material, "MonitorColor", ShaderParamType_Vector)[0].values,
              (std::vector<float>{0.59f, 0.56f, 0.5f, 0.0f}));
    game.SpecularLight = 0.25f;
    EXPECT_EQ(Ask(material, "lightBrightness", ShaderParamType_Float),
              std::vector<UniformCall>({UniformCall{"lightBrightness", "float", {0.25f}}}));
    EXPECT_EQ(Ask(material, "lightPos", ShaderParamType_Vector),
              std::vector<UniformCall>({UniformCall{"lightPos", "vector", {-10.0f, -5.0f, 10.0f, 0.0f}}}));

    // Without a game camera its three values are left as they were: not set
    // and not passed on.
    CountingInformant deferred("camPos", 5.0f);
    // The deferred informant is set before any camera exists, so the count of 0 afterwards shows
    // the three camera names are withheld rather than passed down.
    ASSERT_TRUE(material.SetDeferredSPI(&deferred));
    for (const char* name : {"nearPlaneDepth", "invNearFarPlaneDepth", "camPos"})
    {
        SCOPED_TRACE(name);
        bool answered = true;
        EXPECT_TRUE(Ask(material, name, ShaderParamType_Float, &answered).empty());
        EXPECT_FALSE(answered);
    }
    EXPECT_EQ(deferred.asked, 0);

    // Near 0.5 and far 20.5 give invNearFarPlaneDepth = 1 / (20.5 - 0.5) = 0.05, and camPos
    // repeats the position set on the next line with 0 as the fourth value.
    NResSensCamera camera(0.785f, 4.0f / 3.0f, 0.5f, 20.5f);
    camera.setPos(NVec3(-2.35f, 1.0f, 0.5f));
    game.camera = &camera;
    EXPECT_EQ(Ask(material, "nearPlaneDepth", ShaderParamType_Float),
              std::vector<UniformCall>({UniformCall{"nearPlaneDepth", "float", {0.5f}}}));
    EXPECT_EQ(Ask(material, "invNearFarPlaneDepth", ShaderParamType_Float),
              std::vector<UniformCall>({UniformCall{"invNearFarPlaneDepth", "float", {0.05f}}}));
    EXPECT_EQ(Ask(material, "camPos", ShaderParamType_Vector),
              std::vector<UniformCall>({UniformCall{"camPos", "vector", {-2.35f, 1.0f, 0.5f, 0.0f}}}));
    // With a camera the monitor answers all three names itself, so the deferred informant is still
    // never asked.
    EXPECT_EQ(deferred.asked, 0);
}

TEST_F(SceneMaterialsTest, EachMaterialAnswersItsTableAndPassesOtherNamesDown)
{
    MonitorMaterial monitor;
    SkyBoxMaterial skyBox;
    DebugMaterial tiles;
    SpriteMaterial sprites;
    EditorMaterial editor;

    EXPECT_EQ(Ask(skyBox, "SkyColor", ShaderParamType_Vector),
              std::vector<UniformCall>({UniformCall{"SkyColor", "vector", {0.0625f, 0.0625f, 0.0625f, 0.0f}}}));
    EXPECT_EQ(Ask(sprites, "MaskColor", ShaderParamType_Vector),
              std::vector<UniformCall>({UniformCall{"MaskColor", "vector", {0.0f, 0.0f, 0.0f, 1.0f}}}));
    // Before textureName is set, the editor material answers DiffuseMap with the id of gNullStr.
    EXPECT_EQ(Ask(editor, "DiffuseMap", ShaderParamType_Texture),
              std::vector<UniformCall>({UniformCall{"DiffuseMap", "texture", {float(gNullStr.GetId())}}}));
    editor.textureName = NHashedString("Texture_EditorPalette");
    EXPECT_EQ(Ask(editor, "DiffuseMap", ShaderParamType_Texture),
              std::vector<UniformCall>({Texture("DiffuseMap", "Texture_EditorPalette")}));

    // Near 1 and far 33 give the sky box's invNearFarPlaneDepth as 1 / 32.
    NResSensCamera camera(0.785f, 4.0f / 3.0f, 1.0f, 33.0f);
    game.camera = &camera;
    EXPECT_EQ(Ask(skyBox, "nearPlaneDepth", ShaderParamType_Float),
              std::vector<UniformCall>({UniformCall{"nearPlaneDepth", "float", {1.0f}}}));
    EXPECT_EQ(Ask(skyBox, "invNearFarPlaneDepth", ShaderParamType_Float),
              std::vector<UniformCall>({UniformCall{"invNearFarPlaneDepth", "float", {1.0f / 32.0f}}}));

    // A name outside a material's table: the deferred informant answers it,
    // and without one nobody does. "camPos" is the monitor's only.
    NMaterial* const all[] = {&monitor, &skyBox, &tiles, &sprites, &editor};
    // Each material is asked twice for a name outside its table: without a deferred informant
    // nothing is set and the call reports false; with one, the deferred informant's 3.0 is
    // recorded and the call reports true.
    for (NMaterial* material : all)
    {
        CountingInformant deferred("someOtherParam", 3.0f);
        bool answered = true;
        EXPECT_TRUE(Ask(*material, "someOtherParam", ShaderParamType_Float, &answered).empty());
        EXPECT_FALSE(answered);
        ASSERT_TRUE(material->SetDeferredSPI(&deferred));
        EXPECT_EQ(Ask(*material, "someOtherParam", ShaderParamType_Float, &answered),
                  std::vector<UniformCall>({UniformCall{"someOtherParam", "float", {3.0f}}}));
        EXPECT_TRUE(answered);
        // For every material but the monitor, camPos also falls through to the deferred informant,
        // so its count reaches 2: once for someOtherParam and once for camPos.
        if (material != &monitor)
        {
            Ask(*material, "camPos", ShaderParamType_Vector);
            EXPECT_EQ(deferred.asked, 2);
        }
        // The deferred informant is local to this iteration, so the link is cleared before it goes
        // out of scope.
        material->SetDeferredSPI(nullptr);
    }
}

TEST_F(SceneMaterialsTest, TheTileSheetFollowsTheEGASettingAtEveryDraw)
{
    DebugMaterial material;
    EXPECT_EQ(Ask(material, "DiffuseMap", ShaderParamType_Texture),
              std::vector<UniformCall>({Texture("DiffuseMap", "Texture_WorldTiles")}));
    // The tile sheet is chosen from EGAMode at each ask, so flipping the setting back and forth
    // changes the answer with no other step.
    game.EGAMode = true;
    EXPECT_EQ(Ask(material, "DiffuseMap", ShaderParamType_Texture),
              std::vector<UniformCall>({Texture("DiffuseMap", "Texture_WorldTiles_EGA")}));
    game.EGAMode = false;
    EXPECT_EQ(Ask(material, "DiffuseMap", ShaderParamType_Texture),
              std::vector<UniformCall>({Texture("DiffuseMap", "Texture_WorldTiles")}));
}

TEST_F(SceneMaterialsTest, TheRoomEntitiesAnswerTheirMeshesViewProjectionWithTheRoomCamera)
{
    NCamera roomCamera(0.785f, 320.0f / 192.0f, 1.0f, 33.0f);
    // The room camera is orthographic with a view height of 192; the expected matrix is read from
    // this same camera, so the test checks only that the entities pass it on unchanged.
    roomCamera.toggleOrthographic(true, 192.0f);
    roomCamera.setPos(NVec3(160.0f, 96.0f, -17.0f));
    roomCamera.setUp(NVec3(0.0f, -1.0f, 0.0f));
    roomCamera.setForward(NVec3(0.0f, 0.0f, 1.0f));
    const NMat4 viewProjection = roomCamera.getViewProjMatrix();
    const std::vector<float> expected(viewProjection.m, viewProjection.m + 16);
    const NMat4 identity;
    // The default NMat4 is what an entity built without a room camera is expected to answer.
    const std::vector<float> none(identity.m, identity.m + 16);

    // Made before the game has a room camera, and after.
    WorldEntity without;
    // The order matters: without is built before roomCamera is set and is expected to answer the
    // identity matrix, while world and animated are built after it and answer the camera's matrix.
    game.roomCamera = &roomCamera;
    WorldEntity world;
    DynWorldEntity animated;

    // The mesh is drawn with the entity's answers; the material's own names
    // still come from the material.
    EXPECT_EQ(Ask(*world.GetMesh(), "wvpMat", ShaderParamType_Matrix),
              std::vector<UniformCall>({UniformCall{"wvpMat", "matrix", expected}}));
    EXPECT_EQ(Ask(*animated.GetMesh(), "wvpMat", ShaderParamType_Matrix),
              std::vector<UniformCall>({UniformCall{"wvpMat", "matrix", expected}}));
    EXPECT_EQ(Ask(*without.GetMesh(), "wvpMat", ShaderParamType_Matrix),
              std::vector<UniformCall>({UniformCall{"wvpMat", "matrix", none}}));
    bool answered = true;
    // Asked directly, the entity answers no name outside its own, and with nothing deferred the
    // call reports false.
    EXPECT_TRUE(Ask(world, "someOtherParam", ShaderParamType_Float, &answered).empty());
    EXPECT_FALSE(answered);
    EXPECT_EQ(Ask(*world.GetMesh()->material, "DiffuseMap", ShaderParamType_Texture),
              std::vector<UniformCall>({Texture("DiffuseMap", "Texture_WorldTiles")}));
    // The room camera is local to this test, so the game's pointer to it is cleared before the
    // test returns.
    game.roomCamera = nullptr;
}
