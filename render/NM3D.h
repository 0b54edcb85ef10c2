#pragma once
// ".m3d" mesh files: a 20-byte header, a 16-bit index list and vertex streams
// tagged with their usage, all little-endian. LoadM3D reads one from the
// content sources into a mesh's buffers, optionally adding a tangent stream;
// PrepareM3D and SaveM3D capture buffers and write them out.
//
// Files may come from the user's mods, so LoadM3D trusts nothing in them: a
// file it cannot load whole and in range is refused with a line in the log,
// and the mesh keeps what it had.

#include "render/NM3DFileInfo.h"
#include "render/NSurfaceSpace.h"
#include "render/NVertStr.h"

#include <cstdint>

class NIndBuf;
class NMesh;
class NVertBuf;

// Creates a static vertex and index buffer from the named file and stores
// them in the mesh (whose earlier buffers are not freed and whose primitive
// type is left alone); true when it did.
//
// Versions below 2.0 show an error box once per load and are read without
// the tangent-flag byte; 2.0 has no such byte, later versions do. Position,
// normal, tangent and binormal streams are read as three floats a vertex and
// colour streams as four bytes, whatever element size the file states beside
// them (a line in the log tells of one that disagrees). Streams the reader
// does not keep (usages past the texture coordinates, or texture coordinates
// of an element size other than 4 or 8) are passed over by their element
// size and stay in the buffer as empty streams. With the tangent flag set,
// the first three streams must be position, normal and a two-float texture
// coordinate; a TANGENT stream computed from them is added at the end. Line
// and point meshes (the mesh's primitive type, set before loading) may have
// any index count.
//
// Refused, with the mesh unchanged: a missing file (silently), a short file,
// an index size other than 2, an index outside the vertices, more streams
// than a vertex buffer holds (one fewer with tangents), a stream that runs
// past the end of the file, a file in which no stream holds vertex data, and
// a tangent request without the three streams it needs or, on a triangle
// mesh, with an index count that is not a multiple of 3.
bool LoadM3D(const char* name, NMesh* mesh);

// Writes the info to the plain file-system path through the atomic writer;
// false (and nothing written) for a null path, an info whose stream count or
// data does not match its header, or a failed write. The tangent-flag byte
// is written when the header's version has one (2.1 and later, as PrepareM3D
// makes), so every file written reads back as it was.
bool SaveM3D(const char* path, const NM3DFileInfo& info);

// Resets the info and captures the buffers into it (index size 2, each
// stream's usage and element size). False, with the info reset, when either
// buffer is missing or cannot be read.
bool PrepareM3D(NVertBuf* vertices, NIndBuf* indices, NM3DFileInfo& info);
// The same from streams and indices in memory.
bool PrepareM3D(const NVertStr* streams, int32_t streamCount, int32_t vertexCount, const uint16_t* indices,
                int32_t indexCount, NM3DFileInfo& info);
