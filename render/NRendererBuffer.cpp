// The renderer's vertex and index buffers, stream binding and indexed draws.

#include "render/NRenderer.h"

#include "render/NGLObjMgr.h"
#include "render/NGLObjectIndexBuffer.h"
#include "render/NGLObjectTechniquePass.h"
#include "render/NGLObjectVertexBuffer.h"
#include "render/NGLObjectVertexDeclaration.h"
#include "render/NIndBuf.h"
#include "render/NVertBuf.h"

#include <GL/glew.h>

namespace
{
// Reads the GL name from a handle made by the create methods below. A null handle gives 0, and
// binding 0 unbinds the target.
GLuint NameOf(const void* handle)
{
    return handle ? static_cast<const NGLObject*>(handle)->glName : 0;
}

// The buffer is allocated at its full size with no data and is filled later through the lock
// methods. dynamic only picks the usage hint. The new buffer is left bound to target, so each
// caller restores that binding itself.
GLuint NewBuffer(GLenum target, unsigned bytes, bool dynamic)
{
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(target, name);
    glBufferData(target, GLsizeiptr(bytes), nullptr, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    return name;
}

// The element count of a draw: every bound index for -1, otherwise count
// primitives of perPrimitive indices, never more than are bound.
GLsizei DrawCount(int count, int perPrimitive, int bound)
{
    if (count == -1)
        return bound;
    if (count < 0)
        return 0;
    // Worked example: 100 triangles at 3 indices each with 240 bound gives 300 wanted, clamped to
    // 240. The 64-bit product keeps a huge count from wrapping to a small or negative int before
    // the clamp.
    const int64_t wanted = int64_t(count) * perPrimitive;
    return GLsizei(wanted < bound ? wanted : bound);
}

// Components per vertex of a stream: bytes for the byte usages, four-byte
// floats for the rest; 0 when the size fits no GL attribute.
GLint ComponentCount(StreamUsage usage, int32_t elementSize)
{
    const int perComponent = GetStreamElementSize(usage);
    if (perComponent <= 0 || elementSize <= 0)
        return 0;
    // Integer division drops any remainder. With four-byte floats, 12 bytes gives 3 components and
    // 14 also gives 3. 20 bytes gives 5, which is out of range, so 0 is returned and
    // setVertexBuffer leaves that stream unbound.
    const int32_t components = elementSize / perComponent;
    return components >= 1 && components <= 4 ? GLint(components) : 0;
}
}

// deviceChanges is counted even when there is no context and no buffer is made. The frame code
// hands this counter to frameRecord when it settles or keeps a frame. The third flag is ignored.
void NRenderer::CreateVertexBuffer(unsigned bytes, bool dynamic, bool, void*& buffer)
{
    ++deviceChanges;
    buffer = nullptr;
    if (!glContext)
        return;
    const GLuint name = NewBuffer(GL_ARRAY_BUFFER, bytes, dynamic);
    // NewBuffer left the new name bound. Vertex attributes are only pointed at buffers inside
    // setVertexBuffer, which binds and unbinds around each stream.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The registered handle is the opaque pointer callers hold, and NameOf casts it back to reach
    // glName.
    NGLObjectVertexBuffer* handle = new NGLObjectVertexBuffer(name, dynamic);
    NGLObjMgr::GetInstance()->Register(handle);
    buffer = handle;
}

// Here the second flag is the dynamic one, the reverse of CreateVertexBuffer's order. The first
// flag is ignored.
void NRenderer::CreateIndexBuffer(unsigned bytes, bool, bool dynamic, void*& buffer)
{
    ++deviceChanges;
    buffer = nullptr;
    if (!glContext)
        return;
    // Binding the new name replaced the element array that glDrawElements reads, so the index
    // buffer recorded in boundIndexBuffer is put back.
    const GLuint name = NewBuffer(GL_ELEMENT_ARRAY_BUFFER, bytes, dynamic);
    // GL keeps one element array bound; give it back the one the device records.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, boundIndexBuffer ? NameOf(boundIndexBuffer->buffer) : 0);
    NGLObjectIndexBuffer* handle = new NGLObjectIndexBuffer(name, dynamic);
    NGLObjMgr::GetInstance()->Register(handle);
    buffer = handle;
}

// The offset and length are ignored, so the whole buffer is mapped. The probe check comes before
// the deviceChanges increment, so a refused lock is not counted. The result is null while probing,
// without a context or buffer, or when mapping fails. The mapping outlives the unbind, and
// UnlockVertexBuffer rebinds the same name to unmap it.
void* NRenderer::LockVertexBuffer(void* buffer, unsigned, unsigned, bool writeOnly, bool)
{
    // A probe only records; nothing may be written while it runs.
    if (probing) {
        probing->Refuse();
        return nullptr;
    }
    ++deviceChanges;
    if (!glContext || !buffer)
        return nullptr;
    glBindBuffer(GL_ARRAY_BUFFER, NameOf(buffer));
    void* mapped = glMapBuffer(GL_ARRAY_BUFFER, writeOnly ? GL_WRITE_ONLY : GL_READ_WRITE);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return mapped;
}

// This leaves deviceChanges and the probe alone. It must follow a lock that returned a pointer.
void NRenderer::UnlockVertexBuffer(void* buffer, bool)
{
    if (!glContext || !buffer)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, NameOf(buffer));
    glUnmapBuffer(GL_ARRAY_BUFFER);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Index buffers are always mapped read-write. Afterwards the recorded index buffer is rebound so
// draws still read it.
void* NRenderer::LockIndexBuffer(void* buffer, unsigned, unsigned)
{
    // A probe only records; nothing may be written while it runs.
    if (probing) {
        probing->Refuse();
        return nullptr;
    }
    ++deviceChanges;
    if (!glContext || !buffer)
        return nullptr;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, NameOf(buffer));
    void* mapped = glMapBuffer(GL_ELEMENT_ARRAY_BUFFER, GL_READ_WRITE);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, boundIndexBuffer ? NameOf(boundIndexBuffer->buffer) : 0);
    return mapped;
}

void NRenderer::UnlockIndexBuffer(void* buffer)
{
    if (!glContext || !buffer)
        return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, NameOf(buffer));
    glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, boundIndexBuffer ? NameOf(boundIndexBuffer->buffer) : 0);
}

// The bound NVertBuf holds several streams. If any of them is the freed buffer, the record is
// dropped, so a later setVertexBuffer with the same NVertBuf is not skipped by its same-buffer
// check.
void NRenderer::FreeVertexBuffer(void*& buffer)
{
    ++deviceChanges;
    if (!buffer)
        return;
    if (boundVertexBuffer) {
        // A freed stream of the bound buffer must not be drawn from again.
        for (int i = 0; i < boundVertexBuffer->streamCount; ++i) {
            if (boundVertexBuffer->streams[i] == buffer) {
                boundVertexBuffer = nullptr;
                boundVertexCount = 0;
                break;
            }
        }
    }
    if (glContext) {
        const GLuint name = NameOf(buffer);
        // The GL name is deleted first because NameOf reads it from the handle that ReleaseObject
        // gives up.
        glDeleteBuffers(1, &name);
    }
    NGLObjMgr::GetInstance()->ReleaseObject(static_cast<NGLObject*>(buffer));
}

void NRenderer::FreeIndexBuffer(void*& buffer)
{
    ++deviceChanges;
    if (!buffer)
        return;
    // Clearing the record makes CanDraw false until another setIndexBuffer, and lets that call
    // bind the same NIndBuf again.
    if (boundIndexBuffer && boundIndexBuffer->buffer == buffer) {
        boundIndexBuffer = nullptr;
        boundIndexCount = 0;
    }
    if (glContext) {
        const GLuint name = NameOf(buffer);
        glDeleteBuffers(1, &name);
    }
    NGLObjMgr::GetInstance()->ReleaseObject(static_cast<NGLObject*>(buffer));
}

// No GL object is made: the NVertStr entries are copied into the handle. A null array or a count
// of zero or less gives an empty declaration. setVertexBuffer reads elementSize from it by stream
// index.
void NRenderer::CreateVertexDeclaration(const NVertStr* streams, int count, void*& declaration)
{
    ++deviceChanges;
    NGLObjectVertexDeclaration* handle = new NGLObjectVertexDeclaration();
    for (int i = 0; streams && i < count; ++i)
        handle->streams.push(streams[i]);
    NGLObjMgr::GetInstance()->Register(handle);
    declaration = handle;
}

void NRenderer::FreeVertexDeclaration(void*& declaration)
{
    ++deviceChanges;
    if (declaration)
        NGLObjMgr::GetInstance()->ReleaseObject(static_cast<NGLObject*>(declaration));
}

void NRenderer::setVertexBuffer(NVertBuf* buffer)
{
    // While probing, the tag and pointer are recorded and nothing is bound, so boundVertexBuffer
    // stays as it was.
    if (probing) {
        probing->NoteValue(ProbeTag::VertexBuffer);
        probing->NoteValue(buffer);
        return;
    }
    // Setting the buffer already recorded does nothing, even if currentPass has changed since it
    // was set.
    if (!buffer || buffer->vertexCount < 1 || buffer == boundVertexBuffer)
        return;
    // The record is updated before the context check, so draw counts are still clamped without GL.
    boundVertexBuffer = buffer;
    boundVertexCount = buffer->vertexCount;
    if (!glContext)
        return;

    // used marks the locations this buffer fills. The loop at the end disables locations the
    // previous buffer enabled and this one does not, keeping enabledAttributes in step with GL.
    bool used[MaxAttributes] = {};
    const NGLObjectVertexDeclaration* declaration =
        static_cast<const NGLObjectVertexDeclaration*>(buffer->declaration);
    // Without a current pass no stream is bound, and the final loop disables every attribute that
    // was enabled.
    for (int i = 0; currentPass && i < buffer->streamCount; ++i) {
        const StreamUsage usage = buffer->usages[i];
        // The pass maps a stream usage to an attribute name, and that name is looked up in the
        // pass's program. Streams whose usage the pass lacks, or that have no buffer, are skipped.
        const NUtilMap<NHashedString, StreamUsage>::Node* attribute = currentPass->attributeMap.find(usage);
        if (!attribute || !buffer->streams[i])
            continue;
        // A declaration entry at the same index overrides the buffer's own elementSizes.
        const int32_t elementSize = declaration && uint32_t(i) < declaration->streams.count
                                        ? declaration->streams[uint32_t(i)].elementSize
                                        : buffer->elementSizes[i];
        const GLint components = ComponentCount(usage, elementSize);
        const GLint location = glGetAttribLocation(currentPass->glName, attribute->value.getString());
        // A stream whose size fits no attribute is left unbound rather than
        // letting the attribute keep reading an older buffer.
        if (location < 0 || location >= MaxAttributes || components == 0)
            continue;
        // glVertexAttribPointer captures whichever buffer is bound at the call, so the stream is
        // bound just before it and unbound after. Stride 0 and offset 0 read tightly packed data
        // from the start.
        glBindBuffer(GL_ARRAY_BUFFER, NameOf(buffer->streams[i]));
        used[location] = true;
        glEnableVertexAttribArray(GLuint(location));
        glVertexAttribPointer(GLuint(location), components, GetStreamElementType(usage),
                              GetStreamElementNormalization(usage) ? GL_TRUE : GL_FALSE, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    for (int location = 0; location < MaxAttributes; ++location) {
        if (enabledAttributes[location] && !used[location])
            glDisableVertexAttribArray(GLuint(location));
        enabledAttributes[location] = used[location];
    }
}

// While probing, the tag and pointer are recorded and nothing is bound. Empty or already recorded
// buffers are ignored. The element array bound here is the one the create and lock methods restore
// after their own binds.
void NRenderer::setIndexBuffer(NIndBuf* buffer)
{
    if (probing) {
        probing->NoteValue(ProbeTag::IndexBuffer);
        probing->NoteValue(buffer);
        return;
    }
    if (!buffer || buffer->indexCount < 1 || buffer == boundIndexBuffer)
        return;
    if (glContext)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, NameOf(buffer->buffer));
    boundIndexBuffer = buffer;
    boundIndexCount = buffer->indexCount;
}

// While probing, the draw methods record a kind (0 triangles, 1 lines, 2 points) and the requested
// count in place of drawing.
bool NRenderer::ProbedDraw(int kind, int count)
{
    if (!probing)
        return false;
    probing->NoteValue(ProbeTag::Draw);
    probing->NoteValue(kind);
    probing->NoteValue(count);
    return true;
}

void NRenderer::render(int triangles)
{
    if (ProbedDraw(0, triangles))
        return;
    // Indices are read as 16-bit values from offset 0 of the bound index buffer. For example,
    // render(-1) draws every bound index.
    const GLsizei count = DrawCount(triangles, 3, boundIndexCount);
    if (CanDraw() && count > 0)
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr);
}

void NRenderer::renderLines(int lines)
{
    if (ProbedDraw(1, lines))
        return;
    const GLsizei count = DrawCount(lines, 2, boundIndexCount);
    if (CanDraw() && count > 0)
        glDrawElements(GL_LINES, count, GL_UNSIGNED_SHORT, nullptr);
}

void NRenderer::renderPoints(int points)
{
    if (ProbedDraw(2, points))
        return;
    // -1 means one point per vertex of the bound vertex buffer.
    const GLsizei count = DrawCount(points == -1 ? boundVertexCount : points, 1, boundIndexCount);
    if (CanDraw() && count > 0)
        glDrawElements(GL_POINTS, count, GL_UNSIGNED_SHORT, nullptr);
}

// A recorded index buffer is required because every draw here is indexed.
bool NRenderer::CanDraw() const
{
    // A pass whose program did not link would leave the previous program (or
    // the fixed-function pipeline) drawing in its place.
    return glContext && boundIndexBuffer && (!currentPass || currentPass->usable);
}
