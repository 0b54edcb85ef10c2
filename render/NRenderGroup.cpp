/*
 * Keeps a pass's group list free of a removed renderable and sorts it so that draws sharing state
 * sit next to each other. SortRenderableList hands the array to QuickSort with the pass as
 * context. CompareForPass unpacks that context and calls SortRenderables, which compares six
 * pointer keys in turn.
 */
#include "render/NRenderGroup.h"

#include "core/NQuickSort.h"
#include "render/NMaterial.h"
#include "render/NMaterialInst.h"
#include "render/NRenderable.h"
#include "render/NRenderableInst.h"
#include "render/NTechnique.h"

#include <cstdint>
#include <functional>

void NRenderGroup::RemoveRenderable(NRenderableInterface* renderable)
{
    // Removing a renderable that is not in the list leaves the list unchanged.
    if (renderables.find(renderable) >= 0)
        renderables.removeElement(renderable);
}

namespace
{
int Compare(const void* a, const void* b)
{
    if (a == b)
        return 0;
    // std::less gives a total order over unrelated pointers, which a plain < does not promise.
    return std::less<const void*>()(a, b) ? -1 : 1;
}

int CompareForPass(NRenderableInterface* const* a, NRenderableInterface* const* b, void* pass)
{
    return NRenderGroup::SortRenderables(*a, *b, *static_cast<NHashedString*>(pass));
}
}

int NRenderGroup::SortRenderables(NRenderableInterface* a, NRenderableInterface* b, NHashedString pass)
{
    NMaterialInterface* const ma = a->GetMaterial();
    NMaterialInterface* const mb = b->GetMaterial();
    NTechnique* const ta = ma ? ma->GetTechniqueForPass(pass) : nullptr;
    NTechnique* const tb = mb ? mb->GetTechniqueForPass(pass) : nullptr;
    // The keys run from coarsest to finest, and the first pair that differs decides. A missing
    // material or technique gives null keys, which compare by address like any other pointer.
    const void* keysA[] = {ta ? ta->shader : nullptr, ta, ma ? ma->GetTemplate() : nullptr,
                           ma ? ma->GetInstance() : nullptr, a->GetTemplate(), a->GetInstance()};
    const void* keysB[] = {tb ? tb->shader : nullptr, tb, mb ? mb->GetTemplate() : nullptr,
                           mb ? mb->GetInstance() : nullptr, b->GetTemplate(), b->GetInstance()};
    for (size_t i = 0; i < sizeof keysA / sizeof keysA[0]; ++i)
        if (const int order = Compare(keysA[i], keysB[i]))
            return order;
    return 0;
}

void NRenderGroup::SortRenderableList(NHashedString pass)
{
    if (renderables.count == 0)
        return;
    QuickSort<NRenderableInterface*>(renderables.items, renderables.count, CompareForPass, &pass);
}
