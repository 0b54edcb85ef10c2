/*
 * Tests OpenGL-side helpers: the table describing each vertex stream usage, how shader semantics
 * map to usages, and the attribute, render-state and sampler maps a technique pass builds from its
 * INI-style state text. It also tests how the object registry releases handles and what a
 * texture's lock buffer holds. The pass fixture clears the static DEBUG_RSM record before and
 * after each test, because every render-state map build writes to it.
 */
#include "render/NGLObjMgr.h"
#include "render/NGLObjectTechniquePass.h"
#include "render/NGLObjectTexture.h"
#include "render/StreamUsage.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
class NGLObjectPassMaps : public ::testing::Test
{
protected:
    void SetUp() override { NGLObjectTechniquePass::DEBUG_RSM.clear(); }
    void TearDown() override { NGLObjectTechniquePass::DEBUG_RSM.clear(); }

    // Feeds the text into the pass's state file. A map must then be built from it before it can be
    // checked.
    void Load(const std::string& text)
    {
        pass.stateFile.BuildINIFile(text.c_str(), int(text.size()), false, false);
    }

    NHashedString AttributeFor(StreamUsage usage)
    {
        const auto* node = pass.attributeMap.find(usage);
        // An unmapped usage reads as gNullStr.
        return node ? node->value : gNullStr;
    }

    NGLObjectTechniquePass pass;
};

// Deletes itself into a flag so a test can see the release delete it.
class Watched : public NGLObject
{
public:
    explicit Watched(bool& flag) : deleted(flag) {}
    ~Watched() override { deleted = true; }

private:
    // Refers to a flag owned by the test, which must outlive this object.
    bool& deleted;
};
}

TEST(StreamUsageTable, DescribesEveryUsageAndNothingElse)
{
    const struct
    {
        int usage;
        int size;
        unsigned type;
        int count;
        bool normalised;
    } cases[] = {
        {0, 4, GL_FLOAT, 3, false},         {3, 4, GL_FLOAT, 3, false},  {4, 1, GL_UNSIGNED_BYTE, 4, true},
        {5, 4, GL_FLOAT, 2, false},         {12, 4, GL_FLOAT, 2, false}, {13, 1, GL_UNSIGNED_BYTE, 4, false},
        {14, 4, GL_FLOAT, 4, false},        {15, 0, GL_FLOAT, -1, false}, {16, 0, GL_FLOAT, -1, false},
        {20, 0, GL_FLOAT, -1, false},       {-1, 0, GL_FLOAT, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.usage);
        const StreamUsage usage = StreamUsage(c.usage);
        EXPECT_EQ(GetStreamElementSize(usage), c.size);
        EXPECT_EQ(GetStreamElementType(usage), c.type);
        EXPECT_EQ(GetStreamElementCount(usage), c.count);
        EXPECT_EQ(GetStreamElementNormalization(usage), c.normalised);
    }
}

TEST(PassSemantics, ClassifyByTheirLeadingWordIgnoringCase)
{
    const struct
    {
        const char* semantic;
        int usage;
    } cases[] = {
        {"POSITION", 0},      {"position0", 0},   {"Normal", 1},   {"TANGENT", 2},        {"BINORMAL", 3},
        {"COLOR", 4},         {"color1", 4},      {"TEXCOORD", 5}, {"texcoord7", 12},     {"TEXCOORD3", 8},
        {"TEXCOORDx", 5},     {"BLENDINDICES", 13}, {"BLENDWEIGHT", 14}, {"FOG", 16},      {"POS", 16},
        {"", 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.semantic);
        EXPECT_EQ(int(NGLObjectTechniquePass::ClassifySemantic(c.semantic)), c.usage);
    }
}

TEST_F(NGLObjectPassMaps, AttributeMapMapsUsagesToAttributeNames)
{
    // texcoord7 maps to usage 12, and FOG to StreamUsage_None.
    Load("[Attributes]\ninPos=POSITION\ninUV=texcoord7\ninUV0=TEXCOORD\ninFog=FOG\n"
         "[RenderStates]\nCullMode=None\n");
    pass.BuildAttributeMap();
    EXPECT_EQ(AttributeFor(StreamUsage_Position), NHashedString("inPos"));
    EXPECT_EQ(AttributeFor(StreamUsage(12)), NHashedString("inUV"));
    EXPECT_EQ(AttributeFor(StreamUsage_TexCoord0), NHashedString("inUV0"));
    EXPECT_EQ(AttributeFor(StreamUsage_None), NHashedString("inFog"));
    EXPECT_EQ(pass.attributeMap.count, 4);

    // A rebuild starts from an empty map.
    pass.stateFile.Clear();
    Load("[RenderStates]\nCullMode=None\n");
    pass.BuildAttributeMap();
    EXPECT_EQ(pass.attributeMap.count, 0) << "no Attributes section binds no stream";
}

TEST_F(NGLObjectPassMaps, StateMapsSplitRenderAndSamplerSections)
{
    // Sections other than Uniforms, Attributes and RenderStates are taken as samplers named after
    // the section.
    Load("[Uniforms]\nworld=Matrix\n[Attributes]\ninPos=POSITION\n"
         "[RenderStates]\nCullMode=None\nZEnable=False\n"
         "[diffuseMap]\nMinFilter=Linear\nAddressU=Clamp\n[normalMap]\nMinFilter=Point\n");
    pass.BuildRenderStateMap();
    pass.BuildTextureStateMap();
    EXPECT_EQ(pass.renderStateMap.count, 2);
    EXPECT_EQ(pass.renderStateMap[NHashedString("CullMode")], NHashedString("None"));
    EXPECT_EQ(pass.renderStateMap[NHashedString("ZEnable")], NHashedString("False"));
    // Every state and value seen is also recorded in the static DEBUG_RSM.
    EXPECT_TRUE(NGLObjectTechniquePass::DEBUG_RSM[NHashedString("CullMode")][NHashedString("None")]);

    EXPECT_EQ(pass.samplerStateMap.count, 2) << "Uniforms, Attributes and RenderStates are not samplers";
    EXPECT_EQ(pass.samplerStateMap[NHashedString("diffuseMap")][NHashedString("AddressU")], NHashedString("Clamp"));
    EXPECT_EQ(pass.samplerStateMap[NHashedString("normalMap")][NHashedString("MinFilter")], NHashedString("Point"));
}

TEST(NGLObjMgrRegistry, ReleaseRemovesOneEntryAndDeletesTheHandle)
{
    NGLObjMgr registry;
    bool deleted[4] = {};
    Watched* handles[4];
    for (int i = 0; i < 4; ++i)
        handles[i] = new Watched(deleted[i]);
    for (int i = 0; i < 3; ++i)
        registry.Register(handles[i]);

    // Removing the middle entry keeps the others in their order: 0, then 2.
    registry.ReleaseObject(handles[1]);
    EXPECT_TRUE(deleted[1]);
    ASSERT_EQ(registry.objects.count, 2u);
    EXPECT_EQ(registry.objects[0], handles[0]);
    EXPECT_EQ(registry.objects[1], handles[2]);

    // A null handle changes nothing.
    registry.ReleaseObject(nullptr);
    EXPECT_EQ(registry.objects.count, 2u);

    // handles[3] was never registered: it is deleted, but the list keeps its two entries.
    registry.ReleaseObject(handles[3]);
    EXPECT_TRUE(deleted[3]) << "a handle that is not listed is still deleted";
    EXPECT_EQ(registry.objects.count, 2u);

    registry.ReleaseObject(handles[0]);
    registry.ReleaseObject(handles[2]);
    EXPECT_TRUE(deleted[0] && deleted[2]);
    EXPECT_EQ(registry.objects.count, 0u);
}

TEST(NGLObjectTextureLock, LockGivesAZeroedBufferOfTheByteSize)
{
    NGLObjectTexture texture(0, 3, 2, GL_RGB);
    // 3 by 2 pixels at 4 bytes each gives 24, even though the format is RGB.
    EXPECT_EQ(texture.byteSize, 24);
    EXPECT_EQ(texture.pixelType, unsigned(GL_UNSIGNED_BYTE));
    // Lock hands out a zero-filled buffer of byteSize bytes and keeps it in lockBuffer until
    // Unlock clears the pointer.
    uint8_t* buffer = texture.Lock();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(texture.lockBuffer, buffer);
    for (int i = 0; i < texture.byteSize; ++i)
        EXPECT_EQ(buffer[i], 0);
    texture.Unlock();
    EXPECT_EQ(texture.lockBuffer, nullptr);
}
