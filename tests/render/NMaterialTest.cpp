/*
 * Exercises NMaterial and NMaterialInst without a GL context. The tests cover technique lookup per
 * pass with its fall back to the default, the instance count between a template and its instances
 * with hooks at the zero-to-one and one-to-zero crossings, what copy construction and assignment
 * carry over, and FlushParams clearing every technique in use. The fixture builds one NShader by
 * hand with the techniques Main, Paused and Glow, so Technique(name) gives the pointers each
 * material should hand back. TearDown drops the shader first, then destroys the renderer and GL
 * object manager singletons and resets ShutDown, so no state passes from one test to the next.
 */
#include "RecordingMapping.h"

#include "render/NGLObjMgr.h"
#include "render/NMaterial.h"
#include "render/NMaterialInst.h"
#include "render/NRenderer.h"
#include "render/NShader.h"
#include "render/NShaderParamSet.h"
#include "render/NShaderParamSetWrapper.h"
#include "render/NTechnique.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Counts its hook calls.
class HookedMaterial : public NMaterial
{
public:
    // Each hook only counts, so the tests can see how often each crossing fired.
    void OnFirstInstanceAdded() override { ++firstAdded; }
    void OnLastInstanceReleased() override { ++lastReleased; }
    int firstAdded = 0;
    int lastReleased = 0;
};

// Materials over effects that compile to nothing (no GL context), with
// techniques added by hand.
class NMaterials : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NRenderer::ShutDown = false;
        // The file yields no programs, so the techniques are added by hand below to give the
        // materials something to look up.
        shader = std::make_unique<NShader>("None.fxo", NHashedString("__None"));
        for (const char* name : {"Main", "Paused", "Glow"})
            shader->AddTechnique(new NTechnique(shader.get(), name));
    }

    void TearDown() override
    {
        shader.reset();
        NRenderer::DestroyInstance();
        NRenderer::ShutDown = false;
        NGLObjMgr::DestroyInstance();
    }

    NTechnique* Technique(const char* name) const { return shader->GetTechnique(NHashedString(name)); }

    std::unique_ptr<NShader> shader;
};

// Without a default every pass yields null; once Main is the default it answers any pass name,
// including gNullStr. A technique name the effect lacks, or a null shader, leaves the default as
// it was. A pass mapped to a missing technique falls back to the default (HUD gives Main). Adding
// the same pass again replaces its entry (Final goes from Paused to Glow).
TEST_F(NMaterials, TechniquePerPassFallsBackToTheDefault)
{
    NMaterial material;
    EXPECT_EQ(material.GetTechniqueForPass(NHashedString("Any")), nullptr);
    material.SetDefaultTechnique(shader.get(), NHashedString("Main"));
    EXPECT_EQ(material.GetTechniqueForPass(NHashedString("Any")), Technique("Main"));
    EXPECT_EQ(material.GetTechniqueForPass(gNullStr), Technique("Main"));

    material.SetDefaultTechnique(shader.get(), NHashedString("Lacking"));
    EXPECT_EQ(material.GetDefaultTechnique(), Technique("Main")) << "a name the effect lacks keeps the default";
    material.SetDefaultTechnique(nullptr, NHashedString("Main"));
    EXPECT_EQ(material.GetDefaultTechnique(), Technique("Main"));

    material.AddTechniqueForPass(shader.get(), NHashedString("Paused"), NHashedString("__DRUX_Final"));
    material.AddTechniqueForPass(shader.get(), NHashedString("Lacking"), NHashedString("__DRUX_HUD"));
    EXPECT_EQ(material.GetTechniqueForPass(NHashedString("__DRUX_Final")), Technique("Paused"));
    EXPECT_EQ(material.GetTechniqueForPass(NHashedString("__DRUX_HUD")), Technique("Main"));
    EXPECT_EQ(material.GetTechniqueForPass(NHashedString("Other")), Technique("Main"));
    material.AddTechniqueForPass(shader.get(), NHashedString("Glow"), NHashedString("__DRUX_Final"));
    EXPECT_EQ(material.GetTechniqueForPass(NHashedString("__DRUX_Final")), Technique("Glow"));

    // An instance with no template answers null and flushes nothing; once attached it forwards
    // lookups to the template. GetTemplate and GetInstance tell template from instance.
    NMaterialInst instance;
    EXPECT_EQ(instance.GetTechniqueForPass(NHashedString("__DRUX_Final")), nullptr) << "no template";
    instance.FlushParams(); // nothing to flush, nothing dereferenced
    instance.SetTemplate(&material);
    EXPECT_EQ(instance.GetTechniqueForPass(NHashedString("__DRUX_Final")), Technique("Glow"));
    EXPECT_EQ(instance.GetTemplate(), &material);
    EXPECT_EQ(instance.GetInstance(), &instance);
    EXPECT_EQ(material.GetTemplate(), &material);
    EXPECT_EQ(material.GetInstance(), nullptr);
    // Detaches so the material's count goes back to zero.
    instance.SetTemplate(nullptr);
}

// Counts traced: a and b bring material to 2 (one first-added hook), and copy brings it to 3. copy
// moves to other (material 2, other 1), then back by assignment (other 0, one last-released hook).
// b = detached leaves material at 2, held by a and copy, so its hook does not fire. Leaving the
// scope destroys a and copy, giving 0 and the single last-released call.
TEST_F(NMaterials, HooksFireAtTheZeroOneCrossings)
{
    HookedMaterial material;
    HookedMaterial other;
    {
        std::unique_ptr<NMaterialInst> a(material.CreateInstance());
        NMaterialInst b;
        b.SetTemplate(&material);
        EXPECT_EQ(material.firstAdded, 1);
        EXPECT_EQ(material.GetInstanceCount(), 2);

        NMaterialInst copy(b); // attached to the same template
        EXPECT_EQ(copy.GetTemplate(), &material);
        EXPECT_EQ(material.GetInstanceCount(), 3);
        copy.SetTemplate(&other); // moves from one template to the other
        EXPECT_EQ(material.GetInstanceCount(), 2);
        EXPECT_EQ(other.firstAdded, 1);
        copy = b; // assignment leaves the old template first
        EXPECT_EQ(other.lastReleased, 1);
        EXPECT_EQ(other.GetInstanceCount(), 0);
        const NMaterialInst& same = copy;
        copy = same;
        EXPECT_EQ(copy.GetTemplate(), &material) << "self-assignment keeps the template";

        NMaterialInst detached;
        NMaterialInst fromDetached(detached);
        EXPECT_EQ(fromDetached.GetTemplate(), nullptr);
        b = detached; // assignment from an instance without template detaches
        EXPECT_EQ(b.GetTemplate(), nullptr);
        EXPECT_EQ(material.lastReleased, 0);
        b.SetTemplate(nullptr);
        EXPECT_EQ(material.GetInstanceCount(), 2);
    }
    EXPECT_EQ(material.firstAdded, 1);
    EXPECT_EQ(material.lastReleased, 1);
    EXPECT_EQ(material.GetInstanceCount(), 0);
}

// A copied material keeps the pass-to-technique map but has no informant, no default and no
// instances. Assignment empties and replaces the map but keeps the target's own informant. A
// copied instance joins the same template (count 2) without the informant.
TEST_F(NMaterials, CopiesKeepThePassTechniquesButNotTheInformantOrDefault)
{
    CountingInformant owner;
    HookedMaterial source;
    ASSERT_TRUE(source.SetDeferredSPI(&owner));
    source.SetDefaultTechnique(shader.get(), NHashedString("Main"));
    source.AddTechniqueForPass(shader.get(), NHashedString("Paused"), NHashedString("__DRUX_Final"));
    NMaterialInst attached;
    attached.SetTemplate(&source);
    ASSERT_TRUE(attached.SetDeferredSPI(&owner));

    NMaterial copy(source);
    EXPECT_EQ(copy.GetDeferredSPI(), nullptr);
    EXPECT_EQ(copy.GetDefaultTechnique(), nullptr);
    EXPECT_EQ(copy.GetInstanceCount(), 0);
    EXPECT_EQ(copy.GetTechniqueForPass(NHashedString("__DRUX_Final")), Technique("Paused"));

    NMaterial assigned;
    assigned.AddTechniqueForPass(shader.get(), NHashedString("Glow"), NHashedString("__DRUX_HUD"));
    ASSERT_TRUE(assigned.SetDeferredSPI(&owner));
    assigned = source;
    EXPECT_EQ(assigned.GetTechniqueForPass(NHashedString("__DRUX_HUD")), nullptr) << "the old map is emptied";
    EXPECT_EQ(assigned.GetTechniqueForPass(NHashedString("__DRUX_Final")), Technique("Paused"));
    EXPECT_EQ(assigned.GetDeferredSPI(), &owner) << "assignment leaves the informant link alone";

    NMaterialInst instanceCopy(attached);
    EXPECT_EQ(instanceCopy.GetDeferredSPI(), nullptr);
    EXPECT_EQ(source.GetInstanceCount(), 2);
    attached.SetTemplate(nullptr);
    instanceCopy.SetTemplate(nullptr);
}

// One wrapper, keyed by passKey, holds a material mapping and a renderable-instance mapping that
// record their calls. Default and pass techniques both come from this shader, so the flush clears
// the same wrapper twice, each time material scope before renderable-instance scope.
TEST_F(NMaterials, FlushClearsTheEffectOfEveryTechniqueInUse)
{
    std::vector<UniformCall> calls;
    int passKey = 0;
    NShaderParamSetWrapper* wrapper = new NShaderParamSetWrapper();
    shader->wrappers.insert(wrapper, &passKey);
    wrapper->sets[ParamScope_Material]->Add(new RecordingMapping("tint", ShaderParamType_Vector, calls));
    wrapper->sets[ParamScope_RenderableInstance]->Add(new RecordingMapping("wvpMat", ShaderParamType_Matrix, calls));

    NMaterial material;
    material.SetDefaultTechnique(shader.get(), NHashedString("Main"));
    material.AddTechniqueForPass(shader.get(), NHashedString("Glow"), NHashedString("Pass"));
    NMaterialInst instance;
    instance.SetTemplate(&material);
    instance.FlushParams();
    // Once for the default technique, once for the pass's: scopes in order.
    const std::vector<UniformCall> once = {{"tint", "clear", {}}, {"wvpMat", "clear", {}}};
    std::vector<UniformCall> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(calls, twice);
    instance.SetTemplate(nullptr);
}
}
