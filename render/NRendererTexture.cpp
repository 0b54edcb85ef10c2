// The renderer's textures, ".dds" files and render targets.

#include "render/NRenderer.h"

#include "content/NStreamMgr.h"
#include "core/NLogger.h"
#include "core/NString.h"
#include "render/NDDSHeader.h"
#include "render/NGLObjMgr.h"
#include "render/NGLObjectRenderBuffer.h"
#include "render/NGLObjectRenderTarget.h"
#include "render/NGLObjectTexture.h"
#include "render/NGLReadBack.h"
#include "render/NRenderTarget.h"

#include <GL/glew.h>

#include <cstring>
#include <memory>
#include <utility>

namespace
{
constexpr GLenum NoFormat = GLenum(-1);

// Restores the unpack alignment it found when it goes.
class UnpackAlignment
{
public:
    explicit UnpackAlignment(GLint alignment)
    {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &saved);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    }
    ~UnpackAlignment() { glPixelStorei(GL_UNPACK_ALIGNMENT, saved); }
    UnpackAlignment(const UnpackAlignment&) = delete;
    UnpackAlignment& operator=(const UnpackAlignment&) = delete;

private:
    GLint saved = 4;
};

// Reads up to bytes from the file into the buffer and zero-fills the rest.
void ReadLevel(FILE* file, uint8_t* buffer, size_t bytes)
{
    const size_t got = file ? fread(buffer, 1, bytes, file) : 0;
    if (got < bytes)
        memset(buffer + got, 0, bytes - got);
}

// Reads one level as RGBA bytes into a buffer of at least the level's size.
void ReadBack(const NGLObjectTexture& texture, unsigned level, uint8_t* buffer)
{
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture.glName);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    NGLReadBack::ReadTextureLevel(int(level), GL_RGBA, GL_UNSIGNED_BYTE, buffer);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void LogLine(const NString& text)
{
    NLogger::GetInstance()->Write(text.c_str());
}
}

unsigned NRenderer::GetGLFormat(NTextureFormat format)
{
    switch (format) {
    case NTextureFormat_RGB: return GL_RGB;
    case NTextureFormat_RGBA: return GL_RGBA;
    case NTextureFormat_RGBA16F: return GL_RGBA16F;
    case NTextureFormat_RGBA32F: return GL_RGBA32F;
    case NTextureFormat_R16F: return GL_R16F;
    case NTextureFormat_DXT1: return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case NTextureFormat_DXT3: return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    case NTextureFormat_DXT5: return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    default: return NoFormat;
    }
}

void NRenderer::CreateTexture(int width, int height, NTextureFormat format, int mipCount, bool, void*& texture,
                              int& mipCountOut, FILE* file, int unitBytes, bool blocks)
{
    ++deviceChanges;
    texture = nullptr;
    mipCountOut = mipCount;
    const GLenum internalFormat = GetGLFormat(format);
    if (!glContext || internalFormat == NoFormat || width < 1 || height < 1)
        return;
    if (width > maxTextureSize || height > maxTextureSize)
        return;
    const bool compressed = IsCompressedFormat(format);
    // File data is read only in the layouts the readers produce: blocks for
    // compressed formats, pixels of 3 or 4 bytes for the others (GL reads
    // whole pixels for those, so a block layout would read past the data).
    const bool fromFile = file && (compressed ? unitBytes > 0 && blocks : unitBytes == 3 || unitBytes == 4);
    blocks = compressed;
    if (compressed && !fromFile && unitBytes <= 0)
        unitBytes = format == NTextureFormat_DXT1 ? 8 : 16;

    const int fullChain = NDDSHeader::FullChainLevels(width, height);
    const int levels = mipCount < 1 ? 1 : (mipCount > fullChain ? fullChain : mipCount);
    if (mipCount >= 1)
        mipCountOut = levels;

    GLuint name = 0;
    glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);

    const UnpackAlignment alignment(1);
    uint8_t* data = nullptr;
    if (compressed || fromFile) {
        const size_t largest = size_t(NDDSHeader::LevelBytes(width, height, 0, unitBytes, blocks));
        if (uploadScratchSize < largest) {
            uploadScratch.reset(new uint8_t[largest]);
            uploadScratchSize = largest;
        }
        data = uploadScratch.get();
    }
    const GLenum fileLayout = unitBytes == 3 ? GL_RGB : GL_RGBA;
    for (int level = 0; level < levels; ++level) {
        const GLsizei w = NDDSHeader::LevelSide(width, level);
        const GLsizei h = NDDSHeader::LevelSide(height, level);
        if (compressed) {
            const uint64_t bytes = NDDSHeader::LevelBytes(width, height, level, unitBytes, blocks);
            ReadLevel(fromFile ? file : nullptr, data, size_t(bytes));
            glCompressedTexImage2D(GL_TEXTURE_2D, level, internalFormat, w, h, 0, GLsizei(bytes), data);
        } else if (fromFile) {
            const uint64_t bytes = NDDSHeader::LevelBytes(width, height, level, unitBytes, blocks);
            ReadLevel(file, data, size_t(bytes));
            glTexImage2D(GL_TEXTURE_2D, level, GLint(internalFormat), w, h, 0, fileLayout, GL_UNSIGNED_BYTE,
                         data);
        } else {
            glTexImage2D(GL_TEXTURE_2D, level, GLint(internalFormat), w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        }
    }
    if (mipCount >= 1) {
        // The level range ends at the last level made, so a chain shorter
        // than the full one still samples instead of reading black. Set
        // after the uploads: set before, the driver lays out and clears the
        // whole chain at the first level.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    }
    glBindTexture(GL_TEXTURE_2D, 0);

    NGLObjectTexture* handle = new NGLObjectTexture(name, width, height, internalFormat);
    NGLObjMgr::GetInstance()->Register(handle);
    texture = handle;
}

uint8_t* NRenderer::LockTexture(void* texture, unsigned level, bool)
{
    ++deviceChanges;
    NGLObjectTexture* handle = static_cast<NGLObjectTexture*>(texture);
    if (!glContext || !handle)
        return nullptr;
    // A compressed level cannot be uploaded again from RGBA bytes.
    if (handle->internalFormat == GetGLFormat(NTextureFormat_DXT1) ||
        handle->internalFormat == GetGLFormat(NTextureFormat_DXT3) ||
        handle->internalFormat == GetGLFormat(NTextureFormat_DXT5))
        return nullptr;
    MakeTargetStorage(handle);
    uint8_t* buffer = handle->Lock();
    ReadBack(*handle, level, buffer);
    return buffer;
}

void NRenderer::UnlockTexture(void* texture, unsigned level)
{
    ++deviceChanges;
    NGLObjectTexture* handle = static_cast<NGLObjectTexture*>(texture);
    if (!handle || !handle->lockBuffer)
        return;
    if (glContext && level < 31) {
        MakeTargetStorage(handle);
        const UnpackAlignment alignment(4);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, handle->glName);
        glTexImage2D(GL_TEXTURE_2D, GLint(level), GLint(handle->internalFormat), NDDSHeader::LevelSide(handle->width, level),
                     NDDSHeader::LevelSide(handle->height, level), 0, GL_RGBA, GL_UNSIGNED_BYTE, handle->lockBuffer);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    handle->Unlock();
}

void NRenderer::FreeTexture(void*& texture)
{
    ++deviceChanges;
    NGLObjectTexture* handle = static_cast<NGLObjectTexture*>(texture);
    if (!handle)
        return;
    if (glContext)
        glDeleteTextures(1, &handle->glName);
    NGLObjMgr::GetInstance()->ReleaseObject(handle);
}

void NRenderer::CopySurfaceToBuffer(void* texture, NColor8* buffer, unsigned byteCount, NHashedString)
{
    NGLObjectTexture* handle = static_cast<NGLObjectTexture*>(texture);
    if (!glContext || !handle || !buffer || handle->byteSize <= 0)
        return;
    MakeTargetStorage(handle);
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[size_t(handle->byteSize)]);
    ReadBack(*handle, 0, pixels.get());
    const unsigned bytes = byteCount < unsigned(handle->byteSize) ? byteCount : unsigned(handle->byteSize);
    memcpy(buffer, pixels.get(), bytes);
}

void NRenderer::HandleDDSTexture(const char* file, void*& texture, int& width, int& height, int& mipCount,
                                 bool& isCubeMap)
{
    texture = nullptr;
    FILE* stream = nullptr;
    const NStreamMgr* sources = NStreamMgr::GetInstance();
    if (!file || sources->sopen(&stream, file) != 0)
        return;
    // The stream shows exactly the file's bytes, whichever source holds it.
    long fileSize = 0;
    if (fseek(stream, 0, SEEK_END) == 0)
        fileSize = ftell(stream);
    rewind(stream);

    uint8_t bytes[NDDSHeader::Size];
    const size_t got = fread(bytes, 1, sizeof bytes, stream);
    NDDSHeader header;
    const char* reason = "";
    if (!header.Parse(bytes, got, glContext ? maxTextureSize : NDDSHeader::MaxSide, reason)) {
        LogLine(NString("DDS texture \"") + file + "\" was not loaded: " + reason + ".");
        fclose(stream);
        return;
    }
    width = header.width;
    height = header.height;
    isCubeMap = header.cubeMap;
    const uint64_t dataBytes = fileSize > long(NDDSHeader::Size) ? uint64_t(fileSize) - NDDSHeader::Size : 0;
    const int levels = header.LevelsWithin(dataBytes);
    CreateTexture(header.width, header.height, header.format, levels, false, texture, mipCount, stream,
                  header.unitBytes, header.blocks);
    fclose(stream);
}

// ---- Render targets ------------------------------------------------------------

namespace
{
// Framebuffer calls through the ARB entry points when the driver has them,
// otherwise through the EXT ones.
struct Framebuffers
{
    bool arb;

    GLuint Gen() const
    {
        GLuint name = 0;
        if (arb)
            glGenFramebuffers(1, &name);
        else
            glGenFramebuffersEXT(1, &name);
        return name;
    }
    void Bind(GLuint name) const
    {
        if (arb)
            glBindFramebuffer(GL_FRAMEBUFFER, name);
        else
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, name);
    }
    void Delete(GLuint name) const
    {
        if (arb)
            glDeleteFramebuffers(1, &name);
        else
            glDeleteFramebuffersEXT(1, &name);
    }
    GLuint GenDepthStencil(GLsizei width, GLsizei height) const
    {
        GLuint name = 0;
        if (arb) {
            glGenRenderbuffers(1, &name);
            glBindRenderbuffer(GL_RENDERBUFFER, name);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, name);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
        } else {
            glGenRenderbuffersEXT(1, &name);
            glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, name);
            glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH24_STENCIL8_EXT, width, height);
            glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, name);
            glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, name);
            glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
        }
        return name;
    }
    void DeleteRenderbuffer(GLuint name) const
    {
        if (arb)
            glDeleteRenderbuffers(1, &name);
        else
            glDeleteRenderbuffersEXT(1, &name);
    }
    void AttachColour(GLuint texture) const
    {
        if (arb)
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        else
            glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
    }
    GLenum Status() const
    {
        return arb ? glCheckFramebufferStatus(GL_FRAMEBUFFER) : glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    }
};

void Release(void*& handle)
{
    NGLObjMgr::GetInstance()->ReleaseObject(static_cast<NGLObject*>(handle));
    handle = nullptr;
}

// The device objects of a target still serve it while its framebuffer and
// colour texture exist and the texture has the target's size and format (a
// depth-stencil buffer, made with the texture, has its size too).
bool StorageFits(const NRenderTarget& target, const void* framebuffer, const void* colour)
{
    const NGLObjectTexture* const texture = static_cast<const NGLObjectTexture*>(colour);
    return framebuffer && texture && texture->width == target.width && texture->height == target.height &&
           texture->internalFormat == NRenderer::GetGLFormat(target.format);
}
}

void NRenderer::initRenderTarget(NRenderTarget* target, void*& framebuffer, void*& colour, void*& depthStencil,
                                 bool duringReset)
{
    ++deviceChanges;
    if (!target)
        return;
    // Storage that the reset kept (see freeRenderTarget) is used as it is.
    if (duringReset && glContext && StorageFits(*target, framebuffer, colour))
        return;
    const GLenum internalFormat = GetGLFormat(target->format);
    const bool sized = target->width >= 1 && target->height >= 1 && target->width <= maxTextureSize &&
                       target->height <= maxTextureSize;
    if (glContext && internalFormat != NoFormat && sized) {
        GLuint name = 0;
        glActiveTexture(GL_TEXTURE0);
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // One level with the default mip filter would sample black; a
        // target that is not mipmapped is fixed to its one level.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, target->mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        if (!target->mipmapped) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        NGLObjectTexture* const texture = new NGLObjectTexture(name, target->width, target->height, internalFormat);
        NGLObjMgr::GetInstance()->Register(texture);

        const GLuint frame = Framebuffers{arbFramebufferObjects}.Gen();
        NGLObjectRenderTarget* frameHandle = new NGLObjectRenderTarget(frame);
        NGLObjMgr::GetInstance()->Register(frameHandle);
        target->created = true;
        // The colour storage and the depth-stencil buffer are made when the
        // target is first drawn into or read (MakeTargetStorage,
        // setRenderTarget): a software rasteriser clears every new buffer,
        // and a target a frame never draws into (the final copy's, while the
        // copy is skipped) never needs them.
        texture->pendingLevels = target->mipmapped ? NDDSHeader::FullChainLevels(target->width, target->height) : 1;
        texture->pendingFramebuffer = frame;
        depthStencil = nullptr;
        colour = texture;
        framebuffer = frameHandle;
    }
    if (!duringReset)
        renderTargets.push(target);
}

void NRenderer::freeRenderTarget(NRenderTarget* target, void*& framebuffer, void*& colour, void*& depthStencil,
                                 bool duringReset)
{
    ++deviceChanges;
    // A reset keeps the device objects of a target whose size and format did
    // not change, for the rebuild that follows to use again: a GL context
    // loses nothing in a reset, while new colour and depth-stencil storage is
    // fresh memory the driver clears (tens of milliseconds for a target the
    // size of the window under a software rasteriser).
    if (duringReset && glContext && target && StorageFits(*target, framebuffer, colour))
        return;
    if (target != nullptr && target == drawnTarget)
        drawnTarget = nullptr;
    const Framebuffers fbo{arbFramebufferObjects};
    if (colour) {
        FreeTexture(colour);
        colour = nullptr;
    }
    if (depthStencil) {
        if (glContext)
            fbo.DeleteRenderbuffer(static_cast<NGLObject*>(depthStencil)->glName);
        Release(depthStencil);
    }
    if (framebuffer) {
        if (glContext)
            fbo.Delete(static_cast<NGLObject*>(framebuffer)->glName);
        Release(framebuffer);
    }
    if (!duringReset && target)
        renderTargets.removeElement(target);
}

void NRenderer::MakeTargetStorage(void* texture)
{
    NGLObjectTexture* const handle = static_cast<NGLObjectTexture*>(texture);
    if (!glContext || !handle || handle->pendingLevels == 0)
        return;
    const int levels = handle->pendingLevels;
    const GLuint frame = handle->pendingFramebuffer;
    handle->pendingLevels = 0;
    handle->pendingFramebuffer = 0;
    GLint boundTexture = 0;
    GLint boundFrame = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFrame);
    // The whole chain at once: levels made later by the first mipmap
    // generation would lay the texture out, and clear it, a second time.
    glBindTexture(GL_TEXTURE_2D, handle->glName);
    for (int level = 0; level < levels; ++level)
        glTexImage2D(GL_TEXTURE_2D, level, GLint(handle->internalFormat), NDDSHeader::LevelSide(handle->width, level),
                     NDDSHeader::LevelSide(handle->height, level), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, GLuint(boundTexture));

    const Framebuffers fbo{arbFramebufferObjects};
    fbo.Bind(frame);
    fbo.AttachColour(handle->glName);
    if (fbo.Status() != GL_FRAMEBUFFER_COMPLETE) {
        char size[48];
        snprintf(size, sizeof size, "%d x %d", int(handle->width), int(handle->height));
        LogLine(NString("A render target of ") + size + " is not framebuffer-complete.");
    }
    fbo.Bind(GLuint(boundFrame));
}

void NRenderer::setRenderTarget(NRenderTarget* target, int index)
{
    if (!target)
        return;
    if (glContext) {
        MakeTargetStorage(target->colourTexture);
        const NGLObject* frame = static_cast<const NGLObject*>(target->framebuffer);
        Framebuffers{arbFramebufferObjects}.Bind(frame ? frame->glName : 0);
    }
    if (index != 0)
        return;
    drawnTarget = target;
    MakeDepthIfTested();
    targetWidth = target->width;
    targetHeight = target->height;
    if (glContext)
        glViewport(0, 0, targetWidth, targetHeight);
}

namespace
{
// The framebuffer drawing a target (0: the back buffer, or none made).
GLuint FramebufferOf(const NRenderTarget* target)
{
    const NGLObject* frame = target != nullptr ? static_cast<const NGLObject*>(target->framebuffer) : nullptr;
    return frame != nullptr ? frame->glName : 0;
}
} // namespace

bool NRenderer::CanCopyPicture(const NRenderTarget* from, const NRenderTarget* to) const
{
    const auto sizeOf = [this](const NRenderTarget* target) {
        return target != nullptr ? std::make_pair(target->width, target->height)
                                 : std::make_pair(backBufferWidth, backBufferHeight);
    };
    if (!glContext || !framebufferBlit || from == to || sizeOf(from) != sizeOf(to))
        return false;
    return (from == nullptr || FramebufferOf(from) != 0) && (to == nullptr || FramebufferOf(to) != 0);
}

bool NRenderer::CopyPicture(const NRenderTarget* from, const NRenderTarget* to)
{
    if (!CanCopyPicture(from, to))
        return false;
    // A target's colour storage is made when it is first used: a copy reads
    // one and draws into the other.
    for (const NRenderTarget* target : {from, to})
        if (target != nullptr)
            MakeTargetStorage(target->colourTexture);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    const int width = from != nullptr ? from->width : backBufferWidth;
    const int height = from != nullptr ? from->height : backBufferHeight;
    if (arbFramebufferObjects)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, FramebufferOf(from));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, FramebufferOf(to));
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    }
    else
    {
        glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, FramebufferOf(from));
        glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, FramebufferOf(to));
        glBlitFramebufferEXT(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(bound));
    }
    return true;
}

void NRenderer::MakeDepthIfTested()
{
    NRenderTarget* const target = drawnTarget;
    if (!glContext || !depthTestOn || target == nullptr || target->depthStencil != nullptr ||
        target->framebuffer == nullptr)
        return;
    // A software rasteriser clears every new buffer: a target only copied
    // or drawn flat (most of them) never pays for one.
    const Framebuffers fbo{arbFramebufferObjects};
    GLint boundFrame = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFrame);
    fbo.Bind(static_cast<const NGLObject*>(target->framebuffer)->glName);
    NGLObjectRenderBuffer* const depthHandle = new NGLObjectRenderBuffer(fbo.GenDepthStencil(target->width, target->height));
    NGLObjMgr::GetInstance()->Register(depthHandle);
    target->depthStencil = depthHandle;
    if (target->depthClearPending)
        clearInternal(false, true, NColor8(0, 0, 0, 255), target->pendingDepth);
    target->depthClearPending = false;
    fbo.Bind(GLuint(boundFrame));
}

void NRenderer::restoreBackBuffer()
{
    drawnTarget = nullptr;
    targetWidth = backBufferWidth;
    targetHeight = backBufferHeight;
    if (!glContext)
        return;
    Framebuffers{arbFramebufferObjects}.Bind(0);
    glViewport(0, 0, targetWidth, targetHeight);
}

// ---- Operations that do nothing on this platform ---------------------------------

void NRenderer::CreateCubeMap(int, NTextureFormat, int mipCount, bool, void*&, int& mipCountOut)
{
    mipCountOut = mipCount;
}

void* NRenderer::LockCubeMap(void*, int, unsigned)
{
    return nullptr;
}

void NRenderer::UnlockCubeMap(void*, int, unsigned) {}
void NRenderer::FreeCubeMap(void*&) {}
void NRenderer::CreateTextureWithFormat(int, int, NTextureFormat, int, void*&) {}
void NRenderer::CreateCubeMapWithFormat(int, NTextureFormat, int, void*&) {}
void NRenderer::setTextureToTarget(const char*, void*) {}
void NRenderer::copySurfaceToSurface(void*, void*) {}
void NRenderer::CopySurfaceToBuffer(void*, NColor32f*, unsigned, NHashedString) {}
void NRenderer::CopyBufferToSurface(void*, const NColor8*, unsigned, NHashedString) {}
void NRenderer::CopyBufferToSurface(void*, const NColor32f*, unsigned, NHashedString) {}
