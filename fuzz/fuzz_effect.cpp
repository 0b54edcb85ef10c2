// Effect description and pass state texts, through the parsers the effect
// compiler uses before it reaches GL: the first byte chooses which.

#include "content/NXMLTools.h"
#include "fuzz/FuzzSupport.h"
#include "render/NEffectFiles.h"
#include "render/NGLObjectTechniquePass.h"

#include <vector>

namespace
{
// Returns at once when the XML does not parse; otherwise every pass of every technique read under
// "Fx" also goes through PassFileName.
void Description(const char* text, int length)
{
    NXMLFile file;
    if (!file.ParseTreesFromText(file.Trees, text, length, nullptr))
        return;
    std::vector<NEffectFiles::Technique> techniques;
    NEffectFiles::ReadDescription(file.Trees, NString("Fx"), techniques);
    for (const NEffectFiles::Technique& technique : techniques)
        for (const NString& pass : technique.passes)
            NEffectFiles::PassFileName(NString("Fx"), technique.name, pass, "_State.ini");
}

void Values(const NGLObjectTechniquePass::StateMap& states)
{
    // Every value goes to both the border-colour and alpha-ref parsers whatever its key, so each
    // parser meets arbitrary text.
    NUtilMapConstIter<NHashedString, NHashedString> entry(states);
    for (; entry.onEntry(); entry.next()) {
        float colour[4];
        NEffectFiles::ParseBorderColor(entry.current->value.getString(), colour);
        NEffectFiles::ParseAlphaRef(entry.current->value.getString());
    }
}

void State(const char* text, int length)
{
    NGLObjectTechniquePass pass;
    // The INI text is built first, because the attribute, render-state and texture-state maps are
    // all built from stateFile.
    pass.stateFile.BuildINIFile(text, length, true, true);
    pass.BuildAttributeMap();
    pass.BuildRenderStateMap();
    pass.BuildTextureStateMap();
    Values(pass.renderStateMap);
    // Each sampler holds its own state map, so its values are checked the same way as the render
    // states.
    NUtilMapConstIter<NGLObjectTechniquePass::StateMap, NHashedString> sampler(pass.samplerStateMap);
    for (; sampler.onEntry(); sampler.next())
        Values(sampler.current->value);
    // Without a "Uniforms" section there are no uniform declarations to parse.
    const NINIFile::SectionMap::Node* uniforms = pass.stateFile.Sections.find(NHashedString("Uniforms", true));
    if (!uniforms)
        return;
    NUtilMapConstIter<NString, NHashedString> entry(uniforms->value);
    for (; entry.onEntry(); entry.next()) {
        EShaderParamType type;
        int32_t count;
        EParamScope scope;
        NEffectFiles::ParseUniform(entry.current->value.c_str(), type, count, scope);
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzSupport::Init();
    // An empty input has no selector byte; inputs over 1 MiB are passed over, which also keeps
    // size - 1 inside int.
    if (size < 1 || size > (1u << 20))
        return 0;
    const char* text = reinterpret_cast<const char*>(bytes + 1);
    const int length = int(size - 1);
    // The selector's low bit picks the parser: 0x02 reads a description, 0x03 a pass state.
    if (bytes[0] % 2 == 0)
        Description(text, length);
    else
        State(text, length);
    return 0;
}
