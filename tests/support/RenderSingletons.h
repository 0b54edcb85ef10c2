#pragma once
// Ends what a test that makes materials, textures or meshes without a window
// leaves behind: the effect and texture caches, the device (ready to be made
// again), its handle registry, the content sources and the log.

namespace RenderSingletons
{
void DestroyAll();
}
