#pragma once
// One pass of a technique: its linked program (the GL name), its shaders, its
// uniforms, and the maps built from its state file that say which vertex
// stream feeds which attribute and which render and sampler states it sets.

#include "content/NINIFile.h"
#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NUtilMap.h"
#include "render/NGLObject.h"
#include "render/StreamUsage.h"

#include <cstdint>

class NGLObjectShaderParamHandle;

class NGLObjectTechniquePass : public NGLObject
{
public:
    typedef NUtilMap<NHashedString, NHashedString> StateMap;

    // Rebuild the three maps from stateFile; each empties its map first.
    // Entries are visited in ascending order of their names' ids.
    void BuildAttributeMap();
    void BuildRenderStateMap();
    void BuildTextureStateMap();

    // The usage an attribute semantic text names ("TEXCOORD3" gives 8);
    // StreamUsage_None for anything unknown.
    static StreamUsage ClassifySemantic(const char* semantic);

    // False when a file of the pass was missing or its GLSL did not build:
    // the pass then draws nothing.
    bool usable = true;
    uint32_t vertexShader = 0;
    uint32_t fragmentShader = 0;
    NUtilMap<NGLObjectShaderParamHandle*, NHashedString> uniforms; // handles not owned
    NString name;
    NINIFile stateFile;
    NUtilMap<NHashedString, StreamUsage> attributeMap; // usage -> attribute name
    StateMap renderStateMap;                            // state -> value
    NUtilMap<StateMap, NHashedString> samplerStateMap;  // sampler -> state -> value

    // Every render state and value any pass has set since start-up, for the
    // developer's listing.
    static NUtilMap<NUtilMap<bool, NHashedString>, NHashedString> DEBUG_RSM;
};
