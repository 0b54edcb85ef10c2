#pragma once
// The semantic of one vertex stream, shared by the vertex buffers and the
// effect passes that map attributes to streams, and how a stream of each kind
// is laid out when it is bound.

#include <cstdint>

enum StreamUsage : int32_t
{
    StreamUsage_Position = 0,
    StreamUsage_Normal = 1,
    StreamUsage_Tangent = 2,
    StreamUsage_Binormal = 3,
    StreamUsage_Color = 4,
    StreamUsage_TexCoord0 = 5, // TEXCOORD0 .. TEXCOORD7 are 5 .. 12
    StreamUsage_TexCoord7 = 12,
    StreamUsage_BlendIndices = 13,
    StreamUsage_BlendWeight = 14,
    StreamUsage_None = 16, // an unknown semantic or an empty declaration slot
};

// Bytes per component: 4 for the float usages, 1 for the byte ones, 0 otherwise.
int GetStreamElementSize(StreamUsage usage);
// The GL component type: float, or unsigned byte for COLOR and BLENDINDICES.
unsigned GetStreamElementType(StreamUsage usage);
// Components per vertex; -1 for a value that names no usage.
int GetStreamElementCount(StreamUsage usage);
// True only for COLOR, whose bytes reach the shader as 0 .. 1.
bool GetStreamElementNormalization(StreamUsage usage);
// True for the eight texture-coordinate usages.
bool IsTexCoordUsage(StreamUsage usage);
