#include "render/NM3D.h"

#include "content/NStreamMgr.h"
#include "core/NAtomicFile.h"
#include "core/NByteReader.h"
#include "core/NByteWriter.h"
#include "core/NLogger.h"
#include "core/NMessageBox.h"
#include "render/NIndBuf.h"
#include "render/NMesh.h"
#include "render/NVertBuf.h"

#include <bit>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <vector>

static_assert(sizeof(NVec3) == 12 && sizeof(NVec2) == 8 && std::is_standard_layout_v<NVec3>,
              "streams are read as packed floats");

namespace
{
constexpr uint32_t Binormal = StreamUsage_Binormal;
constexpr uint32_t Color = StreamUsage_Color;
constexpr uint32_t TexCoord0 = StreamUsage_TexCoord0;
constexpr uint32_t TexCoord7 = StreamUsage_TexCoord7;

// Bytes per vertex the loader reads and keeps for a stream of that usage and
// stored element size; 0 for a stream it passes over. Positions, normals,
// tangents, binormals and colours have one size in the format, which holds
// whatever size the file stores beside them.
uint32_t KeptElementSize(uint32_t usage, uint32_t elementSize)
{
    if (usage <= Binormal)
        return 12;
    if (usage == Color)
        return 4;
    if (usage >= TexCoord0 && usage <= TexCoord7)
        return elementSize == 8 || elementSize == 4 ? elementSize : 0;
    return 0;
}

// Copies little-endian 32-bit words into host words; colour streams are
// bytes and are copied as they stand.
void CopyWords(const uint8_t* from, void* to, size_t bytes, bool rawBytes)
{
    if (std::endian::native == std::endian::little || rawBytes) {
        memcpy(to, from, bytes);
        return;
    }
    NByteReader in(from, bytes);
    uint32_t* words = static_cast<uint32_t*>(to);
    for (size_t i = 0; i < bytes / 4; ++i)
        in.U32(words[i]);
}

// The reverse, host words to little-endian bytes.
void StoreWords(const void* from, uint8_t* to, size_t bytes, bool rawBytes)
{
    if (std::endian::native == std::endian::little || rawBytes) {
        memcpy(to, from, bytes);
        return;
    }
    const uint32_t* words = static_cast<const uint32_t*>(from);
    for (size_t i = 0; i < bytes / 4; ++i) {
        const uint32_t w = words[i];
        to[4 * i] = uint8_t(w);
        to[4 * i + 1] = uint8_t(w >> 8);
        to[4 * i + 2] = uint8_t(w >> 16);
        to[4 * i + 3] = uint8_t(w >> 24);
    }
}

void Refuse(const char* name, const char* why)
{
    char line[512];
    snprintf(line, sizeof line, "Mesh \"%s\" not loaded: %s", name, why);
    NLogger::ReportProblem(line);
}

// The buffers' contents, parsed and checked before anything is made of them.
struct ParsedMesh
{
    uint32_t vertexCount = 0;
    std::vector<uint16_t> indices;
    int32_t streamCount = 0;
    NVertStr descriptors[NVertBuf::MaxStreams];
    // Kept stream data in 4-byte units, each array filled whole from the file.
    std::vector<std::unique_ptr<float[]>> arrays;
    bool wantsTangents = false;
    std::unique_ptr<NVec3[]> tangents;
    // Streams of a fixed size whose stored element size said otherwise.
    uint32_t misstatedSizes = 0;
};

// Fills the parsed mesh from the file's bytes; null when it loads, else why
// not. The mesh's primitive type tells whether the indices are triangles.
const char* Parse(const uint8_t* bytes, size_t size, int32_t primitiveType, ParsedMesh& out)
{
    NByteReader in(bytes, size);
    uint32_t magic = 0, streamCount = 0, vertexCount = 0, indexCount = 0;
    uint8_t major = 0, minor = 0;
    uint16_t reserved = 0;
    // The magic is not compared: files in the field carry other values there.
    if (!in.U32(magic) || !in.U8(major) || !in.U8(minor) || !in.U16(reserved) || !in.U32(streamCount) ||
        !in.U32(vertexCount) || !in.U32(indexCount))
        return "the file is shorter than its header";
    uint8_t tangentFlag = 0;
    if (major < 2)
        NMessageBox::Show("M3D versions below 2.0 are no longer supported.", "Error", MessageBox_Error);
    else if (minor != 0 && !in.U8(tangentFlag))
        return "the file ends in its header";
    const bool tangents = tangentFlag != 0;

    uint32_t indexSize = 0;
    if (!in.U32(indexSize))
        return "the file ends in its header";
    if (indexSize != 2)
        return "its indices are not 2 bytes each";
    // Lines and points come in other counts; only the tangent pass needs
    // whole triangles.
    if (tangents && primitiveType == NMesh::Triangles && indexCount % 3 != 0)
        return "its tangents need whole triangles and its index count is not a multiple of 3";
    if (uint64_t(indexCount) * 2 > in.Remaining())
        return "the file ends in its indices";
    if (vertexCount > uint32_t(INT32_MAX))
        return "it has more vertices than a buffer holds";
    if (streamCount > uint32_t(NVertBuf::MaxStreams - (tangents ? 1 : 0)))
        return "it has more streams than a vertex buffer holds";
    out.indices.resize(indexCount);
    for (uint16_t& index : out.indices) {
        in.U16(index);
        if (index >= vertexCount)
            return "an index lies outside its vertices";
    }

    out.vertexCount = vertexCount;
    out.streamCount = int32_t(streamCount);
    out.arrays.reserve(streamCount + 1);
    for (uint32_t s = 0; s < streamCount; ++s) {
        uint32_t usage = 0, elementSize = 0;
        if (!in.U32(usage) || !in.U32(elementSize))
            return "the file ends in a stream header";
        const uint32_t kept = KeptElementSize(usage, elementSize);
        const uint64_t bytesToRead = uint64_t(vertexCount) * (kept ? kept : elementSize);
        const uint8_t* data = in.Take(bytesToRead);
        if (!data && bytesToRead)
            return "a stream runs past the end of the file";
        NVertStr& descriptor = out.descriptors[s];
        if (!kept)
            continue; // passed over: an empty stream
        if (kept != elementSize)
            ++out.misstatedSizes;
        float* const array = out.arrays.emplace_back(new float[size_t(bytesToRead / 4)]).get();
        CopyWords(data, array, size_t(bytesToRead), usage == Color);
        descriptor.data = array;
        descriptor.elementSize = int32_t(kept);
        descriptor.usage = StreamUsage(usage);
    }

    bool holdsVertices = false;
    for (int32_t s = 0; s < out.streamCount && vertexCount > 0; ++s)
        holdsVertices = holdsVertices || out.descriptors[s].data != nullptr;
    if (!holdsVertices)
        return "no stream holds vertex data";

    if (tangents) {
        const NVertStr* d = out.descriptors;
        if (streamCount < 3 || d[0].usage != StreamUsage_Position || d[1].usage != StreamUsage_Normal ||
            !IsTexCoordUsage(d[2].usage) || d[2].elementSize != 8)
            return "its tangents need position, normal and texture coordinate streams first";
        out.wantsTangents = true;
    }
    return nullptr;
}

// Adds the tangent stream computed from the first three streams, which Parse
// found to be position, normal and texture coordinate.
void AddTangents(ParsedMesh& mesh)
{
    NVertStr* const d = mesh.descriptors;
    mesh.tangents.reset(new NVec3[mesh.vertexCount]());
    // The normals are normalised in place, so the buffer gets them so.
    FillTangentStreams(int32_t(mesh.vertexCount), int32_t(mesh.indices.size()), mesh.indices.data(),
                       static_cast<const NVec3*>(d[0].data), static_cast<NVec3*>(const_cast<void*>(d[1].data)),
                       static_cast<const NVec2*>(d[2].data), mesh.tangents.get(), nullptr);
    NVertStr& last = d[mesh.streamCount++];
    last.data = mesh.tangents.get();
    last.elementSize = 12;
    last.usage = StreamUsage_Tangent;
}
}

bool LoadM3D(const char* name, NMesh* mesh)
{
    if (!name || !mesh)
        return false;
    const NStreamMgr* streams = NStreamMgr::GetInstance();
    if (!streams->FileExistsS(name, StreamSource_Any))
        return false;
    // The whole file is read first, so a file inside a pack is bounded by its
    // own size rather than by the end of the pack.
    void* data = nullptr;
    int size = -1;
    streams->ReadContentsAlloc(name, data, size, StreamSource_Any, false);
    std::unique_ptr<uint8_t[]> bytes(static_cast<uint8_t*>(data));
    if (!bytes || size < 0) {
        Refuse(name, "the file cannot be read");
        return false;
    }
    ParsedMesh parsed;
    if (const char* why = Parse(bytes.get(), size_t(size), mesh->primitiveType, parsed)) {
        Refuse(name, why);
        return false;
    }
    if (parsed.misstatedSizes) {
        char line[512];
        snprintf(line, sizeof line,
                 "Mesh \"%s\": %u position, normal, tangent, binormal or colour streams state another element "
                 "size than their usage has; read at their usage's size",
                 name, parsed.misstatedSizes);
        NLogger::ReportProblem(line);
    }
    // Everything needed is copied out: the file's bytes can go before the
    // tangents take their share of memory.
    bytes.reset();
    if (parsed.wantsTangents)
        AddTangents(parsed);
    mesh->vertexBuffer = new NVertBuf(parsed.descriptors, parsed.streamCount, int32_t(parsed.vertexCount), false);
    mesh->indexBuffer = new NIndBuf(parsed.indices.data(), int32_t(parsed.indices.size()), false);
    return true;
}

bool SaveM3D(const char* path, const NM3DFileInfo& info)
{
    if (!path)
        return false;
    const NM3DHeader& header = info.header;
    const uint64_t indexBytes = uint64_t(header.indexCount) * info.indexInfo.indexSize;
    if (header.streamCount != info.streams.count || (indexBytes != 0 && !info.indexInfo.data))
        return false;
    for (const NM3DVertexStreamInfo& stream : info.streams) {
        if (header.vertexCount != 0 && stream.elementSize != 0 && !stream.data)
            return false;
    }
    NByteWriter out;
    out.U32(header.magic).U8(header.majorVersion).U8(header.minorVersion).U16(header.reserved);
    out.U32(header.streamCount).U32(header.vertexCount).U32(header.indexCount);
    // The flag byte goes only where the version declares one, so that the
    // file reads back as it was written.
    if (header.majorVersion >= 2 && header.minorVersion != 0)
        out.U8(info.tangentFlag);
    out.U32(info.indexInfo.indexSize).Bytes(info.indexInfo.data, size_t(indexBytes));
    for (const NM3DVertexStreamInfo& stream : info.streams) {
        out.U32(uint32_t(stream.usage)).U32(stream.elementSize);
        out.Bytes(stream.data, size_t(uint64_t(header.vertexCount) * stream.elementSize));
    }
    return NAtomicFile::WriteWhole(path, out.Data().data(), out.Data().size());
}

bool PrepareM3D(const NVertStr* streams, int32_t streamCount, int32_t vertexCount, const uint16_t* indices,
                int32_t indexCount, NM3DFileInfo& info)
{
    info.Reset();
    if (streamCount < 0 || vertexCount < 0 || indexCount < 0 || (streamCount && !streams) ||
        (indexCount && !indices))
        return false;
    info.header.indexCount = uint32_t(indexCount);
    info.header.streamCount = uint32_t(streamCount);
    info.header.vertexCount = uint32_t(vertexCount);
    info.indexInfo.indexSize = 2;
    info.indexInfo.data = new uint8_t[size_t(indexCount) * 2]();
    for (int32_t i = 0; i < indexCount; ++i) {
        info.indexInfo.data[2 * i] = uint8_t(indices[i]);
        info.indexInfo.data[2 * i + 1] = uint8_t(indices[i] >> 8);
    }
    for (int32_t s = 0; s < streamCount; ++s) {
        NM3DVertexStreamInfo stream;
        stream.usage = streams[s].usage;
        stream.elementSize = uint32_t(streams[s].elementSize > 0 ? streams[s].elementSize : 0);
        const size_t bytes = size_t(vertexCount) * stream.elementSize;
        stream.data = new uint8_t[bytes]();
        if (streams[s].data)
            StoreWords(streams[s].data, stream.data, bytes, GetStreamElementSize(stream.usage) != 4);
        info.streams.push(stream);
    }
    return true;
}

bool PrepareM3D(NVertBuf* vertices, NIndBuf* indices, NM3DFileInfo& info)
{
    info.Reset();
    if (!vertices || !indices)
        return false;
    NVertStr streams[NVertBuf::MaxStreams];
    int32_t locked = 0;
    bool complete = true;
    for (; locked < vertices->streamCount; ++locked) {
        NVertStr& stream = streams[locked];
        stream.usage = vertices->usages[locked];
        stream.elementSize = vertices->elementSizes[locked];
        const bool empty = vertices->vertexCount == 0 || stream.elementSize <= 0;
        stream.data = empty ? nullptr : vertices->lockStream(locked, false, true);
        complete = complete && (empty || stream.data);
    }
    const uint16_t* indexData = indices->indexCount > 0 ? indices->lock() : nullptr;
    complete = complete && (indexData || indices->indexCount == 0);
    const bool prepared = complete && PrepareM3D(streams, vertices->streamCount, vertices->vertexCount, indexData,
                                                 indices->indexCount, info);
    if (indexData)
        indices->unlock();
    for (int32_t i = 0; i < locked; ++i) {
        if (streams[i].data)
            vertices->unlockStream(i);
    }
    if (!prepared)
        info.Reset();
    return prepared;
}
