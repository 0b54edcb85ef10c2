// The entity sprites as a pass draws them: the game's unit quad as its
// buffers hold it, and entities drawn through the room camera with a sprite
// material on the game's sprite effect into a 320 x 192 picture under a
// virtual X display: each shows its frame of its sheet texel for texel (the
// treasure's quarter, the teleport's animation frame, the player's pose),
// the mask colour left out, and the EGA twins once the preference is on.
// With GRISUM_PICTURE_OUT set the pictures are also written there as BMP.

#include "EntityFixture.h"

#include "collision/NPhysicsComponent.h"
#include "collision/NSpatialComponent.h"
#include "components/NAnimComponent.h"
#include "game/AdjustableSprite.h"
#include "game/Hazard.h"
#include "game/Platform.h"
#include "game/Teleport.h"
#include "game/Treasure.h"
#include "render/NGLObjMgr.h"
#include "render/NImage.h"
#include "render/NIndBuf.h"
#include "render/NVertBuf.h"

#include "support/OffscreenPicture.h"
#include "support/RecordingMessageBoxSink.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int Width = 320;
constexpr int Height = 192;
const NColor8 Background(0, 0, 255, 255);

// Draws with the game's sprite effect; the mask colour is black.
class TestSpriteMaterial : public NMaterial
{
public:
    TestSpriteMaterial() { LoadEffect("sprites.fxo", NHashedString("Sprites Shader"), NHashedString("SpriteTech")); }
    ~TestSpriteMaterial() override { UnloadEffect(NHashedString("Sprites Shader")); }
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override
    {
        if (mapping->GetName() == NHashedString("MaskColor"))
        {
            mapping->SetVectorValue(NVec4(0.0f, 0.0f, 0.0f, 1.0f));
            return true;
        }
        return NShaderParamInformant::SetParam(mapping, pass, first);
    }
};

class SpritePictureTest : public EntityTest
{
protected:
    void SetUp() override
    {
        EntityTest::SetUp();
        std::string failure;
        if (!picture.Open(Width, Height, Background, failure))
        {
            if (failure == "no X display")
                GTEST_SKIP() << failure;
            FAIL() << failure;
        }
        picture.AddGroup(GameEntity::SpriteGroupName());
        // The quad and the material, made again now that there is a device.
        delete game.spriteTemplate;
        game.spriteTemplate = new GrisumSprite();
        delete game.spriteMaterial;
        material = nullptr;
        game.spriteMaterial = new TestSpriteMaterial();
    }
    void TearDown() override
    {
        game.DeleteAssets();
        picture.Close();
        EntityTest::TearDown();
    }

    std::vector<NColor8> Draw(const char* name)
    {
        std::vector<NColor8> pixels = picture.Draw();
        const char* const folder = std::getenv("GRISUM_PICTURE_OUT");
        if (folder != nullptr && folder[0] != 0)
        {
            NImage image;
            if (image.init(Width, Height, 3, -1))
            {
                for (int y = 0; y < Height; ++y)
                    for (int x = 0; x < Width; ++x)
                        image.setPixel(x, y, picture.At(pixels, x, y));
                image.saveBMP((std::string(folder) + "/" + name + ".bmp").c_str());
                image.free();
            }
        }
        return pixels;
    }

    // The pixels of the w x h rectangle at (left, top) of the picture that
    // differ from the sheet's rectangle at (sheetX, sheetY), its black texels
    // standing for the background.
    int Mismatches(const std::vector<NColor8>& pixels, int left, int top, int w, int h, const char* sheetFile,
                   int sheetX, int sheetY)
    {
        NImage sheet;
        EXPECT_TRUE(sheet.loadBMP(sheetFile)) << sheetFile;
        int wrong = 0;
        int drawn = 0;
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                NColor8 expected = sheet.getPixel(sheetX + x, sheetY + y);
                if (expected.r == 0 && expected.g == 0 && expected.b == 0)
                    expected = Background;
                else
                    ++drawn;
                const NColor8 got = picture.At(pixels, left + x, top + y);
                wrong += got.r != expected.r || got.g != expected.g || got.b != expected.b;
            }
        }
        sheet.free();
        EXPECT_GT(drawn, w * h / 8) << sheetFile << ": the frame is nearly empty";
        return wrong;
    }

    OffscreenPicture picture;
    RecordingMessageBoxSink boxes;
};
} // namespace

TEST_F(SpritePictureTest, TheQuadHoldsItsCornersTexCoordsAndTrianglesAndGivesTheirBuffersBack)
{
    const uint32_t handlesBefore = NGLObjMgr::GetInstance()->objects.count;
    std::unique_ptr<GrisumSprite> quad(new GrisumSprite());
    ASSERT_NE(quad->vertexBuffer, nullptr);
    ASSERT_NE(quad->indexBuffer, nullptr);
    EXPECT_FALSE(quad->vertexBuffer->dynamic);
    ASSERT_EQ(quad->vertexBuffer->streamCount, 2);
    EXPECT_EQ(quad->vertexBuffer->vertexCount, 4);
    EXPECT_EQ(quad->vertexBuffer->usages[0], StreamUsage_Position);
    EXPECT_EQ(quad->vertexBuffer->elementSizes[0], 12);
    EXPECT_EQ(quad->vertexBuffer->usages[1], StreamUsage_TexCoord0);
    EXPECT_EQ(quad->vertexBuffer->elementSizes[1], 8);

    std::vector<float> positions(12), texCoords(8);
    std::vector<uint16_t> indices(6);
    const void* mapped = quad->vertexBuffer->lockStream(0, false, true);
    ASSERT_NE(mapped, nullptr);
    memcpy(positions.data(), mapped, 48);
    quad->vertexBuffer->unlockStream(0);
    mapped = quad->vertexBuffer->lockStream(1, false, true);
    ASSERT_NE(mapped, nullptr);
    memcpy(texCoords.data(), mapped, 32);
    quad->vertexBuffer->unlockStream(1);
    ASSERT_EQ(quad->indexBuffer->indexCount, 6);
    const uint16_t* const held = quad->indexBuffer->lock();
    ASSERT_NE(held, nullptr);
    memcpy(indices.data(), held, 12);
    quad->indexBuffer->unlock();

    EXPECT_EQ(positions, (std::vector<float>{-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, -0.5f, 0.5f, 0, 0.5f, 0.5f, 0}));
    EXPECT_EQ(texCoords, (std::vector<float>{0, 0, 1, 0, 0, 1, 1, 1}));
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));
    EXPECT_GT(NGLObjMgr::GetInstance()->objects.count, handlesBefore);
    quad.reset();
    EXPECT_EQ(NGLObjMgr::GetInstance()->objects.count, handlesBefore);
}

TEST_F(SpritePictureTest, EntitiesDrawTheirFramesOfTheirSheetsAndTheEGATwins)
{
    // A heart treasure, a teleport in the fourth frame of its pass, and the
    // player standing, facing left.
    Treasure* const treasure = new Treasure();
    treasure->GetAdjustableSprite()->LoadTex(NString("treasure.bmp"), NHashedString("Texture_Treasure"));
    treasure->kind = Treasure::Heart;
    treasure->spatial->current.position = NVec3(40.0f, 60.0f, 0.0f);
    treasure->spatial->Init();
    game.dynamicEntities.push(treasure);

    Teleport* const teleport = new Teleport();
    teleport->GetAdjustableSprite()->LoadTex(NString("teleport.bmp"), NHashedString("Texture_TeleportPad"));
    teleport->spatial->current.position = NVec3(200.0f, 140.0f, 0.0f);
    teleport->spatial->Init();
    teleport->anim->HACK_GrisumFixup(8, 0.5f, false, false);
    teleport->anim->Advance(0.2f);
    game.dynamicEntities.push(teleport);

    game.player = new Player();
    game.player->spatial->current.position = NVec3(100.0f, 100.0f, 0.0f);
    game.player->spatial->Init();
    game.player->physics->grounded = true;
    game.player->facingLeft = true;

    const TextureCounts loaded = CountTextures();
    struct Look
    {
        const char* picture;
        bool ega;
        const char* treasureSheet;
        const char* teleportSheet;
        const char* playerSheet;
    };
    const Look looks[] = {
        {"sprites_normal", false, "treasure.bmp", "teleport.bmp", "capmansheet.bmp"},
        {"sprites_ega", true, "ega_treasure.bmp", "ega_teleport.bmp", "ega_capmansheet.bmp"},
    };
    for (const Look& look : looks)
    {
        SCOPED_TRACE(look.picture);
        game.EGAMode = look.ega;
        const std::vector<NColor8> pixels = Draw(look.picture);
        // The treasure: 16 x 24 around (40, 60), the sheet's fourth quarter.
        EXPECT_EQ(Mismatches(pixels, 32, 48, 16, 24, look.treasureSheet, 48, 0), 0);
        // The teleport: 16 x 24 around (200, 140), frame 3 of eight.
        EXPECT_EQ(Mismatches(pixels, 192, 128, 16, 24, look.teleportSheet, 48, 0), 0);
        // The player: 16 x 16 around (100, 100), the left-facing standing
        // frame of the 8 x 8 sheet of 16-pixel frames.
        EXPECT_EQ(Mismatches(pixels, 92, 92, 16, 16, look.playerSheet, 0, 64), 0);
        // Nothing else is drawn.
        int outside = 0;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
            {
                const bool inSprite = (x >= 32 && x < 48 && y >= 48 && y < 72) ||
                                      (x >= 192 && x < 208 && y >= 128 && y < 152) ||
                                      (x >= 92 && x < 108 && y >= 92 && y < 108);
                outside += !inSprite && !(picture.At(pixels, x, y) == Background);
            }
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(CountTextures(), loaded);
    }
    EXPECT_TRUE(boxes.Boxes.empty()) << boxes.Boxes[0].Text;
}

TEST_F(SpritePictureTest, ACrumblingPlatformAndAMirroredHazardDrawTheirFrames)
{
    // A platform 0.3 s into a crumbling of four frames in 0.5 s: frame 2 of
    // the sheet's four rows of 32 x 8.
    Platform* const platform = new Platform();
    platform->GetAdjustableSprite()->LoadTex(NString("platform_stone.bmp"), NHashedString("Texture_Crumbler"));
    platform->crumbles = true;
    platform->crumbling = true;
    platform->crumbleFrames = 4;
    platform->crumbleTime = 0.5f;
    platform->crumbleElapsed = 0.3f;
    platform->spatial->current.position = NVec3(100.0f, 50.0f, 0.0f);
    platform->spatial->Init();
    game.dynamicEntities.push(platform);

    // A mirrored hazard moving left, 0.25 s into a pass of four frames in
    // 0.4 s: frame 2 of the sheet's bottom half.
    Hazard* const hazard = new Hazard();
    hazard->GetAdjustableSprite()->LoadTex(NString("hazard_bat.bmp"), NHashedString("Texture_Saw"));
    hazard->spatial->current.position = NVec3(200.0f, 100.0f, 0.0f);
    hazard->spatial->current.velocity = NVec3(-48.0f, 0.0f, 0.0f);
    hazard->spatial->current.scale = NVec3(16.0f, 16.0f, 1.0f);
    hazard->spatial->Init();
    hazard->anim->HACK_GrisumFixup(4, 0.4f, true, false);
    hazard->anim->Advance(0.25f);
    game.dynamicEntities.push(hazard);

    const std::vector<NColor8> pixels = Draw("sprites_moving");
    EXPECT_EQ(Mismatches(pixels, 84, 46, 32, 8, "platform_stone.bmp", 0, 16), 0);
    EXPECT_EQ(Mismatches(pixels, 192, 92, 16, 16, "hazard_bat.bmp", 32, 16), 0);
    // Moving right it shows the top half.
    hazard->spatial->current.velocity = NVec3(48.0f, 0.0f, 0.0f);
    const std::vector<NColor8> turned = Draw("sprites_moving_right");
    EXPECT_EQ(Mismatches(turned, 192, 92, 16, 16, "hazard_bat.bmp", 32, 0), 0);
    EXPECT_TRUE(boxes.Boxes.empty()) << boxes.Boxes[0].Text;
}

TEST_F(SpritePictureTest, ASaveShowsTheDiskInTheTopRightCorner)
{
    game.player = new Player();
    game.player->spatial->current.position = NVec3(100.0f, 100.0f, 0.0f);
    game.player->spatial->Init();
    game.player->physics->grounded = true;
    game.ShowSaveIcon = true;
    game.player->SaveGame();

    const std::vector<NColor8> pixels = Draw("save_icon");
    // 16 x 16 around (304, 16): the first of the sheet's eight frames.
    EXPECT_EQ(Mismatches(pixels, 296, 8, 16, 16, "savedisk.bmp", 0, 0), 0);
    EXPECT_EQ(Mismatches(pixels, 92, 92, 16, 16, "capmansheet.bmp", 0, 0), 0);
    EXPECT_TRUE(boxes.Boxes.empty()) << boxes.Boxes[0].Text;
}
