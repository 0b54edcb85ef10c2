/*
 * Keeps a singleton, made on first use, that maps a set name to its variant names and each of
 * those to a glyph set. Clearing it or destroying it drops the pointers without deleting any set.
 */
#include "render/NGlyphSetMgr.h"

NGlyphSetMgr* NGlyphSetMgr::Instance = nullptr;

NGlyphSetMgr* NGlyphSetMgr::GetInstance()
{
    if (!Instance)
        Instance = new NGlyphSetMgr();
    return Instance;
}

void NGlyphSetMgr::DestroyInstance()
{
    delete Instance;
    Instance = nullptr;
}

NGlyphSetMgr::~NGlyphSetMgr()
{
    Clear();
}

void NGlyphSetMgr::AddGlyphSet(NGlyphSet* set, NHashedString setName, NHashedString variantName)
{
    // Indexing makes the set-name entry when it is new.
    sets[setName].insert(set, variantName);
}

NGlyphSet* NGlyphSetMgr::GetGlyphSet(NHashedString setName, NHashedString variantName) const
{
    const auto* const variants = sets.find(setName);
    if (!variants)
        return nullptr;
    const auto* const entry = variants->value.find(variantName);
    return entry ? entry->value : nullptr;
}

void NGlyphSetMgr::Clear()
{
    sets.clear();
}
