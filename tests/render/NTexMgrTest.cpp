/*
 * Exercises the texture cache with a renderer and a temporary content folder registered as a
 * stream source. Files written into that folder are loaded by name; each cache name keeps the
 * first texture made or loaded under it and counts its holders, so every load or make needs its
 * own unload, while freeAll drops entries whatever their count. Further tests cover which DDS
 * extensions are read, bitmap texels with their own or a separate palette, made and cube textures,
 * and render targets that take or create a cached name and survive device resets.
 */
#include "DDSTestFile.h"
#include "GLTestEnvironment.h"
#include "NImageTestSupport.h"

#include "content/NStreamMgr.h"
#include "render/NGLObjMgr.h"
#include "render/NRenderTarget.h"
#include "render/NTexMgr.h"
#include "render/NTexture.h"
#include "support/FixtureScript.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace image_test;

namespace
{
// A renderer, an empty texture cache and a temporary content folder.
class NTexMgrTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // Destroying the cache first keeps a texture cached by an earlier test from answering a
        // name here.
        NTexMgr::DestroyInstance();
        // The folder is optional so that it is created here and removed in TearDown before the
        // renderer goes.
        folder.emplace("texmgr-test");
        ASSERT_TRUE(folder->IsValid());
        root = folder->Root() + "/";
        // The trailing slash lets bare names such as small.bmp resolve under the folder.
        NStreamMgr::GetInstance()->AddSourceFolder(root.c_str());
    }

    void TearDown() override
    {
        NTexMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
        folder.reset();
        RendererTest::TearDown();
    }

    int32_t Count(const char* name) const
    {
        // A name that was never cached counts 0.
        const auto* node = NTexMgr::GetInstance()->textures.find(NHashedString(name));
        return node ? node->value.count : 0;
    }

    // A 32-bit RGBA DDS file of one level.
    void WriteDDS(const char* name, int side) const
    {
        // A header for a side by side 32-bit image, followed by side * side * 4 bytes of 0x7F as
        // its texels: 64 bytes for side 4.
        std::string bytes = DDSTest::Uncompressed(32, uint32_t(side), uint32_t(side)).Bytes();
        bytes.append(size_t(side * side * 4), char(0x7F));
        ASSERT_TRUE(WriteAll(root + name, bytes));
    }

    std::optional<TempUserFolder> folder;
    std::string root;
};

NColor8 Texel(NTexture& texture, int x, int y)
{
    // If the lock fails, transparent black is returned; otherwise the offset is (y * width + x) *
    // 4, so x 1, y 2 on a width of 4 gives 36.
    const uint8_t* texels = texture.lock(0, true);
    if (!texels)
        return NColor8(0, 0, 0, 0);
    const uint8_t* p = texels + (size_t(y) * size_t(texture.width) + size_t(x)) * 4;
    NColor8 colour(p[0], p[1], p[2], p[3]);
    texture.unlock(0);
    return colour;
}
}

TEST(NTextureCubeSize, LargestPowerOfTwoNotAboveTheSmallerSide)
{
    const struct
    {
        int32_t w, h, size;
    } cases[] = {{300, 200, 128}, {1, 5, 1}, {0, 0, 1}, {256, 512, 256}, {1023, 2000, 512}, {2, 3, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(NTexture::GetOptimalCubeMapSize(c.w, c.h), c.size) << c.w << " x " << c.h;
}

TEST_F(NTexMgrTest, FirstFileUnderANameWinsAndEveryLoadNeedsItsUnload)
{
    ASSERT_TRUE(PatternImage(2, 2, 3).saveBMP((root + "small.bmp").c_str()));
    ASSERT_TRUE(PatternImage(4, 3, 3).saveBMP((root + "large.bmp").c_str()));
    NTexMgr* cache = NTexMgr::GetInstance();
    const NHashedString name("Picture");

    // The first load goes through the renderer's forwarder and the second straight to the cache;
    // both count under the same name.
    NTexture* first = renderer->loadTexture("small.bmp", name, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache->loadTexture("large.bmp", name, nullptr), first);
    EXPECT_EQ(first->width, 2);
    EXPECT_EQ(first->height, 2);
    EXPECT_EQ(first->mipCount, 1);
    // Two loads count 2 even though the second file was never read.
    EXPECT_EQ(Count("Picture"), 2);
    EXPECT_EQ(cache->loadTexture(nullptr, NHashedString("Other"), nullptr), nullptr);
    EXPECT_FALSE(cache->isLoaded(NHashedString("Other")));

    // One unload leaves the entry alive with a count of 1.
    renderer->unloadTexture(name);
    EXPECT_EQ(cache->get(name), first);
    cache->unloadTexture(name);
    EXPECT_FALSE(cache->isLoaded(name));
    cache->unloadTexture(name); // nothing left: nothing happens
}

TEST_F(NTexMgrTest, OnlyALowerCaseDDSExtensionReadsTheFile)
{
    const struct
    {
        const char* file;
        bool read;
    } cases[] = {{"tex.dds", true}, {"tex.DDS", false}, {"tex.Dds", false}, {"dds", false}, {"tex.png", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The same 4 x 4 file is written under each name, so only the extension differs.
        WriteDDS(c.file, 4);
        // Cache names are not case-sensitive: one name per case.
        const std::string cacheName = std::string("Case") + std::to_string(&c - cases);
        NTexture* texture = NTexMgr::GetInstance()->loadTexture(c.file, NHashedString(cacheName.c_str()), nullptr);
        ASSERT_NE(texture, nullptr);
        // A file that is not read still gets an entry, with no handle and a width of -1.
        EXPECT_EQ(texture->handle != nullptr, c.read);
        EXPECT_EQ(texture->width, c.read ? 4 : -1);
        EXPECT_FALSE(texture->cubeMap);
    }
}

TEST_F(NTexMgrTest, BitmapTexelsFollowTheImageAndItsPalette)
{
    // The script writes the pal256.pal fixture into the folder.
    ASSERT_TRUE(RunFixtureScript("make_image_fixtures.py", root));
    ASSERT_TRUE(IndexedPatternImage(4, 3, -1).saveBMP((root + "indexed.bmp").c_str()));
    ASSERT_TRUE(PatternImage(3, 2, 4).saveBMP((root + "colour.bmp").c_str()));
    NTexMgr* cache = NTexMgr::GetInstance();

    NTexture* own = cache->loadTexture("indexed.bmp", NHashedString("Own"), nullptr);
    NTexture* repainted = cache->loadTexture("indexed.bmp", NHashedString("Repainted"), "pal256.pal");
    NTexture* colour = cache->loadTexture("colour.bmp", NHashedString("Colour"), nullptr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(::testing::Message() << x << ", " << y);
            const int index = PatternIndex(x, y);
            EXPECT_EQ(Texel(*own, x, y), PatternPaletteColour(index));
            // The fixture palette holds the pattern colours in reverse order.
            EXPECT_EQ(Texel(*repainted, x, y), PatternPaletteColour(255 - index));
            if (x < 3 && y < 2) {
                EXPECT_EQ(Texel(*colour, x, y), PatternColour(x, y));
            }
        }

    // A missing file still gives an entry, 0 x 0 in size, unlike the -1 width of an unread DDS.
    NTexture* missing = cache->loadTexture("missing.bmp", NHashedString("Missing"), nullptr);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->width, 0);
    EXPECT_EQ(missing->height, 0);
}

TEST_F(NTexMgrTest, MadeTexturesAreCountedAndKeepTheirFirstSize)
{
    NTexMgr* cache = NTexMgr::GetInstance();
    const NHashedString name("Blank");
    NTexture* blank = renderer->makeTexture(8, 4, NTextureFormat_RGBA, name, false, false, false);
    ASSERT_NE(blank, nullptr);
    EXPECT_NE(blank->handle, nullptr);
    EXPECT_EQ(blank->mipCount, 1);
    // A second make under the name returns the first texture unchanged, width 8, and counts a
    // second holder.
    EXPECT_EQ(cache->makeTexture(2, 2, NTextureFormat_RGB, name, true, false, false), blank);
    EXPECT_EQ(blank->width, 8);
    EXPECT_EQ(Count("Blank"), 2);

    // For a cube map, no device texture is made at this point.
    NTexture* cube = cache->makeTexture(300, 200, NTextureFormat_RGBA, NHashedString("Cube"), false, false, true);
    EXPECT_TRUE(cube->cubeMap);
    EXPECT_EQ(cube->handle, nullptr);
    // freeAll drops the entry even though it holds two makes.
    cache->freeAll();
    EXPECT_FALSE(cache->isLoaded(name));
}

TEST_F(NTexMgrTest, TargetTakingACachedNameKeepsTheObjectAndItsCount)
{
    NTexMgr* cache = NTexMgr::GetInstance();
    const NHashedString name("Shared");
    NTexture* held = cache->makeTexture(4, 4, NTextureFormat_RGBA, name, false, false, false);
    cache->makeTexture(4, 4, NTextureFormat_RGBA, name, false, false, false);
    // A baseline for the device object count checked inside the block.
    const uint32_t handles = NGLObjMgr::GetInstance()->objects.count;

    {
        // The target takes the name that the blank texture already holds in the cache.
        NRenderTarget target(name, 8, 8, NTextureFormat_RGBA, false, false);
        EXPECT_EQ(cache->get(name), held);
        EXPECT_EQ(Count("Shared"), 2);
        EXPECT_EQ(held->handle, target.colourTexture);
        EXPECT_EQ(held->renderTarget, &target);
        EXPECT_EQ(held->width, -1);
        // The expected count is the baseline, minus the blank texture's device texture, plus the
        // target's colour texture and framebuffer.
        EXPECT_EQ(NGLObjMgr::GetInstance()->objects.count, handles - 1 + 2)
            << "the blank texture's device texture is released, the target's colour texture and framebuffer made "
               "(its depth and stencil wait for its first drawing)";

        // Two resets in a row must leave the entry and its count as they were.
        for (int reset = 0; reset < 2; ++reset)
            renderer->reset(GLTest::Window(), width, height, vsync, fullscreenKept);
        EXPECT_EQ(cache->get(name), held) << "a reset publishes the new colour texture in place";
        EXPECT_EQ(held->handle, target.colourTexture);
        EXPECT_EQ(Count("Shared"), 2) << "resets take no count from the holders";
        // The target is freed here, while held still points at it, before its destructor runs at
        // the end of the block.
        target.free(false);
    }
    EXPECT_EQ(Count("Shared"), 2) << "the target never counted itself in";
    EXPECT_EQ(held->handle, nullptr) << "no handle of a released target is left to bind";
    EXPECT_EQ(held->renderTarget, nullptr);
    // Two makes need two unloads before the entry goes.
    cache->unloadTexture(name);
    cache->unloadTexture(name);
    EXPECT_FALSE(cache->isLoaded(name));
}

TEST_F(NTexMgrTest, TargetAloneLeavesTheCacheAtAResetAndComesBack)
{
    NTexMgr* cache = NTexMgr::GetInstance();
    const NHashedString name("__DRUX_Alone");
    // A target under a name nothing else holds creates the cache entry itself, with a count of 1.
    NRenderTarget target(name, 8, 8, NTextureFormat_RGBA, false, false);
    EXPECT_EQ(target.name, name);
    ASSERT_NE(cache->get(name), nullptr);
    EXPECT_EQ(Count("__DRUX_Alone"), 1);
    renderer->reset(GLTest::Window(), width, height, vsync, fullscreenKept);
    ASSERT_NE(cache->get(name), nullptr);
    EXPECT_EQ(cache->get(name)->handle, target.colourTexture);
    EXPECT_EQ(Count("__DRUX_Alone"), 1);

    // The cache letting go of the entry leaves the target's texture alive.
    cache->freeAll();
    // After freeAll the target can still be drawn to: it is cleared and read back here.
    target.setAsActiveTarget(0);
    renderer->clearColor(NColor8(40, 80, 120, 255));
    NColor8 pixels[64];
    // sizeof pixels is 64 * 4 = 256 bytes, the whole 8 x 8 target; index 63 is its last pixel.
    target.CopyToBuffer(pixels, sizeof pixels, gNullStr);
    EXPECT_EQ(pixels[63], NColor8(40, 80, 120, 255));
    target.free(false);
    EXPECT_FALSE(cache->isLoaded(name));
}
