#pragma once
// The glyph sets by set name and variant name (one variant per screen layer),
// so that the same text shows the same button with the layer's material. The
// manager does not own the sets.

#include "core/NHashedString.h"
#include "core/NUtilMap.h"

class NGlyphSet;

class NGlyphSetMgr
{
public:
    static NGlyphSetMgr* Instance;
    // The manager, made empty on first use.
    static NGlyphSetMgr* GetInstance();
    static void DestroyInstance();

    NGlyphSetMgr() = default;
    ~NGlyphSetMgr();
    NGlyphSetMgr(const NGlyphSetMgr&) = delete;
    NGlyphSetMgr& operator=(const NGlyphSetMgr&) = delete;

    // Stores the set under both names, replacing any set stored there.
    void AddGlyphSet(NGlyphSet* set, NHashedString setName, NHashedString variantName);
    // The set under both names, or null; never adds an entry.
    NGlyphSet* GetGlyphSet(NHashedString setName, NHashedString variantName) const;
    // Forgets every set (the sets stay).
    void Clear();

    const NUtilMap<NUtilMap<NGlyphSet*, NHashedString>, NHashedString>& GetSets() const { return sets; }

private:
    NUtilMap<NUtilMap<NGlyphSet*, NHashedString>, NHashedString> sets;
};
