/*
 * Wraps one compiled effect: the renderer compiles the file and describes the handle, techniques
 * are filed by name, and parameter-set wrappers are filed by pass handle. AssignParams asks one
 * scope's set of a pass to fill itself from an informant; ClearAllParams and the device-loss calls
 * act on the whole effect. free deletes the wrappers but keeps their keys with null values, which
 * the lookups then treat as missing passes.
 */
#include "render/NShader.h"

#include "core/NLogger.h"
#include "core/NString.h"
#include "render/NRenderer.h"
#include "render/NShaderParamSetWrapper.h"
#include "render/NTechnique.h"

#include <cstdio>

NShader::NShader(const char* file, NHashedString cacheName)
{
    // A wrapper under the null pass key exists before the renderer is asked about the effect, so a
    // null pass handle finds a set.
    wrappers.insert(new NShaderParamSetWrapper(), nullptr);
    name = cacheName;
    if (NRenderer* device = NRenderer::GetInstance()) {
        device->CompileShader(file, effect);
        device->getShaderInfo(this, name, effect);
    }
}

NShader::~NShader()
{
    free();
    wrappers.clear();
}

void NShader::AddTechnique(NTechnique* technique)
{
    if (!technique)
        return;
    // The displaced technique is deleted unless the same object is being filed again, which would
    // leave the map pointing at freed memory.
    if (NUtilMap<NTechnique*, NHashedString>::Node* old = techniques.find(technique->name)) {
        if (old->value != technique)
            delete old->value;
    }
    techniques.insert(technique, technique->name);
}

NTechnique* NShader::GetTechnique(NHashedString techniqueName) const
{
    const NUtilMap<NTechnique*, NHashedString>::Node* node = techniques.find(techniqueName);
    return node ? node->value : nullptr;
}

void NShader::AssignParams(int32_t scope, NShaderParamInformant* informant, NHashedString passName,
                           bool& assigned, void* pass)
{
    // The scope indexes the four-entry sets array, so anything outside 0 to 3 is dropped before
    // the lookup.
    if (scope < 0 || scope >= ParamScope_Count)
        return;
    NUtilMap<NShaderParamSetWrapper*, void*>::Node* node = wrappers.find(pass);
    if (!node || !node->value) {
        // Each unknown pass pointer is logged once; later requests for it return quietly.
        if (!reportedPasses.exists(pass)) {
            reportedPasses.insert(true, pass);
            const char* effectName = name.getString();
            char line[384];
            snprintf(line, sizeof line, "Effect \"%s\" was asked for the parameters of a pass it does not hold",
                     effectName ? effectName : "");
            if (NLogger* log = NLogger::GetInstance())
                log->Write(line);
        }
        return;
    }
    NShaderParamSet* set = node->value->sets[scope];
    // An empty set leaves assigned untouched, so a caller can run every scope and then see whether
    // any set was filled.
    if (set->IsEmpty())
        return;
    set->SetParams(informant, passName);
    assigned = true;
}

void NShader::ClearAllParams()
{
    NRenderer* device = NRenderer::GetInstance();
    if (device)
        device->setShader(this);
    for (NUtilMapIter<NShaderParamSetWrapper*, void*> n(wrappers); n.onEntry(); n.next()) {
        if (!n.current->value)
            continue;
        for (NShaderParamSet* set : n.current->value->sets)
            set->ClearAllParams();
    }
}

void NShader::OnLostDevice()
{
    if (NRenderer* device = NRenderer::GetInstance())
        device->ShaderOnLostDevice(effect);
}

void NShader::OnResetDevice()
{
    if (NRenderer* device = NRenderer::GetInstance())
        device->ShaderOnResetDevice(effect);
}

void NShader::free()
{
    name = gNullStr;
    if (effect) {
        if (NRenderer* device = NRenderer::Instance)
            device->FreeShader(effect);
        effect = nullptr;
    }
    for (NUtilMapIter<NTechnique*, NHashedString> n(techniques); n.onEntry(); n.next())
        delete n.current->value;
    techniques.clear();
    for (NUtilMapIter<NShaderParamSetWrapper*, void*> n(wrappers); n.onEntry(); n.next()) {
        delete n.current->value;
        n.current->value = nullptr;
    }
}
