/*
 * Derives a stream's GL layout from its usage alone: COLOR and BLENDINDICES are unsigned bytes,
 * and every other usage is float.
 */
#include "render/StreamUsage.h"

#include <GL/glew.h>

namespace
{
bool IsByteUsage(StreamUsage usage)
{
    return usage == StreamUsage_Color || usage == StreamUsage_BlendIndices;
}

bool IsKnownUsage(StreamUsage usage)
{
    return usage >= StreamUsage_Position && usage <= StreamUsage_BlendWeight;
}
}

int GetStreamElementSize(StreamUsage usage)
{
    if (!IsKnownUsage(usage))
        return 0;
    return IsByteUsage(usage) ? 1 : 4;
}

unsigned GetStreamElementType(StreamUsage usage)
{
    // Values naming no usage, such as StreamUsage_None, still report GL_FLOAT.
    return IsByteUsage(usage) ? GL_UNSIGNED_BYTE : GL_FLOAT;
}

int GetStreamElementCount(StreamUsage usage)
{
    if (!IsKnownUsage(usage))
        return -1;
    // Position through binormal (0 .. 3) have 3 components, texture coordinates 2, and COLOR,
    // BLENDINDICES and BLENDWEIGHT 4.
    if (usage <= StreamUsage_Binormal)
        return 3;
    if (IsTexCoordUsage(usage))
        return 2;
    return 4;
}

bool GetStreamElementNormalization(StreamUsage usage)
{
    return usage == StreamUsage_Color;
}

bool IsTexCoordUsage(StreamUsage usage)
{
    return usage >= StreamUsage_TexCoord0 && usage <= StreamUsage_TexCoord7;
}
