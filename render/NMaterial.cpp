/*
 * Files a template's techniques per pass over a default, and counts attached instances so that the
 * virtual hooks fire on the first and the last. It also loads effects and textures through the
 * renderer by cache name, doing nothing once no renderer exists.
 */
#include "render/NMaterial.h"

#include "render/NMaterialInst.h"
#include "render/NRenderer.h"
#include "render/NShader.h"
#include "render/NTechnique.h"

NMaterial::NMaterial(const NMaterial& other) : NMaterialInterface(other)
{
    CopyFrom(other);
}

NMaterial& NMaterial::operator=(const NMaterial& other)
{
    if (&other != this) {
        // Assignment replaces only the pass map; this template's default technique and instance
        // count stay as they were.
        Deinitialize();
        CopyFrom(other);
    }
    return *this;
}

NMaterial::~NMaterial()
{
    // Clearing the map drops only the pointers, since the techniques belong to their effects.
    techniquesByPass.clear();
}

NTechnique* NMaterial::GetTechniqueForPass(NHashedString pass)
{
    // A pass with no technique filed falls back to the default, which may itself be null.
    const NUtilMap<NTechnique*, NHashedString>::Node* chosen = techniquesByPass.find(pass);
    return chosen ? chosen->value : defaultTechnique;
}

void NMaterial::FlushParams()
{
    if (defaultTechnique && defaultTechnique->shader)
        defaultTechnique->shader->ClearAllParams();
    for (NUtilMapIter<NTechnique*, NHashedString> n(techniquesByPass); n.onEntry(); n.next()) {
        NTechnique* technique = n.current->value;
        // A technique without an effect shader is skipped.
        if (technique && technique->shader)
            technique->shader->ClearAllParams();
    }
}

void NMaterial::SetDefaultTechnique(NShader* shader, NHashedString technique)
{
    // A null shader is treated like a missing technique name, so the default stays.
    if (NTechnique* found = shader ? shader->GetTechnique(technique) : nullptr)
        defaultTechnique = found;
}

void NMaterial::LoadEffect(const char* file, NHashedString cacheName, NHashedString technique)
{
    if (NRenderer* const renderer = NRenderer::GetInstance())
        SetDefaultTechnique(renderer->loadShader(file, cacheName), technique);
}

void NMaterial::UnloadEffect(NHashedString cacheName)
{
    if (NRenderer* const renderer = NRenderer::GetInstance())
        renderer->unloadShader(cacheName);
}

NTexture* NMaterial::LoadTexture(const char* file, NHashedString cacheName)
{
    NRenderer* const renderer = NRenderer::GetInstance();
    return renderer != nullptr ? renderer->loadTexture(file, cacheName, nullptr) : nullptr;
}

void NMaterial::UnloadTexture(NHashedString cacheName)
{
    if (NRenderer* const renderer = NRenderer::GetInstance())
        renderer->unloadTexture(cacheName);
}

void NMaterial::AddTechniqueForPass(NShader* shader, NHashedString technique, NHashedString pass)
{
    if (NTechnique* found = shader ? shader->GetTechnique(technique) : nullptr)
        techniquesByPass.insert(found, pass);
}

NMaterialInst* NMaterial::CreateInstance()
{
    return AddInstance(new NMaterialInst());
}

NMaterialInst* NMaterial::AddInstance(NMaterialInst* instance)
{
    if (!instance)
        return nullptr;
    // The hook runs before the pointer is set and the count rises, so it still sees a count of 0.
    if (instanceCount == 0)
        OnFirstInstanceAdded();
    instance->templateMaterial = this;
    ++instanceCount;
    return instance;
}

void NMaterial::ReleaseInstance(NMaterialInst*)
{
    // The hook fires only on the step from 1 to 0; the instance argument is not used.
    if (--instanceCount == 0)
        OnLastInstanceReleased();
}

void NMaterial::Deinitialize()
{
    techniquesByPass.clear();
}

void NMaterial::CopyFrom(const NMaterial& other)
{
    techniquesByPass = other.techniquesByPass;
}
