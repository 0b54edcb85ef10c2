#pragma once
// A material template: the technique that draws each render pass (a default
// and per-pass choices), and a count of the instances attached to it.

#include "core/NUtilMap.h"
#include "render/NMaterialInterface.h"

#include <cstdint>

class NShader;
class NTexture;

class NMaterial : public NMaterialInterface
{
public:
    NMaterial() = default;
    // A copy keeps the per-pass techniques only: no default technique, no
    // instances, no deferred informant.
    NMaterial(const NMaterial& other);
    NMaterial& operator=(const NMaterial& other);
    // Instances still attached keep a pointer to the destroyed template; their
    // owners detach them first.
    ~NMaterial() override;

    // Called when the instance count goes from 0 to 1 and from 1 to 0.
    virtual void OnFirstInstanceAdded() {}
    virtual void OnLastInstanceReleased() {}

    NTechnique* GetTechniqueForPass(NHashedString pass) override;
    // Clears the parameters of the effect of every technique in use.
    void FlushParams() override;
    NMaterialInst* GetInstance() override { return nullptr; }
    NMaterial* GetTemplate() override { return this; }

    // The effect's technique of that name becomes the default; a name the
    // effect lacks keeps the old default.
    void SetDefaultTechnique(NShader* shader, NHashedString technique);
    // Files the effect's technique for the pass; nothing for a name it lacks.
    void AddTechniqueForPass(NShader* shader, NHashedString technique, NHashedString pass);

    // A new instance attached to this template; the caller owns it.
    NMaterialInst* CreateInstance();
    NMaterialInst* AddInstance(NMaterialInst* instance);
    // Counts the instance off; its template pointer is the caller's to clear.
    void ReleaseInstance(NMaterialInst* instance);
    int32_t GetInstanceCount() const { return instanceCount; }
    NTechnique* GetDefaultTechnique() const { return defaultTechnique; }

    void Deinitialize();
    void CopyFrom(const NMaterial& other);

protected:
    // Loads an effect through the renderer under cacheName and makes its
    // technique the default; UnloadEffect gives the cache entry back. Both
    // do nothing once the renderer has shut down.
    void LoadEffect(const char* file, NHashedString cacheName, NHashedString technique);
    static void UnloadEffect(NHashedString cacheName);
    // The same for a texture the material binds: loaded under cacheName,
    // then given back.
    static NTexture* LoadTexture(const char* file, NHashedString cacheName);
    static void UnloadTexture(NHashedString cacheName);

    NTechnique* defaultTechnique = nullptr; // owned by its effect
    NUtilMap<NTechnique*, NHashedString> techniquesByPass; // techniques owned by their effects
    int32_t instanceCount = 0;
};
