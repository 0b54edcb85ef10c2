#pragma once
// The render device: owns the OpenGL 2 context of the game window and hands
// every GPU object to the rest of the engine as an opaque handle. It keeps the
// state drawing needs between calls, the frame flags, the callbacks and
// resources rebuilt around a device reset and the list of render targets.
//
// Once the context is gone (after deinit, or before init) no operation makes
// a GL call: freeing a handle then only releases the handle.

#include "core/NColor.h"
#include "core/NHashedString.h"
#include "core/NUtilVector.h"
#include "render/NFrameRecord.h"
#include "render/NProgramCache.h"
#include "render/NShaderParams.h"
#include "render/NTextureFormat.h"
#include "render/NRenderViewport.h"
#include "render/NVertStr.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

struct SDL_Window;
class NGLObjectShader;
class NGLObjectTechnique;
class NGLObjectTechniquePass;
class NIndBuf;
class NMat4;
class NMaterialInterface;
class NMipChainMaker;
class NRenderGroup;
class NRenderPass;
class NRenderStage;
class NRenderTarget;
class NRenderableInterface;
class NResource;
class NShader;
class NTexture;
class NVec4;
class NVertBuf;

// Text and explanation of a code returned by the GL error query.
const char* GLGetErrorString(unsigned code);
const char* GLGetErrorDescription(unsigned code);

class NRenderer
{
public:
    static NRenderer* Instance;
    // Set by DestroyInstance: from then on GetInstance creates nothing and
    // answers null, so late calls during shutdown cannot bring a device back.
    static bool ShutDown;

    // The device, created on first use unless it has been shut down.
    static NRenderer* GetInstance();
    // Deletes the device (deinit first) and marks it shut down.
    static void DestroyInstance();

    // The context attributes the window must be created with: an OpenGL 2
    // compatibility context (never a core one), depth 24, stencil 8, double
    // buffered. The application calls this after SDL_Init and before it makes
    // the window. False, with SDL's reason in its error text, when SDL refuses one.
    static bool SetContextAttributes();

    NRenderer();
    ~NRenderer();
    NRenderer(const NRenderer&) = delete;
    NRenderer& operator=(const NRenderer&) = delete;

    // ---- Life cycle ----------------------------------------------------------

    // Creates the context for the window, loads the GL functions and checks
    // that the driver offers OpenGL 2.0, framebuffer objects and S3TC
    // textures. Any failure shows one error box naming the cause, leaves no
    // context behind and answers false. The flags and the message list are
    // neither read nor written.
    bool init(SDL_Window* window, int& width, int& height, bool& vsync, bool& fullscreenKept,
              NUtilVector<NHashedString>& messages);
    // Rebuilds what lives in GL after the window or the video mode changed.
    void reset(SDL_Window* window, int& width, int& height, bool& vsync, bool& fullscreenKept);
    // Deletes the context; the device forgets the window.
    void deinit();

    void SetLostDevice(bool lost);
    void RegisterDynamicResource(NResource* resource);
    void UnregisterDynamicResource(NResource* resource);
    void ReleaseDynamicResources();
    void RenewDynamicResources();
    void TryRenewDynamicResourcesAndFullscreen();

    // True while a context exists, i.e. GL may be called.
    bool HasContext() const { return glContext != nullptr; }

    // ---- Frame ---------------------------------------------------------------

    void Begin();
    void End();
    void Present();
    // Copies the colour of one target into another of the same size, pixel
    // for pixel (null: the back buffer); the bound target stays bound. True
    // when it copied: targets of different sizes, one without a framebuffer,
    // the same target twice or a driver without framebuffer copies get none.
    bool CopyPicture(const NRenderTarget* from, const NRenderTarget* to);
    // Whether CopyPicture would copy from into to.
    bool CanCopyPicture(const NRenderTarget* from, const NRenderTarget* to) const;
    // Counter-clockwise front faces, back faces culled, depth test and writes on.
    void setDefaultState();
    // The record of the probe under way (see NFrameRecord), or null while
    // drawing for real: code that draws notes its inputs there instead.
    NFrameRecord* Probing() const { return probing; }
    // True when the last frame was shown from the kept finished frame.
    bool ReusedFrame() const { return reusedFrame; }

    void clearInternal(bool colour, bool depth, NColor8 colourValue, float depthValue);
    void clear(NColor8 colour, float depth);
    void clearColor(NColor8 colour);
    void clearDepth(float depth);

    // ---- Cache forwarders ----------------------------------------------------
    // Effects go to the effect cache, textures to the texture cache.

    NShader* loadShader(const char* file, NHashedString cacheName);
    void unloadShader(NHashedString cacheName);
    NTexture* loadTexture(const char* file, NHashedString cacheName, const char* palette);
    void unloadTexture(NHashedString cacheName);
    NTexture* makeTexture(int width, int height, NTextureFormat format, NHashedString cacheName, bool mipmapped,
                          bool deviceFlag, bool cubeMap);

    // ---- Textures and render targets -----------------------------------------

    // Creates a texture of mipCount levels (a level count below 1 makes one
    // level without fixing the level range). With a file, every level is read
    // from it: compressed formats in 4 x 4 blocks of unitBytes bytes (blocks
    // set), the others in pixels of 3 (RGB) or 4 (RGBA) bytes. A
    // level cut short by the end of the file is uploaded zero-filled past what
    // was read. texture is null when the size or format cannot be made.
    void CreateTexture(int width, int height, NTextureFormat format, int mipCount, bool deviceFlag, void*& texture,
                       int& mipCountOut, FILE* file, int unitBytes, bool blocks);
    // Reads a level back as RGBA bytes into the handle's lock buffer and
    // returns it; null for compressed textures, which cannot be rewritten.
    uint8_t* LockTexture(void* texture, unsigned level, bool readOnly);
    // Uploads the lock buffer to the level as RGBA bytes and frees it.
    void UnlockTexture(void* texture, unsigned level);
    void FreeTexture(void*& texture);
    // Copies at most byteCount bytes of level 0, read as RGBA bytes bottom row
    // first, never more than width * height * 4.
    void CopySurfaceToBuffer(void* texture, NColor8* buffer, unsigned byteCount, NHashedString name);
    // Reads a ".dds" file found through the content sources into a new
    // texture. A file that is missing, damaged or of an unsupported kind gives
    // a log line and a null texture.
    void HandleDDSTexture(const char* file, void*& texture, int& width, int& height, int& mipCount,
                          bool& isCubeMap);
    // The GL internal format for a texture format (-1 as unsigned for none).
    static unsigned GetGLFormat(NTextureFormat format);

    // Make and release a target's framebuffer, colour texture and
    // depth-stencil buffer. During a reset, a target whose objects still have
    // its size and format keeps them: the release leaves them in place and
    // the rebuild takes them as they are, content included.
    void initRenderTarget(NRenderTarget* target, void*& framebuffer, void*& colour, void*& depthStencil,
                          bool duringReset);
    void freeRenderTarget(NRenderTarget* target, void*& framebuffer, void*& colour, void*& depthStencil,
                          bool duringReset);
    void setRenderTarget(NRenderTarget* target, int index);
    // Lays out the storage of a render target's colour texture still without
    // it (every level of a mipmapped target's chain at once) and attaches it
    // to the target's framebuffer; the bindings found are kept. Nothing for
    // any other texture.
    void MakeTargetStorage(void* texture);
    void restoreBackBuffer();

    // ---- Render stages, passes and groups --------------------------------------
    // Names look up the first object of that name; the device owns them.

    NRenderStage* CreateRenderStage(NHashedString name);
    NRenderPass* CreateRenderPass(NHashedString name);
    NRenderGroup* CreateRenderGroup(NHashedString name);
    NRenderStage* GetRenderStage(NHashedString name) const;
    NRenderPass* GetRenderPass(NHashedString name) const;
    NRenderGroup* GetRenderGroup(NHashedString name) const;
    void DestroyRenderStage(NHashedString name);
    void DestroyRenderPass(NHashedString name);
    void DestroyRenderGroup(NHashedString name);
    void DestroyAllRenderStages();
    void DestroyAllRenderPasses();
    void DestroyAllRenderGroups();
    void AddPassToRenderStage(NHashedString pass, NHashedString stage);
    void RemovePassFromRenderStage(NHashedString pass, NHashedString stage);
    void AddGroupToRenderPass(NHashedString group, NHashedString pass);
    void RemoveGroupFromRenderPass(NHashedString group, NHashedString pass);
    void AddRenderableToRenderGroup(NRenderableInterface* renderable, NHashedString group);
    void RemoveRenderableFromRenderGroup(NRenderableInterface* renderable, NHashedString group);
    void RemoveRenderableFromAll(NRenderableInterface* renderable);
    void SetDefaultRenderTarget(NRenderTarget* target) { defaultRenderTarget = target; }
    // Draws the passes of the named stage (every pass in creation order for
    // the null name or an unknown stage) into their targets.
    void RenderAll(NHashedString stage);

    // Operations kept so that callers written for other back ends link; they
    // do nothing here.
    void CreateCubeMap(int size, NTextureFormat format, int mipCount, bool deviceFlag, void*& texture,
                       int& mipCountOut);
    void* LockCubeMap(void* texture, int face, unsigned level);
    void UnlockCubeMap(void* texture, int face, unsigned level);
    void FreeCubeMap(void*& texture);
    void CreateTextureWithFormat(int width, int height, NTextureFormat format, int mipCount, void*& texture);
    void CreateCubeMapWithFormat(int size, NTextureFormat format, int mipCount, void*& texture);
    void setTextureToTarget(const char* name, void* framebuffer);
    void copySurfaceToSurface(void* from, void* to);
    void CopySurfaceToBuffer(void* texture, NColor32f* buffer, unsigned byteCount, NHashedString name);
    void CopyBufferToSurface(void* texture, const NColor8* buffer, unsigned byteCount, NHashedString name);
    void CopyBufferToSurface(void* texture, const NColor32f* buffer, unsigned byteCount, NHashedString name);

    // ---- Effects ---------------------------------------------------------------

    // Compiles the effect a ".fxo" name stands for (its "_GLSL.xml"
    // description and per pass the "_VS.glsl", "_PS.glsl" and "_State.ini"
    // files). effect is null when the description is missing. A pass whose
    // file is missing or whose GLSL fails shows one box and draws nothing;
    // compilation goes on.
    void CompileShader(const char* name, void*& effect);
    // Keeps the effects' linked programs between runs in file (empty: not
    // kept): a pass whose stages were built before loads its program from
    // there. Read at once when the device is open, else when it opens; what
    // the file in use had not saved is dropped.
    void UseProgramCache(const NString& file);
    // Writes the program cache when it changed since it was read.
    void SaveProgramCache();
    // The run's last save of the program cache, which drops the programs the
    // run neither built nor loaded; then no cache until UseProgramCache.
    void CloseProgramCache();
    const NProgramCache& GetProgramCache() const { return programCache; }
    // Files the effect's techniques, and per pass its uniform handles,
    // samplers and parameter sets, into the shader object.
    void getShaderInfo(NShader* shader, NHashedString cacheName, void*& effect);
    // Deletes the effect's programs and releases its handles; the caller's
    // variable is left as it was.
    void FreeShader(void*& effect);
    // The first technique of the shader's effect named so, ignoring case.
    void* getShaderTechniqueHandle(NShader* shader, const char* name);
    // The pass's uniform of that exact name; an unknown name is remembered
    // with a null handle. An array is found under its bare name too.
    void* getShaderParamHandle(void* pass, const char* name);
    void getShaderParamInfo(NShader*, NHashedString, void*&, const char*, unsigned) {}
    void clearShaderParam(const void*, EShaderParamType) {}

    void setShader(NShader* shader);
    void setTechnique(const void* technique);
    void beginTechnique();
    // Makes the pass current, uses its program and applies its render states.
    void beginPass(unsigned index);
    void endPass();
    void endTechnique() {}

    // Uniform uploads to the program in use; a null handle is ignored.
    void setShaderInt(const void* handle, int value);
    void setShaderIntArray(const void* handle, int* values, int count);
    void setShaderFloat(const void* handle, float value);
    void setShaderFloatArray(const void* handle, float* values, int count);
    // vec2 and vec3 uniforms take the leading components only.
    void setShaderVector(const void* handle, const NVec4& value);
    void setShaderVectorArray(const void* handle, NVec4* values, int count);
    // mat2 and mat3 uniforms take the upper-left block; never transposed.
    void setShaderMatrix(const void* handle, const NMat4& value);
    void setShaderMatrixArray(const void* handle, NMat4* values, int count);
    void setShaderBool(const void* handle, bool value);
    void setShaderBoolArray(const void* handle, bool* values, int count);
    // Binds the texture cached under the name to the parameter's sampler unit
    // and applies the pass's sampler states; the unit stays active.
    void setShaderTexture(const void* handle, NHashedString texture);

    // ---- Render and sampler states --------------------------------------------

    // Applies the current pass's render states.
    void UpdateRenderStates();
    // Applies the current pass's states for the sampler to the texture bound
    // on the active unit; the cached texture decides whether it has mipmaps.
    void UpdateTextureStates(NHashedString sampler, NHashedString texture);
    // False when the current pass gives the sampler the mip filter "None":
    // it reads a texture's first level alone, without filtering between levels.
    bool SamplerReadsLevels(NHashedString sampler) const;

    // The state files' value keywords (compared ignoring case) as GL values.
    static unsigned GetCompareFunc(NHashedString value);
    static unsigned GetBlendFunc(NHashedString value);
    // Unknown values leave both outputs unchanged.
    static void GetCullFunc(NHashedString value, unsigned& frontFace, unsigned char& cullOn);
    static unsigned GetFillFunc(NHashedString value);
    static bool GetBoolean(NHashedString value);
    static void glToggle(NHashedString value, unsigned capability);
    static unsigned GetAddressMode(NHashedString value);
    static unsigned GetFilterMode(NHashedString value);

    // ---- Vertex and index buffers, drawing ----------------------------------

    void CreateVertexBuffer(unsigned bytes, bool dynamic, bool unused, void*& buffer);
    void CreateIndexBuffer(unsigned bytes, bool unused, bool dynamic, void*& buffer);
    // Map the whole buffer (offset and size are not used); null without a context.
    void* LockVertexBuffer(void* buffer, unsigned offset, unsigned bytes, bool writeOnly, bool unused);
    void UnlockVertexBuffer(void* buffer, bool unused);
    void* LockIndexBuffer(void* buffer, unsigned offset, unsigned bytes);
    void UnlockIndexBuffer(void* buffer);
    void FreeVertexBuffer(void*& buffer);
    void FreeIndexBuffer(void*& buffer);
    void CreateVertexDeclaration(const NVertStr* streams, int count, void*& declaration);
    void FreeVertexDeclaration(void*& declaration);

    // Binds each stream of the buffer to the current pass's attribute for its
    // usage; the same buffer again is skipped until a new pass forgets it.
    void setVertexBuffer(NVertBuf* buffer);
    void setIndexBuffer(NIndBuf* buffer);
    // Indexed draws with 16-bit indices from index 0; -1 draws every bound
    // index. Counts are limited to the bound index buffer; with none bound,
    // nothing is drawn.
    void render(int triangles);
    void renderLines(int lines);
    void renderPoints(int points);

    // ---- Operations that do nothing on this platform -------------------------

    void TestCaps(unsigned& caps, NUtilVector<NHashedString>& messages);
    void setParams(SDL_Window* window, int& width, int& height, bool& vsync, bool& fullscreenKept);
    void validateDispMode(int& width, int& height, bool& fullscreen);
    void saveBackBuffer();
    void freeBackBuffer();
    void makeDefaultDepthStencilSurface(int size);
    void saveDepthStencilSurface();
    void restoreDepthStencilSurface();
    void freeDepthStencilSurface();
    void createEventQuery();
    void freeEventQuery();
    void ClearTextureBindings();
    void DeleteSavedTempSurfaces();
    void ShaderOnLostDevice(void* shader);
    void ShaderOnResetDevice(void* shader);

    // ---- State ---------------------------------------------------------------

    SDL_Window* window = nullptr;
    void* glContext = nullptr; // the SDL GL context
    bool arbFramebufferObjects = false;
    bool extFramebufferObjects = false;
    // Copies between framebuffers: the ARB objects' own, or the EXT blit
    // beside the EXT objects.
    bool framebufferBlit = false;
    uint32_t passCount = 0;
    bool lostDevice = false;
    bool initialised = false;
    bool inFrame = false;
    bool presented = true;
    int maxTextureSize = 0; // the driver's largest texture side, read by init
    int backBufferWidth = 0;
    int backBufferHeight = 0;
    int targetWidth = 0;
    int targetHeight = 0;
    int boundVertexCount = 0;
    int boundIndexCount = 0;
    NVertBuf* boundVertexBuffer = nullptr;
    NIndBuf* boundIndexBuffer = nullptr;
    NGLObjectShader* currentEffect = nullptr;
    NGLObjectTechnique* currentTechnique = nullptr;
    NGLObjectTechniquePass* currentPass = nullptr;
    NUtilVector<void (*)()> preResetCallbacks;
    NUtilVector<void (*)()> postResetCallbacks;
    NUtilVector<void (*)()> lostDeviceCallbacks;
    NUtilVector<NRenderTarget*> renderTargets; // made outside a reset, rebuilt by it
    // Counts device objects made, freed or written (buffers, textures,
    // effects): while it stands still, what an object pointer names holds
    // the same data.
    uint64_t deviceChanges = 0;
    bool flushQueues = true;
    bool dumpTargetsOnce = false;
    int dumpCounter = 0;
    NRenderTarget* defaultRenderTarget = nullptr; // null = the back buffer
    // When set, the drawing passes before this one are skipped (target
    // setters still apply): their picture is already in place.
    const NRenderPass* firstDrawnPass = nullptr;
    NUtilVector<NResource*> dynamicResources;
    NUtilVector<NRenderStage*> renderStages;
    NUtilVector<NRenderPass*> renderPasses; // creation order
    NUtilVector<NRenderGroup*> renderGroups;
    // Materials whose missing technique was logged, so each is logged once.
    NUtilVector<NMaterialInterface*> techniquelessMaterials;

private:
    // Shows the start-up failure box, deletes the context and answers false.
    bool failInit(const char* text);
    // A context, an index buffer, and no pass that failed to build.
    bool CanDraw() const;
    void RenderAll_Inner(NHashedString stage);
    void BindTargetOrBackBuffer(NRenderTarget* target);
    void ClearPass(const NRenderPass& pass);
    void SetPassViewport(const NRenderViewport& viewport);
    void DrawGroup(NRenderGroup& group, NHashedString pass);
    // Draws the enabled groups of the pass from index first up to end.
    void DrawGroups(const NRenderPass& pass, uint32_t first, uint32_t end);
    void DumpTargets(const NUtilVector<NRenderTarget*>& targets);
    // What a probe notes before each kind of input.
    enum class ProbeTag : uint8_t { Program, Uniform, Texture, VertexBuffer, IndexBuffer, Draw, Pass, Group };
    // Walks the passes from index start (the pass starting from a kept
    // picture) without drawing, into frameRecord; true when the frame kept
    // in that pass's frame copy is exactly what they would draw.
    bool ProbeFrom(const NUtilVector<NRenderPass*>& passes, uint32_t start);
    // Whether first, a pass of passes starting from a kept picture, can copy
    // that picture into the target it draws.
    bool CanStartFromPicture(const NUtilVector<NRenderPass*>& passes, const NRenderPass& first) const;
    // While probing: notes the input and answers true.
    bool ProbedUniform(const void* handle, int kind, const void* values, size_t bytes);
    bool ProbedDraw(int kind, int count);
    void ProbeTexture(const void* handle, NHashedString texture);
    NFrameRecord frameRecord;
    NFrameRecord* probing = nullptr;
    bool reusedFrame = false;
    // The targets the frame last cleared for, kept between frames so that a
    // steady frame does not allocate.
    NUtilVector<NRenderTarget*> frameTargets;
    // Level data on its way to GL, kept between uploads so that loading
    // textures does not allocate once it has grown to the largest level.
    // Left uninitialised: each upload reads (or zero-fills) every byte it
    // hands on.
    std::unique_ptr<uint8_t[]> uploadScratch;
    size_t uploadScratchSize = 0;
    // Bool arrays on their way to GL as ints, kept between uploads.
    std::vector<int> boolScratch;
    static constexpr int MaxAttributes = 16;
    // Attribute locations setVertexBuffer enabled on its last call.
    bool enabledAttributes[MaxAttributes] = {};
    // The target bound as index 0 (null: the back buffer), and whether the
    // depth test is on: a target gets its depth-stencil buffer only once it
    // is drawn into with the test on (MakeDepthIfTested).
    NRenderTarget* drawnTarget = nullptr;
    bool depthTestOn = false;
    // Gives the bound target its depth-stencil buffer when the depth test
    // is on and it has none yet, cleared as its last clear asked.
    void MakeDepthIfTested();
    // The effects' linked programs kept between runs, and its file.
    NProgramCache programCache;
    NString programCacheFile;
    // Rebuilds a target's levels from its first; made on the first rebuild.
    std::unique_ptr<NMipChainMaker> mipChainMaker;
    // Rebuilds the levels of the target whose texture is bound on the active
    // unit: by the chain maker, or by the driver when it cannot.
    void RebuildTargetLevels(const NRenderTarget& target);
};
