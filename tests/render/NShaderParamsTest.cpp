/*
 * Exercises the shader parameter machinery and the effect cache without a GL context. Informants
 * form deferral chains that a request walks from its first informant until one answers, and that
 * refuse self links, cycles and overlong chains; parameter sets offer each mapping to an informant
 * in order and own their cloned mappings. NShaderMgr counts loads per cache name and needs one
 * unload per load, and NShader keeps techniques by case-insensitive name and sets an assignment
 * flag only for a non-empty scope set. RecordingMapping and CountingInformant record the uniform
 * calls and requests that the checks compare.
 */
#include "RecordingMapping.h"

#include "core/NLogger.h"
#include "render/NGLObjMgr.h"
#include "render/NRenderer.h"
#include "render/NShader.h"
#include "render/NShaderMgr.h"
#include "render/NShaderParamSet.h"
#include "render/NShaderParamSetWrapper.h"
#include "render/NTechnique.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Builds informants 0..n-1 linked 0 -> 1 -> ... -> n-1.
std::vector<std::unique_ptr<CountingInformant>> Chain(int n)
{
    // The informants are owned by the returned vector and linked by raw pointers, so the vector
    // must outlive every use of the chain.
    std::vector<std::unique_ptr<CountingInformant>> chain;
    for (int i = 0; i < n; ++i)
        chain.push_back(std::make_unique<CountingInformant>());
    // A chain of n informants has n - 1 links, and each one is expected to be accepted.
    for (int i = 0; i + 1 < n; ++i)
        EXPECT_TRUE(chain[size_t(i)]->SetDeferredSPI(chain[size_t(i) + 1].get()));
    return chain;
}

TEST(NShaderParamInformant, DeferredChainRules)
{
    CountingInformant x;
    CountingInformant y;
    EXPECT_TRUE(x.SetDeferredSPI(nullptr));
    EXPECT_FALSE(x.SetDeferredSPI(&x)) << "an informant never defers to itself";
    EXPECT_EQ(x.GetDeferredSPI(), nullptr);
    ASSERT_TRUE(x.SetDeferredSPI(&y));
    EXPECT_FALSE(y.SetDeferredSPI(&x)) << "X -> Y, then Y -> X closes a cycle";
    EXPECT_EQ(y.GetDeferredSPI(), nullptr);
    EXPECT_TRUE(x.SetDeferredSPI(nullptr)) << "null is accepted over an existing link";
    EXPECT_EQ(x.GetDeferredSPI(), nullptr);

    struct Case
    {
        int chainLength;
        bool accepted;
    };
    // The head already defers to previous, so relinking it to a chain of 10 gives 11 informants in
    // all and is accepted, while 11 or 12 are refused.
    for (const Case c : {Case{1, true}, Case{9, true}, Case{10, true}, Case{11, false}, Case{12, false}}) {
        SCOPED_TRACE(c.chainLength);
        auto chain = Chain(c.chainLength);
        CountingInformant head;
        // A refused relink must leave the existing link to previous in place, not clear it, which
        // the second check after it shows.
        CountingInformant previous;
        ASSERT_TRUE(head.SetDeferredSPI(&previous));
        EXPECT_EQ(head.SetDeferredSPI(chain.front().get()), c.accepted);
        // The cast gives both sides of the conditional the base pointer type so they can be
        // compared.
        EXPECT_EQ(head.GetDeferredSPI(), c.accepted ? static_cast<NShaderParamInformant*>(chain.front().get())
                                                    : &previous);
    }

    // The end of a chain cannot link back to its start.
    auto loop = Chain(3);
    // A link from 2 to 0 would close 0 -> 1 -> 2 -> 0.
    EXPECT_FALSE(loop[2]->SetDeferredSPI(loop[0].get()));
}

TEST(NShaderParamInformant, RequestsWalkTheChainOnce)
{
    std::vector<UniformCall> calls;
    auto chain = Chain(4);
    // Only the third informant answers, and only for this name.
    chain[2]->name = NHashedString("ChainWalkTint");
    chain[2]->answer = 0.75f;

    RecordingMapping unknown("nobodyKnows", ShaderParamType_Float, calls);
    // No informant knows the name: each one is asked exactly once and no uniform is written.
    EXPECT_FALSE(chain[0]->SetParam(&unknown, gNullStr, chain[0].get()));
    for (const auto& informant : chain)
        EXPECT_EQ(informant->asked, 1);
    EXPECT_TRUE(calls.empty());

    // The lower-case name still matches ChainWalkTint.
    RecordingMapping known("chainwalktint", ShaderParamType_Float, calls);
    EXPECT_TRUE(chain[0]->SetParam(&known, gNullStr, chain[0].get()));
    EXPECT_EQ(chain[2]->lastFirst, chain[0].get()) << "the first informant travels down the chain";
    // chain[3] still shows the one request from the unknown name, so the known name never reached
    // it.
    EXPECT_EQ(chain[3]->asked, 1) << "the chain stops at the informant that answers";
    EXPECT_EQ(calls, (std::vector<UniformCall>{{"ChainWalkTint", "float", {0.75f}}})) << "names compare ignoring case";
}

TEST(NShaderParamSet, SetsOfferEveryMappingInOrderAndOwnTheirClones)
{
    std::vector<UniformCall> calls;
    CountingInformant informant;
    NShaderParamSet empty;
    empty.SetParams(&informant, gNullStr);
    EXPECT_EQ(informant.asked, 0) << "an empty set asks nothing";

    NShaderParamSet set;
    set.Add(new RecordingMapping("a", ShaderParamType_Float, calls));
    set.Add(new RecordingMapping("b", ShaderParamType_Float, calls));
    set.SetParams(&informant, gNullStr);
    EXPECT_EQ(informant.asked, 2);

    // Assigning over a copy that already holds two mappings must leave two, not four.
    NShaderParamSet copy(set);
    copy = set; // replaced, not appended
    ASSERT_EQ(copy.mappings.count, 2u);
    // Distinct pointers show that each set holds its own clones.
    EXPECT_NE(copy.mappings[0], set.mappings[0]);
    EXPECT_EQ(copy.mappings[0]->GetName(), NHashedString("a"));
    EXPECT_EQ(copy.mappings[1]->GetName(), NHashedString("b"));
    copy.ClearAllParams();
    // The clones still record into the same calls vector, so clearing the copy logs one clear per
    // mapping, in the order they were added.
    EXPECT_EQ(calls, (std::vector<UniformCall>{{"a", "clear", {}}, {"b", "clear", {}}}));
}

TEST(NShaderParamMapping, CloneSharesTheHandleNameTypeAndCount)
{
    int uniform = 0;
    std::vector<UniformCall> calls;
    RecordingMapping original("wvpMat", ShaderParamType_Matrix, calls, &uniform);
    // The qualified call runs the base Clone even if RecordingMapping overrides it, and the
    // unique_ptr owns the result.
    std::unique_ptr<NShaderParamMapping> clone(original.NShaderParamMapping::Clone());
    EXPECT_EQ(clone->GetHandle(), &uniform);
    // Hashed names ignore case, so the upper-case name is equal.
    EXPECT_EQ(clone->GetName(), NHashedString("WVPMAT"));
    EXPECT_EQ(clone->GetType(), ShaderParamType_Matrix);
    EXPECT_EQ(clone->GetCount(), 1);
}

// The effect cache and parameter assignment without a GL context: effects
// compile to nothing, and parameter sets are filled by hand.
class NShaderCache : public ::testing::Test
{
protected:
    // The flag is cleared here and again after the renderer is destroyed in TearDown, so each test
    // starts with it false.
    void SetUp() override { NRenderer::ShutDown = false; }
    void TearDown() override
    {
        NShaderMgr::DestroyInstance();
        NRenderer::DestroyInstance();
        NRenderer::ShutDown = false;
        NGLObjMgr::DestroyInstance();
        NLogger::DestroyInstance();
    }
    // The temporary folder is a fixture member and is removed only after TearDown has shut the
    // logger down.
    TempUserFolder folder{"grisum-shaders"}; // the log lands here
};

TEST_F(NShaderCache, LoadsAreCountedPerCacheName)
{
    NShaderMgr* cache = NShaderMgr::GetInstance();
    const NHashedString name("__Glow");
    NShader* first = cache->loadShader("Glow.fxo", name);
    ASSERT_NE(first, nullptr);
    // The second load under the same name returns the first object and counts a second holder.
    EXPECT_EQ(cache->loadShader("Other.fxo", name), first) << "the first load decides the file";
    EXPECT_EQ(first->name, name);
    // Two loads need two unloads: after the first one the entry is still there.
    cache->unloadShader(name);
    EXPECT_EQ(cache->get(name), first);
    cache->unloadShader(name);
    EXPECT_EQ(cache->get(name), nullptr);
    EXPECT_FALSE(cache->isLoaded(name));

    cache->unloadShader(NHashedString("__NeverLoaded")); // nothing happens
    // A null file name yields no shader and leaves no entry.
    EXPECT_EQ(cache->loadShader(nullptr, NHashedString("__Null")), nullptr);
    EXPECT_FALSE(cache->isLoaded(NHashedString("__Null")));
    EXPECT_EQ(cache->get(NHashedString("__Null")), nullptr);
    EXPECT_FALSE(cache->isLoaded(NHashedString("__Null"))) << "get creates no entry";

    cache->loadShader("A.fxo", NHashedString("__A"));
    cache->loadShader("A.fxo", NHashedString("__A"));
    cache->loadShader("B.fxo", NHashedString("__B"));
    // freeAll drops each entry, even __A, which holds two loads.
    cache->freeAll();
    EXPECT_EQ(cache->get(NHashedString("__A")), nullptr);
    EXPECT_EQ(cache->get(NHashedString("__B")), nullptr);

    // The renderer's forwarders reach the cache.
    NShader* forwarded = NRenderer::GetInstance()->loadShader("C.fxo", NHashedString("__C"));
    // The shader loaded through the renderer is the one the cache holds.
    EXPECT_EQ(cache->get(NHashedString("__C")), forwarded);
    NRenderer::GetInstance()->unloadShader(NHashedString("__C"));
    EXPECT_FALSE(cache->isLoaded(NHashedString("__C")));
}

TEST_F(NShaderCache, TechniquesAreFoundByNameOnly)
{
    NShader shader("None.fxo", NHashedString("__None"));
    NTechnique* main = new NTechnique(&shader, "Main");
    shader.AddTechnique(main);
    // The lookup ignores case: main finds Main.
    EXPECT_EQ(shader.GetTechnique(NHashedString("main")), main);
    EXPECT_EQ(shader.GetTechnique(NHashedString("Missing")), nullptr);
    EXPECT_EQ(shader.techniques.count, 1u) << "a failed lookup adds nothing";
    NTechnique* replacement = new NTechnique(&shader, "MAIN");
    // A technique whose name differs only in case replaces the old one instead of adding a second.
    shader.AddTechnique(replacement);
    EXPECT_EQ(shader.GetTechnique(NHashedString("Main")), replacement);
    EXPECT_EQ(shader.techniques.count, 1u);
}

TEST_F(NShaderCache, AssignParamsSetsTheFlagOnlyForANonEmptySet)
{
    std::vector<UniformCall> calls;
    NShader shader("None.fxo", NHashedString("__None"));
    int passKey = 0;
    NShaderParamSetWrapper* wrapper = new NShaderParamSetWrapper();
    // The wrapper is keyed by the pass address, and AssignParams finds it through that key.
    shader.wrappers.insert(wrapper, &passKey);
    wrapper->sets[ParamScope_Renderable]->Add(new RecordingMapping("unknownToAll", ShaderParamType_Float, calls));
    wrapper->sets[ParamScope_Renderable]->Add(new RecordingMapping("fade", ShaderParamType_Float, calls));
    // The informant answers only fade, with 0.5.
    CountingInformant informant("fade", 0.5f);

    struct Case
    {
        int32_t scope;
        void* pass;
        bool flagBefore;
        bool flagAfter;
        int asked;
    };
    // Each case starts its flag at flagBefore; the out-of-range scopes and the unknown pass must
    // ask nothing and leave the flag as it was.
    const Case cases[] = {
        {ParamScope_Material, &passKey, false, false, 0},     // empty set
        {ParamScope_Renderable, &passKey, false, true, 2},    // set even though one name is unanswered
        {ParamScope_Renderable, &passKey, true, true, 2},     // never cleared
        {ParamScope_Material, &passKey, true, true, 0},       // never cleared by an empty set
        {-1, &passKey, false, false, 0},                      // scope out of range
        {4, &passKey, false, false, 0},
        {ParamScope_Renderable, &calls, false, false, 0},     // a pass the effect does not hold
        {ParamScope_Renderable, &calls, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scope);
        // The request count is reset per case, so asked holds only that call's requests.
        informant.asked = 0;
        bool assigned = c.flagBefore;
        shader.AssignParams(c.scope, &informant, gNullStr, assigned, c.pass);
        EXPECT_EQ(assigned, c.flagAfter);
        EXPECT_EQ(informant.asked, c.asked);
    }
    // The unknown pass was logged once, not per call.
    NLogger::GetInstance()->ShutDown();
    const std::string written =
        ReadAll(NLogger::GetInstance()->GetLogsFolder().c_str() + std::string(NLogger::FastLogName));
    size_t count = 0;
    // The search restarts one character past each match, counting every occurrence; the two
    // unknown-pass calls must give a single line.
    for (size_t at = written.find("does not hold"); at != std::string::npos; at = written.find("does not hold", at + 1))
        ++count;
    EXPECT_EQ(count, 1u);
}
}
