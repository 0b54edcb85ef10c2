// The render device's fixed-function state from pass state files: render
// states when a pass begins, sampler states when a texture is bound.

#include "render/NRenderer.h"

#include "render/NEffectFiles.h"
#include "render/NGLObjectSampler.h"
#include "render/NGLObjectShaderParamHandle.h"
#include "render/NGLObjectTechniquePass.h"
#include "render/NDDSHeader.h"
#include "render/NGLObjectTexture.h"
#include "render/NMipChainMaker.h"
#include "render/NRenderTarget.h"
#include "render/NTexMgr.h"
#include "render/NTexture.h"

#include <GL/glew.h>


namespace
{
// State and sampler names compare case-sensitively, as the state file's keys do.
NHashedString StateName(const char* text)
{
    return NHashedString(text, true);
}

// Pairs a state-file word with the GL enum it selects.
struct Keyword
{
    NHashedString name;
    GLenum value;
};

template <size_t N>
GLenum Lookup(const Keyword (&table)[N], NHashedString value, GLenum fallback)
{
    // This is a linear scan returning the first match. An unknown or absent value gives the
    // fallback, so "Foo" in the compare table yields GL_ALWAYS.
    for (const Keyword& entry : table) {
        if (entry.name == value)
            return entry.value;
    }
    return fallback;
}
}

// ---- Value tables ---------------------------------------------------------------

unsigned NRenderer::GetCompareFunc(NHashedString value)
{
    static const Keyword Table[] = {
        {NHashedString("Never"), GL_NEVER},      {NHashedString("Less"), GL_LESS},
        {NHashedString("Equal"), GL_EQUAL},      {NHashedString("LessEqual"), GL_LEQUAL},
        {NHashedString("Greater"), GL_GREATER},  {NHashedString("NotEqual"), GL_NOTEQUAL},
        {NHashedString("GreaterEqual"), GL_GEQUAL}, {NHashedString("Always"), GL_ALWAYS},
    };
    return Lookup(Table, value, GL_ALWAYS);
}

unsigned NRenderer::GetBlendFunc(NHashedString value)
{
    static const Keyword Table[] = {
        {NHashedString("Zero"), GL_ZERO},
        {NHashedString("One"), GL_ONE},
        {NHashedString("SrcColor"), GL_SRC_COLOR},
        {NHashedString("InvSrcColor"), GL_ONE_MINUS_SRC_COLOR},
        {NHashedString("SrcAlpha"), GL_SRC_ALPHA},
        {NHashedString("InvSrcAlpha"), GL_ONE_MINUS_SRC_ALPHA},
        {NHashedString("DestAlpha"), GL_DST_ALPHA},
        {NHashedString("InvDestAlpha"), GL_ONE_MINUS_DST_ALPHA},
        {NHashedString("DestColor"), GL_DST_COLOR},
        {NHashedString("InvDestColor"), GL_ONE_MINUS_DST_COLOR},
        {NHashedString("SrcAlphaSat"), GL_SRC_ALPHA_SATURATE},
    };
    // An unknown blend word gives GL_ONE.
    return Lookup(Table, value, GL_ONE);
}

void NRenderer::GetCullFunc(NHashedString value, unsigned& frontFace, unsigned char& cullOn)
{
    static const NHashedString None("None");
    static const NHashedString Clockwise("CW");
    static const NHashedString CounterClockwise("CCW");
    // "CW" turns culling on and marks counter-clockwise faces as front, and "CCW" does the
    // reverse. Any other word leaves both outputs untouched, and UpdateRenderStates uses this to
    // detect an unknown value.
    if (value == None) {
        cullOn = 0;
        frontFace = GL_CCW;
    } else if (value == Clockwise) {
        cullOn = 1;
        frontFace = GL_CCW;
    } else if (value == CounterClockwise) {
        cullOn = 1;
        frontFace = GL_CW;
    }
}

unsigned NRenderer::GetFillFunc(NHashedString value)
{
    static const Keyword Table[] = {{NHashedString("Wireframe"), GL_LINE}, {NHashedString("Point"), GL_POINT}};
    // Any word other than these two gives GL_FILL.
    return Lookup(Table, value, GL_FILL);
}

bool NRenderer::GetBoolean(NHashedString value)
{
    static const NHashedString True("True");
    // Only the exact word "True" counts as true. Any other value, an absent one included, is
    // false.
    return value == True;
}

void NRenderer::glToggle(NHashedString value, unsigned capability)
{
    if (GetBoolean(value))
        glEnable(capability);
    else
        glDisable(capability);
}

unsigned NRenderer::GetAddressMode(NHashedString value)
{
    static const Keyword Table[] = {
        {NHashedString("Wrap"), GL_REPEAT},
        {NHashedString("Clamp"), GL_CLAMP_TO_EDGE},
        {NHashedString("Border"), GL_CLAMP_TO_BORDER},
        {NHashedString("Mirror"), GL_MIRRORED_REPEAT},
        {NHashedString("MirrorOnce"), GL_MIRROR_CLAMP_TO_EDGE_EXT},
    };
    // An unknown address word gives GL_REPEAT.
    return Lookup(Table, value, GL_REPEAT);
}

unsigned NRenderer::GetFilterMode(NHashedString value)
{
    static const NHashedString Point("Point");
    // Every word except "Point" gives GL_LINEAR, "None" included.
    return value == Point ? GL_NEAREST : GL_LINEAR;
}

// ---- Render states ----------------------------------------------------------------

void NRenderer::UpdateRenderStates()
{
    // beginPass calls this after glUseProgram. It does nothing without a context or a current
    // pass.
    if (!glContext || !currentPass)
        return;
    static const NHashedString AlphaBlendEnable = StateName("AlphaBlendEnable");
    static const NHashedString SrcBlend = StateName("SrcBlend");
    static const NHashedString DestBlend = StateName("DestBlend");
    static const NHashedString AlphaTestEnable = StateName("AlphaTestEnable");
    static const NHashedString AlphaFunc = StateName("AlphaFunc");
    static const NHashedString AlphaRef = StateName("AlphaRef");
    static const NHashedString ZWriteEnable = StateName("ZWriteEnable");
    static const NHashedString ZEnable = StateName("ZEnable");
    static const NHashedString ZFunc = StateName("ZFunc");
    static const NHashedString FillMode = StateName("FillMode");
    static const NHashedString CullMode = StateName("CullMode");

    // Zero stands for "not given": a pass cannot blend with a zero factor.
    GLenum source = GL_ZERO;
    GLenum destination = GL_ZERO;
    bool alphaCompared = false;
    GLenum alphaFunction = GL_ALWAYS;
    float alphaReference = 0.0f;

    // Only states the pass lists are touched. Every other GL state keeps whatever an earlier pass
    // set.
    NUtilMapIter<NHashedString, NHashedString> entry(currentPass->renderStateMap);
    for (; entry.onEntry(); entry.next()) {
        const NHashedString state = entry.current->key;
        const NHashedString value = entry.current->value;
        if (state == AlphaBlendEnable) {
            glToggle(value, GL_BLEND);
        } else if (state == SrcBlend) {
            source = GetBlendFunc(value);
        } else if (state == DestBlend) {
            destination = GetBlendFunc(value);
        } else if (state == AlphaTestEnable) {
            glToggle(value, GL_ALPHA_TEST);
        } else if (state == AlphaFunc) {
            alphaCompared = true;
            alphaFunction = GetCompareFunc(value);
        } else if (state == AlphaRef) {
            alphaReference = NEffectFiles::ParseAlphaRef(value.getString());
        } else if (state == ZWriteEnable) {
            glDepthMask(GetBoolean(value) ? GL_TRUE : GL_FALSE);
        } else if (state == ZEnable) {
            glToggle(value, GL_DEPTH_TEST);
            // This is recorded for MakeDepthIfTested, which runs after the loop so it sees the
            // last ZEnable value.
            depthTestOn = GetBoolean(value);
        } else if (state == ZFunc) {
            glDepthFunc(GetCompareFunc(value));
        } else if (state == FillMode) {
            glPolygonMode(GL_FRONT_AND_BACK, GetFillFunc(value));
        } else if (state == CullMode) {
            unsigned frontFace = 0;
            unsigned char cullOn = 2; // untouched: the value was not a cull mode
            GetCullFunc(value, frontFace, cullOn);
            if (cullOn != 2) {
                if (cullOn)
                    glEnable(GL_CULL_FACE);
                else
                    glDisable(GL_CULL_FACE);
                glFrontFace(frontFace);
            }
        }
    }
    MakeDepthIfTested();
    // The blend function is set only when both factors are given. SrcBlend=SrcAlpha alone leaves
    // the previous blend function in place.
    if (source != GL_ZERO && destination != GL_ZERO)
        glBlendFunc(source, destination);
    // An AlphaRef without an AlphaFunc is ignored. An AlphaFunc without an AlphaRef compares
    // against 0.
    if (alphaCompared)
        glAlphaFunc(alphaFunction, alphaReference);
}

// ---- Sampler states and texture binding ------------------------------------------------

void NRenderer::UpdateTextureStates(NHashedString sampler, NHashedString texture)
{
    // These calls affect the texture currently bound to GL_TEXTURE_2D on the active unit, which
    // setShaderTexture binds just before calling this.
    if (!glContext || !currentPass)
        return;
    const NUtilMap<NGLObjectTechniquePass::StateMap, NHashedString>::Node* states =
        currentPass->samplerStateMap.find(sampler);
    if (!states)
        return;
    static const NHashedString AddressU = StateName("AddressU");
    static const NHashedString AddressV = StateName("AddressV");
    static const NHashedString MagFilter = StateName("MagFilter");
    static const NHashedString MinFilter = StateName("MinFilter");
    static const NHashedString MipFilter = StateName("MipFilter");
    static const NHashedString BorderColor = StateName("BorderColor");

    static const NHashedString NoMips("None");

    // The minifying filter is written only when both MinFilter and MipFilter are given.
    bool minGiven = false;
    bool mipGiven = false;
    bool levelZeroOnly = false;
    GLenum minFilter = GL_LINEAR;
    GLenum mipFilter = GL_LINEAR;
    NUtilMapConstIter<NHashedString, NHashedString> entry(states->value);
    for (; entry.onEntry(); entry.next()) {
        const NHashedString state = entry.current->key;
        const NHashedString value = entry.current->value;
        if (state == AddressU) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(GetAddressMode(value)));
        } else if (state == AddressV) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(GetAddressMode(value)));
        } else if (state == MagFilter) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(GetFilterMode(value)));
        } else if (state == MinFilter) {
            minGiven = true;
            minFilter = GetFilterMode(value);
        } else if (state == MipFilter) {
            mipGiven = true;
            mipFilter = GetFilterMode(value);
            levelZeroOnly = value == NoMips;
        } else if (state == BorderColor) {
            float colour[4];
            // A malformed value was reported once when the pass was built.
            if (NEffectFiles::ParseBorderColor(value.getString(), colour))
                glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, colour);
        }
    }
    if (!minGiven || !mipGiven)
        return;
    const NTexture* cached = NTexMgr::GetInstance()->get(texture);
    // Mipmaps are used for a mipmapped render target, or for a texture whose mipCount is neither
    // -1 nor 1. A MipFilter of "None" forces the plain filter.
    const bool mipmapped = !levelZeroOnly && cached &&
                           ((cached->renderTarget && cached->renderTarget->mipmapped) ||
                            (cached->mipCount != -1 && cached->mipCount != 1));
    GLenum filter = minFilter;
    // For example, MinFilter Linear with MipFilter Point on a mipmapped texture gives
    // GL_LINEAR_MIPMAP_NEAREST. With MipFilter None, the same texture gets plain GL_LINEAR.
    if (mipmapped) {
        if (minFilter == GL_NEAREST)
            filter = mipFilter == GL_NEAREST ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_LINEAR;
        else
            filter = mipFilter == GL_NEAREST ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(filter));
}

bool NRenderer::SamplerReadsLevels(NHashedString sampler) const
{
    static const NHashedString MipFilter = StateName("MipFilter");
    static const NHashedString NoMips("None");
    // With no pass, no sampler section or no MipFilter key, the levels are assumed to be read.
    if (!currentPass)
        return true;
    const NUtilMap<NGLObjectTechniquePass::StateMap, NHashedString>::Node* states =
        currentPass->samplerStateMap.find(sampler);
    if (!states)
        return true;
    const NUtilMap<NHashedString, NHashedString>::Node* mip = states->value.find(MipFilter);
    return !mip || mip->value != NoMips;
}

void NRenderer::RebuildTargetLevels(const NRenderTarget& target)
{
    const NGLObject* const device = static_cast<const NGLObject*>(target.colourTexture);
    // With framebuffer objects and a device texture, the levels are drawn by the mip chain maker.
    // If either is missing or Make fails, GL generates them for the texture bound to
    // GL_TEXTURE_2D.
    if (arbFramebufferObjects && device != nullptr) {
        // The maker is created on first use and shares the renderer's program cache.
        if (!mipChainMaker)
            mipChainMaker = std::make_unique<NMipChainMaker>(&programCache);
        if (mipChainMaker->Make(device->glName, target.width, target.height,
                                NDDSHeader::FullChainLevels(target.width, target.height))) {
            // The level draws bound their own program inputs: the next draw
            // binds its vertex buffer afresh.
            boundVertexBuffer = nullptr;
            // After the level draws, only attribute 0 is recorded as enabled.
            for (bool& enabled : enabledAttributes)
                enabled = false;
            enabledAttributes[0] = true;
            return;
        }
    }
    if (arbFramebufferObjects)
        glGenerateMipmap(GL_TEXTURE_2D);
    else
        glGenerateMipmapEXT(GL_TEXTURE_2D);
}

void NRenderer::setShaderTexture(const void* handle, NHashedString texture)
{
    if (probing) {
        ProbeTexture(handle, texture);
        return;
    }
    // A null handle, the null name or a missing context binds nothing. Earlier bindings stay in
    // place.
    if (!handle || texture == gNullStr || !glContext)
        return;
    const NGLObjectShaderParamHandle* uniform = static_cast<const NGLObjectShaderParamHandle*>(handle);
    NTexture* cached = NTexMgr::GetInstance()->get(texture);
    if (!cached || !uniform->sampler)
        return;
    // The uniform receives the sampler's unit before that unit is made active. The bind and
    // UpdateTextureStates' glTexParameteri calls then apply to this unit's texture.
    const GLint unit = uniform->sampler->textureUnit;
    glUniform1i(GLint(uniform->glName), unit);
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    // A target read before it was ever drawn reads its cleared storage.
    if (cached->renderTarget)
        MakeTargetStorage(cached->handle);
    const NGLObject* device = static_cast<const NGLObject*>(cached->handle);
    // A texture with no device object binds 0 on the unit.
    glBindTexture(GL_TEXTURE_2D, device ? device->glName : 0);
    // Levels are rebuilt only for a sampler that reads them: one whose mip
    // filter is "None" reads the drawn level alone (a copy at its own size).
    NRenderTarget* target = cached->renderTarget;
    if (target && target->mipmapped && target->mipmapsStale && SamplerReadsLevels(uniform->sampler->samplerName)) {
        RebuildTargetLevels(*target);
        // The stale flag is cleared only after a rebuild. A sampler with MipFilter None leaves it
        // set, so the next sampler that reads the levels still rebuilds them.
        target->mipmapsStale = false;
    }
    // Sampler states come after the bind because glTexParameteri applies to the bound texture.
    UpdateTextureStates(uniform->sampler->samplerName, texture);
}

void NRenderer::ProbeTexture(const void* handle, NHashedString texture)
{
    // Which texture object the name finds, and its device object; their
    // content changes only with the device change count, unless a pass draws
    // into it.
    const NTexture* const cached = texture != gNullStr ? NTexMgr::GetInstance()->get(texture) : nullptr;
    // Render targets are refused because a pass may draw into them.
    if (cached != nullptr && cached->renderTarget != nullptr)
        probing->Refuse();
    probing->NoteValue(ProbeTag::Texture);
    probing->NoteValue(handle);
    probing->NoteValue(cached);
    probing->NoteValue(cached != nullptr ? cached->handle : nullptr);
}
