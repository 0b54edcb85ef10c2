/*
 * Fills a pass's attribute, render-state and sampler-state maps from the sections of its parsed
 * state file. The Attributes section becomes a map keyed by the stream usage each semantic text
 * classifies to. RenderStates maps each state to its value, and also records the pair in the
 * shared DEBUG_RSM. Every other section except Uniforms is read as a sampler with its own state
 * map. Each builder clears its map first, so calling it again after stateFile changes replaces
 * rather than merges.
 */
#include "render/NGLObjectTechniquePass.h"

#include <strings.h>

#include <cstring>

// Shared by all passes and never cleared here, so it only grows: keyed by state name, then by each
// value seen.
NUtilMap<NUtilMap<bool, NHashedString>, NHashedString> NGLObjectTechniquePass::DEBUG_RSM;

namespace
{
// Null when the file has no section of that name; the builders then leave their map empty.
const NINIFile::KeyMap* FindSection(const NINIFile& file, const char* section)
{
    const NINIFile::SectionMap::Node* node = file.Sections.find(NHashedString(section));
    return node ? &node->value : nullptr;
}

// Calls visit(key, value text) for every entry of the section, in key order.
template <class Visit>
void ForEachEntry(const NINIFile::KeyMap& entries, Visit visit)
{
    // The iterator takes a non-const map; the entries are only read.
    NUtilMapIter<NString, NHashedString> it(const_cast<NINIFile::KeyMap&>(entries));
    for (; it.onEntry(); it.next())
        visit(it.current->key, it.current->value);
}

bool StartsWith(const char* text, const char* prefix)
{
    // A case-insensitive prefix test, so "position0" and "POSITIONT" both classify as a position.
    return strncasecmp(text, prefix, strlen(prefix)) == 0;
}
}

StreamUsage NGLObjectTechniquePass::ClassifySemantic(const char* semantic)
{
    if (!semantic)
        return StreamUsage_None;
    if (StartsWith(semantic, "POSITION"))
        return StreamUsage_Position;
    if (StartsWith(semantic, "NORMAL"))
        return StreamUsage_Normal;
    if (StartsWith(semantic, "COLOR"))
        return StreamUsage_Color;
    if (StartsWith(semantic, "TANGENT"))
        return StreamUsage_Tangent;
    if (StartsWith(semantic, "BINORMAL"))
        return StreamUsage_Binormal;
    if (StartsWith(semantic, "BLENDINDICES"))
        return StreamUsage_BlendIndices;
    if (StartsWith(semantic, "BLENDWEIGHT"))
        return StreamUsage_BlendWeight;
    if (StartsWith(semantic, "TEXCOORD")) {
        // The set number is the text's last character; a non-digit means set 0.
        const char last = semantic[strlen(semantic) - 1];
        // TEXCOORD3 gives TexCoord0 + 3; TEXCOORD12 gives set 2, since only the last character
        // counts; plain TEXCOORD gives set 0.
        const int set = (last >= '0' && last <= '9') ? last - '0' : 0;
        return StreamUsage(StreamUsage_TexCoord0 + set);
    }
    return StreamUsage_None;
}

void NGLObjectTechniquePass::BuildAttributeMap()
{
    attributeMap.clear();
    const NINIFile::KeyMap* entries = FindSection(stateFile, "Attributes");
    if (!entries)
        return;
    // Keyed by usage, so the map answers which attribute a stream of that usage feeds.
    ForEachEntry(*entries, [this](const NHashedString& attribute, const NString& semantic) {
        attributeMap.insert(attribute, ClassifySemantic(semantic.c_str()));
    });
}

void NGLObjectTechniquePass::BuildRenderStateMap()
{
    renderStateMap.clear();
    const NINIFile::KeyMap* entries = FindSection(stateFile, "RenderStates");
    if (!entries)
        return;
    ForEachEntry(*entries, [this](const NHashedString& state, const NString& text) {
        // The value text is hashed so that values compare by id, like the state names.
        const NHashedString value(text.c_str());
        renderStateMap.insert(value, state);
        // Keyed by state, then by value; the bool payload only marks that the pair was seen.
        DEBUG_RSM[state].insert(true, value);
    });
}

void NGLObjectTechniquePass::BuildTextureStateMap()
{
    samplerStateMap.clear();
    const NHashedString uniformsName("Uniforms");
    const NHashedString attributesName("Attributes");
    const NHashedString renderStatesName("RenderStates");
    // Any section other than the three known names is taken as a sampler, named by the section.
    NUtilMapIter<NINIFile::KeyMap, NHashedString> section(stateFile.Sections);
    for (; section.onEntry(); section.next()) {
        const NHashedString sampler = section.current->key;
        if (sampler == uniformsName || sampler == attributesName || sampler == renderStatesName)
            continue;
        // Indexing makes the sampler's entry, so a sampler section with no entries still gets an
        // empty map.
        StateMap& states = samplerStateMap[sampler];
        ForEachEntry(section.current->value, [&states](const NHashedString& state, const NString& text) {
            states.insert(NHashedString(text.c_str()), state);
        });
    }
}
