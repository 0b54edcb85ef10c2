// The render device's effects: compiling effect files into programs,
// reflecting their uniforms into parameter sets, selecting techniques and
// passes, and uploading uniform values.

#include "render/NRenderer.h"

#include "content/NStreamMgr.h"
#include "content/NXMLTools.h"
#include "core/NLogger.h"
#include "core/NMat4.h"
#include "core/NMessageBox.h"
#include "core/NVecMath.h"
#include "render/NEffectFiles.h"
#include "render/NGLObjMgr.h"
#include "render/NGLShaderStage.h"
#include "render/NGLObjectSampler.h"
#include "render/NGLObjectShader.h"
#include "render/NGLObjectShaderParamHandle.h"
#include "render/NGLObjectTechnique.h"
#include "render/NGLObjectTechniquePass.h"
#include "render/NShader.h"
#include "render/NShaderParamSetWrapper.h"
#include "render/NTechnique.h"

#include <GL/glew.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The array uploads below pass &values[0].x and values[0].m straight to glUniform4fv and
// glUniformMatrix4fv, so consecutive elements must be packed floats with no padding; these asserts
// turn any other layout into a build error.
static_assert(sizeof(NVec4) == 4 * sizeof(float), "vectors go to GL as packed floats");
static_assert(sizeof(NMat4) == 16 * sizeof(float), "matrices go to GL as packed floats");

namespace
{
// Missing files are reported under the compile title as well (see ShowMissing); only a failed link
// uses the link title.
constexpr const char* CompileTitle = "GLSL Shader Compile Error";
constexpr const char* LinkTitle = "GLSL Program Link Error";
// Longest uniform name read back, terminator included.
constexpr GLsizei UniformNameSize = 64;

// The three content file names of one pass. CompileShader builds them from the effect base,
// technique and pass names with the suffixes _VS.glsl, _PS.glsl and _State.ini, and BuildPass
// reads them.
struct PassFiles
{
    NString vertex;
    NString fragment;
    NString state;
};

// One content file as text; null when no source holds it.
std::unique_ptr<char[]> ReadText(const char* name, int& size)
{
    // On success the stream manager fills data and size, and the unique_ptr takes ownership of
    // data. On failure, size is whatever the read left, and callers test only the returned
    // pointer.
    char* data = nullptr;
    if (!NStreamMgr::GetInstance()->ReadContentsAllocChar(name, data, size, StreamSource_Any, true))
        return nullptr;
    return std::unique_ptr<char[]>(data);
}

// The message is laid out as the head, a blank line, the file line, then the technique and pass
// lines. The driver log follows after another blank line only when it is not empty.
void ShowBox(const char* title, const std::string& head, const std::string& files, const NString& technique,
             const NString& pass, const std::string& log)
{
    std::string text = head + "\n\n" + files + "\nTechnique: " + technique.c_str() + "\nPass: " + pass.c_str();
    if (!log.empty())
        text += "\n\n" + log;
    NMessageBox::Show(text.c_str(), title, MessageBox_Error);
}

std::string ShaderLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminator. A reported zero still allocates one byte, so
    // data() points to writable room for the terminator that GL writes.
    std::string log(size_t(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    // This trims at the first NUL so the size excludes the terminator. For example, a reported
    // length of 42 for 41 characters leaves a string of size 41.
    log.resize(strlen(log.c_str()));
    return log;
}

std::string ProgramLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    // This works as ShaderLog does, with the same one-byte minimum and trim at the first NUL, but
    // reads the program's link log.
    std::string log(size_t(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
    log.resize(strlen(log.c_str()));
    return log;
}

// Compiles one stage; 0 (after its box) when the source does not compile.
GLuint CompileStage(GLenum kind, const char* source, int length, const NString& file, const NString& technique,
                    const NString& pass)
{
    std::string failure;
    // On failure CompileGLStage has already deleted the shader object and filled failure with its
    // log, so nothing is left here to clean up.
    const GLuint shader = CompileGLStage(kind, source, length, &failure);
    if (shader != 0)
        return shader;
    // The fragment stage is labelled "pixel shader" to match the _PS file suffix and the
    // ShowMissing wording.
    const char* head = kind == GL_VERTEX_SHADER ? "Error in vertex shader compilation."
                                                : "Error in pixel shader compilation.";
    ShowBox(CompileTitle, head, std::string("Source file: ") + file.c_str(), technique, pass, failure);
    return 0;
}

void Log(const std::string& line)
{
    // Nothing is written when no logger instance exists.
    if (NLogger* log = NLogger::GetInstance())
        log->Write(line.c_str());
}

// Border colours are checked once here rather than at every texture bind.
void ReportBadBorderColours(const NGLObjectTechniquePass& pass, const NString& stateFile)
{
    // This checks every sampler section of the pass, once per compile. It catches each malformed
    // value here, so UpdateTextureStates can skip bad values silently.
    static const NHashedString BorderColor("BorderColor", true);
    NUtilMapConstIter<NGLObjectTechniquePass::StateMap, NHashedString> sampler(pass.samplerStateMap);
    for (; sampler.onEntry(); sampler.next()) {
        const NUtilMap<NHashedString, NHashedString>::Node* value = sampler.current->value.find(BorderColor);
        float colour[4];
        // Samplers with no BorderColor key are skipped, and so are those whose value parses. Only
        // unparsable values produce a log line, one per sampler.
        if (!value || NEffectFiles::ParseBorderColor(value->value.getString(), colour))
            continue;
        const char* text = value->value.getString();
        Log(std::string(stateFile.c_str()) + ": BorderColor \"" + (text ? text : "") +
            "\" is not 0xAARRGGBB and is ignored");
    }
}

void ShowMissing(const char* what, const NString& file, const NString& technique, const NString& pass)
{
    ShowBox(CompileTitle, std::string("Missing ") + what + ".", std::string("Source file: ") + file.c_str(),
            technique, pass, std::string());
}

// Builds one pass: state maps, both stages and the program (loaded from the
// program cache when it holds the program these stages make).
void BuildPass(NGLObjectTechniquePass& pass, const PassFiles& files, const NString& technique, NProgramCache& cache)
{
    int vertexSize = 0;
    int fragmentSize = 0;
    const std::unique_ptr<char[]> vertex = ReadText(files.vertex.c_str(), vertexSize);
    const std::unique_ptr<char[]> fragment = ReadText(files.fragment.c_str(), fragmentSize);
    // A box appears only when the load fails and the file also does not exist. A state file that
    // exists but fails to load gives no box here, and the pass builds with empty state maps.
    if (!pass.stateFile.LoadINIFile(files.state.c_str(), false, true, true) &&
        !NStreamMgr::GetInstance()->FileExistsS(files.state.c_str()))
        ShowMissing("pass state file", files.state, technique, pass.name);
    // The maps are built even when sources are missing. The attribute map must exist before the
    // position lookup below, and the sampler map before ReportBadBorderColours reads it.
    pass.BuildAttributeMap();
    pass.BuildRenderStateMap();
    pass.BuildTextureStateMap();
    ReportBadBorderColours(pass, files.state);

    // Both sources are checked before giving up, so one compile reports every missing file of the
    // pass.
    if (!vertex)
        ShowMissing("vertex shader source", files.vertex, technique, pass.name);
    if (!fragment)
        ShowMissing("pixel shader source", files.fragment, technique, pass.name);
    if (!vertex || !fragment) {
        // A pass marked unusable is never passed to glUseProgram in beginPass, and getShaderInfo
        // skips its reflection.
        pass.usable = false;
        return;
    }
    // Compatibility drivers may skip draws that do not feed attribute 0.
    const char* boundFirst = nullptr;
    // The attribute name mapped to the position usage, if the state file gives one, is bound to
    // location 0 before the link.
    if (const NUtilMap<NHashedString, StreamUsage>::Node* position = pass.attributeMap.find(StreamUsage_Position))
        boundFirst = position->value.getString();
    // The key covers both sources and the name bound to location 0, because that binding changes
    // the linked program. The same sources with a different position attribute therefore get
    // different keys.
    const uint64_t key = NProgramCache::Key(vertex.get(), size_t(vertexSize), fragment.get(), size_t(fragmentSize),
                                            boundFirst);
    // A zero return is a miss. On a hit the pass takes the cached program, and compiling,
    // attaching and linking are all skipped.
    if (const GLuint cached = cache.Load(key)) {
        pass.glName = cached;
        return;
    }
    pass.vertexShader = CompileStage(GL_VERTEX_SHADER, vertex.get(), vertexSize, files.vertex, technique, pass.name);
    // The fragment stage compiles even when the vertex stage failed, so both stages' errors appear
    // in one run.
    pass.fragmentShader =
        CompileStage(GL_FRAGMENT_SHADER, fragment.get(), fragmentSize, files.fragment, technique, pass.name);
    if (!pass.vertexShader || !pass.fragmentShader) {
        // The failing stage has had its box; a link would only repeat it.
        pass.usable = false;
        return;
    }
    const GLuint program = glCreateProgram();
    // glName is set before linking, so a program whose link fails is still recorded on the pass
    // and FreeShader deletes it.
    pass.glName = program;
    glAttachShader(program, pass.vertexShader);
    glAttachShader(program, pass.fragmentShader);
    // glBindAttribLocation takes effect only at the next link, so it must come before
    // glLinkProgram.
    if (boundFirst != nullptr)
        glBindAttribLocation(program, 0, boundFirst);
    // PrepareLink runs before glLinkProgram, so whatever it sets on the program applies to this
    // link.
    cache.PrepareLink(program);
    glLinkProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        ShowBox(LinkTitle, "Error in shader linking.",
                std::string("Source files: ") + files.vertex.c_str() + " / " + files.fragment.c_str(), technique,
                pass.name, ProgramLog(program));
        pass.usable = false;
        return;
    }
    // Only programs that linked are offered to the cache, under the key computed from the sources
    // before compiling.
    cache.Keep(key, program);
}

// The bare name of an array uniform ("lights" for "lights[0]"); false for others.
bool ArrayBaseName(const char* name, std::string& base)
{
    const size_t length = strlen(name);
    // The check length < 4 needs at least one character before "[0]", so a bare "[0]" is rejected.
    // For example, "lights[0]" has length 9, and its base is its first 6 characters, "lights".
    if (length < 4 || strcmp(name + length - 3, "[0]") != 0)
        return false;
    base.assign(name, length - 3);
    return true;
}

// Creates and registers one handle per active uniform of the linked program and files it in
// pass.uniforms under its reflected name. For arrays the same handle is also filed under the bare
// name, which is why FreeShader removes duplicates before releasing.
void ReflectUniforms(NGLObjectTechniquePass& pass)
{
    GLint active = 0;
    glGetProgramiv(pass.glName, GL_ACTIVE_UNIFORMS, &active);
    std::string base;
    for (GLint i = 0; i < active; ++i) {
        char name[UniformNameSize] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(pass.glName, GLuint(i), UniformNameSize, &length, &size, &type, name);
        NGLObjectShaderParamHandle* handle = new NGLObjectShaderParamHandle();
        // A name GL cannot resolve gives -1, stored here as uint32_t. Target casts it back to
        // GLint -1, and GL ignores uploads to location -1.
        handle->glName = uint32_t(glGetUniformLocation(pass.glName, name));
        handle->index = i;
        handle->size = size;
        handle->glType = type;
        NGLObjMgr::GetInstance()->Register(handle);
        pass.uniforms.insert(handle, NHashedString(name, true));
        // Arrays reflect as "name[0]"; the state file names them bare.
        if (ArrayBaseName(name, base))
            pass.uniforms.insert(handle, NHashedString(base.c_str(), true));
    }
}

void FileParameters(NGLObjectTechniquePass& pass, NShaderParamSetWrapper& wrapper)
{
    // The Uniforms section of the pass state file maps uniform names to descriptions. A pass whose
    // state file has no such section gets no parameter mappings.
    const NINIFile::SectionMap::Node* section = pass.stateFile.Sections.find(NHashedString("Uniforms", true));
    if (!section)
        return;
    // Texture units are counted per pass from 0, in the section map's iteration order. A unit is
    // used only when a new sampler is made, so two texture uniforms in one pass get units 0 and 1.
    int32_t unit = 0;
    NUtilMapConstIter<NString, NHashedString> entry(section->value);
    for (; entry.onEntry(); entry.next()) {
        const char* name = entry.current->key.getString();
        // Names the linked program has no location for, such as uniforms the driver removed, get
        // no mapping and use no texture unit.
        if (!name || glGetUniformLocation(pass.glName, name) < 0)
            continue;
        EShaderParamType type;
        int32_t count;
        EParamScope scope;
        // ParseUniform fills the type, element count and scope from the description text. The
        // scope picks which of the wrapper's parameter sets receives the mapping.
        NEffectFiles::ParseUniform(entry.current->value.c_str(), type, count, scope);
        NShaderParamMapping* mapping = new NShaderParamMapping(name, &pass, type, count);
        wrapper.sets[scope]->Add(mapping);
        NGLObjectShaderParamHandle* handle = static_cast<NGLObjectShaderParamHandle*>(mapping->GetHandle());
        // A sampler is made only when the handle has none yet, so a handle reached again keeps its
        // first unit. The handle owns that sampler: FreeShader releases the two together.
        if (type == ShaderParamType_Texture && handle && !handle->sampler) {
            NGLObjectSampler* sampler = new NGLObjectSampler();
            // setShaderTexture looks up this pass's sampler states under samplerName and binds the
            // texture to textureUnit.
            sampler->samplerName = NHashedString(name, true);
            sampler->textureUnit = unit++;
            NGLObjMgr::GetInstance()->Register(sampler);
            handle->sampler = sampler;
        }
    }
}
}

// ---- Compilation and reflection -------------------------------------------------

void NRenderer::CompileShader(const char* name, void*& effect)
{
    // The device change count rises even when the compile bails out early below.
    ++deviceChanges;
    // Every early return leaves the caller with a null effect.
    effect = nullptr;
    NString base;
    // Without a GL context nothing is compiled, because later steps need GL calls.
    if (!glContext || !NEffectFiles::BaseName(name, base))
        return;
    const NString description = NEffectFiles::DescriptionName(base);
    if (!NStreamMgr::GetInstance()->FileExistsS(description.c_str()))
        return;

    // The shader is registered before the description is read, so a description that yields no
    // techniques still returns a shader with zero techniques.
    NGLObjectShader* shader = new NGLObjectShader();
    NGLObjMgr::GetInstance()->Register(shader);
    std::vector<NEffectFiles::Technique> techniques;
    {
        NXMLFile file;
        // Only a non-empty error text is logged. ReadDescription runs anyway on whatever trees
        // were loaded, and may add no techniques.
        if (!file.LoadXMLFile(description.c_str(), false) && !file.GetErrorText().IsEmpty())
            Log(std::string(description.c_str()) + " could not be read: " + file.GetErrorText().c_str());
        NEffectFiles::ReadDescription(file.Trees, base, techniques);
    }
    // All technique and pass objects are made first and built afterwards, so the object tree is
    // complete before any GL work starts.
    for (const NEffectFiles::Technique& read : techniques) {
        NGLObjectTechnique* technique = new NGLObjectTechnique();
        technique->name = read.name;
        NGLObjMgr::GetInstance()->Register(technique);
        shader->techniques.push(technique);
        for (const NString& passName : read.passes) {
            NGLObjectTechniquePass* pass = new NGLObjectTechniquePass();
            pass->name = passName;
            NGLObjMgr::GetInstance()->Register(pass);
            technique->passes.push(pass);
        }
    }
    // The effect is handed out before the passes are built. A pass that fails stays in the tree
    // with usable cleared, and the effect is still returned.
    effect = shader;

    for (uint32_t t = 0; t < shader->techniques.count; ++t) {
        NGLObjectTechnique& technique = *shader->techniques[t];
        for (uint32_t p = 0; p < technique.passes.count; ++p) {
            NGLObjectTechniquePass& pass = *technique.passes[p];
            PassFiles files;
            files.vertex = NEffectFiles::PassFileName(base, technique.name, pass.name, "_VS.glsl");
            files.fragment = NEffectFiles::PassFileName(base, technique.name, pass.name, "_PS.glsl");
            files.state = NEffectFiles::PassFileName(base, technique.name, pass.name, "_State.ini");
            // Every pass shares the renderer's single program cache, whose file is chosen by
            // UseProgramCache.
            BuildPass(pass, files, technique.name, programCache);
        }
    }
}

void NRenderer::UseProgramCache(const NString& file)
{
    // The file name is kept even without a context. The cache is opened only when a context
    // exists; otherwise it is closed.
    programCacheFile = file;
    if (glContext)
        programCache.Open(programCacheFile);
    else
        programCache.Close();
}

void NRenderer::SaveProgramCache()
{
    if (glContext)
        programCache.Save();
}

void NRenderer::CloseProgramCache()
{
    // The cache is saved only while a context exists, but it is closed in either case.
    if (glContext)
        programCache.SaveAsRunEnds();
    programCache.Close();
}

void NRenderer::getShaderInfo(NShader* shader, NHashedString, void*& effect)
{
    if (!shader || !effect)
        return;
    NGLObjectShader* compiled = static_cast<NGLObjectShader*>(effect);
    // Techniques are added to the NShader in the same order as the compiled effect's techniques.
    for (uint32_t t = 0; t < compiled->techniques.count; ++t)
        shader->AddTechnique(new NTechnique(shader, compiled->techniques[t]->name.c_str()));
    for (uint32_t t = 0; t < compiled->techniques.count; ++t) {
        NGLObjectTechnique& technique = *compiled->techniques[t];
        for (uint32_t p = 0; p < technique.passes.count; ++p) {
            NGLObjectTechniquePass& pass = *technique.passes[p];
            NShaderParamSetWrapper* wrapper = new NShaderParamSetWrapper();
            // Every pass gets a wrapper keyed by its pointer, even when there is no context or the
            // pass is unusable. Only the reflection and parameter steps are skipped for those
            // passes.
            shader->wrappers.insert(wrapper, &pass);
            if (!glContext || !pass.usable)
                continue;
            // Reflection fills pass.uniforms before FileParameters makes the mappings for the same
            // pass.
            ReflectUniforms(pass);
            FileParameters(pass, *wrapper);
        }
    }
}

void NRenderer::FreeShader(void*& effect)
{
    // The count rises even for a null effect, as in CompileShader.
    ++deviceChanges;
    NGLObjectShader* shader = static_cast<NGLObjectShader*>(effect);
    if (!shader)
        return;
    NGLObjMgr* registry = NGLObjMgr::GetInstance();
    std::vector<NGLObjectShaderParamHandle*> handles;
    for (uint32_t t = 0; t < shader->techniques.count; ++t) {
        NGLObjectTechnique* technique = shader->techniques[t];
        for (uint32_t p = 0; p < technique->passes.count; ++p) {
            NGLObjectTechniquePass* pass = technique->passes[p];
            // GL objects are deleted only while a context exists. Registry objects are released
            // either way.
            if (glContext) {
                // Stages are detached before the program is deleted, and the stage objects are
                // then deleted on their own.
                if (pass->glName) {
                    if (pass->vertexShader)
                        glDetachShader(pass->glName, pass->vertexShader);
                    if (pass->fragmentShader)
                        glDetachShader(pass->glName, pass->fragmentShader);
                    glDeleteProgram(pass->glName);
                }
                if (pass->vertexShader)
                    glDeleteShader(pass->vertexShader);
                if (pass->fragmentShader)
                    glDeleteShader(pass->fragmentShader);
            }
            // An array is filed under two names but released once.
            handles.clear();
            for (NUtilMapIter<NGLObjectShaderParamHandle*, NHashedString> u(pass->uniforms); u.onEntry(); u.next()) {
                NGLObjectShaderParamHandle* handle = u.current->value;
                if (handle && std::find(handles.begin(), handles.end(), handle) == handles.end())
                    handles.push_back(handle);
            }
            for (NGLObjectShaderParamHandle* handle : handles) {
                // The sampler is released with its handle, because FileParameters gives each
                // sampler to a single handle.
                if (handle->sampler)
                    registry->ReleaseObject(handle->sampler);
                registry->ReleaseObject(handle);
            }
            // The renderer's selection is cleared when it points at a released object, so later
            // passes and uploads do not reach freed objects.
            if (currentPass == pass)
                currentPass = nullptr;
            registry->ReleaseObject(pass);
        }
        if (currentTechnique == technique)
            currentTechnique = nullptr;
        registry->ReleaseObject(technique);
    }
    if (currentEffect == shader)
        currentEffect = nullptr;
    registry->ReleaseObject(shader);
}

void* NRenderer::getShaderTechniqueHandle(NShader* shader, const char* name)
{
    if (!shader || !shader->effect || !name)
        return nullptr;
    const NGLObjectShader* compiled = static_cast<const NGLObjectShader*>(shader->effect);
    for (uint32_t t = 0; t < compiled->techniques.count; ++t) {
        // The match ignores case, and the first technique whose name matches is returned as an
        // opaque handle for setTechnique.
        if (strcasecmp(compiled->techniques[t]->name.c_str(), name) == 0)
            return compiled->techniques[t];
    }
    return nullptr;
}

void* NRenderer::getShaderParamHandle(void* pass, const char* name)
{
    if (!pass || !name)
        return nullptr;
    NGLObjectTechniquePass* owner = static_cast<NGLObjectTechniquePass*>(pass);
    // Lookup is by exact hashed name. An array uniform answers to both its bare name and
    // "name[0]".
    return owner->uniforms[NHashedString(name, true)];
}

// ---- Selection ----------------------------------------------------------------------

void NRenderer::setShader(NShader* shader)
{
    currentEffect = shader ? static_cast<NGLObjectShader*>(shader->effect) : nullptr;
    // Changing the shader drops the technique and pass, so setTechnique must follow before
    // beginTechnique.
    currentTechnique = nullptr;
    currentPass = nullptr;
}

void NRenderer::setTechnique(const void* technique)
{
    currentTechnique = static_cast<NGLObjectTechnique*>(const_cast<void*>(technique));
    currentPass = nullptr;
}

void NRenderer::beginTechnique()
{
    // With no technique selected, the pass count is 0.
    passCount = currentTechnique ? currentTechnique->passes.count : 0;
    currentPass = nullptr;
}

void NRenderer::beginPass(unsigned index)
{
    // An index out of range changes nothing, and currentPass keeps its previous value.
    if (!currentTechnique || index >= currentTechnique->passes.count)
        return;
    currentPass = currentTechnique->passes[index];
    // While probing, only the pass identity is recorded and no GL calls are made.
    if (probing) {
        // The program and the states it sets are the pass's own.
        probing->NoteValue(ProbeTag::Program);
        probing->NoteValue(currentPass);
        return;
    }
    // This is cleared even without a context, so the next draw rebinds its vertex buffer.
    boundVertexBuffer = nullptr; // the new program's attributes are bound afresh
    if (!glContext)
        return;
    // An unusable pass leaves the previously bound program in place, but its render states are
    // still applied.
    if (currentPass->usable)
        glUseProgram(currentPass->glName);
    UpdateRenderStates();
}

void NRenderer::endPass()
{
    currentPass = nullptr;
}

// ---- Uniform uploads --------------------------------------------------------------

namespace
{
// The handle's location, or false when nothing may be uploaded.
bool Target(const void* handle, bool context, GLint& location, GLenum* type = nullptr)
{
    if (!handle || !context)
        return false;
    const NGLObjectShaderParamHandle* uniform = static_cast<const NGLObjectShaderParamHandle*>(handle);
    location = GLint(uniform->glName);
    if (type)
        *type = uniform->glType;
    return true;
}
}

bool NRenderer::ProbedUniform(const void* handle, int kind, const void* values, size_t bytes)
{
    // The kind numbers 0 to 9 only tell the setters apart in the probe record. While probing this
    // returns true, so the caller makes no GL call.
    if (!probing)
        return false;
    probing->NoteValue(ProbeTag::Uniform);
    probing->NoteValue(handle);
    probing->NoteValue(kind);
    probing->NoteValue(bytes);
    if (values != nullptr)
        probing->Note(values, bytes);
    return true;
}

void NRenderer::setShaderInt(const void* handle, int value)
{
    if (ProbedUniform(handle, 0, &value, sizeof value))
        return;
    GLint location;
    if (Target(handle, glContext, location))
        glUniform1i(location, value);
}

void NRenderer::setShaderIntArray(const void* handle, int* values, int count)
{
    // A count of 0 or less is recorded as zero bytes.
    if (ProbedUniform(handle, 1, values, count > 0 ? size_t(count) * sizeof(int) : 0))
        return;
    GLint location;
    if (values && count > 0 && Target(handle, glContext, location))
        glUniform1iv(location, count, values);
}

void NRenderer::setShaderFloat(const void* handle, float value)
{
    if (ProbedUniform(handle, 2, &value, sizeof value))
        return;
    GLint location;
    if (Target(handle, glContext, location))
        glUniform1f(location, value);
}

void NRenderer::setShaderFloatArray(const void* handle, float* values, int count)
{
    if (ProbedUniform(handle, 3, values, count > 0 ? size_t(count) * sizeof(float) : 0))
        return;
    GLint location;
    if (values && count > 0 && Target(handle, glContext, location))
        glUniform1fv(location, count, values);
}

void NRenderer::setShaderVector(const void* handle, const NVec4& value)
{
    const float components[4] = {value.x, value.y, value.z, value.w};
    if (ProbedUniform(handle, 4, components, sizeof components))
        return;
    GLint location;
    GLenum type = 0;
    if (!Target(handle, glContext, location, &type))
        return;
    // A vec2 or vec3 uniform takes the leading components. Any other reflected type, including
    // vec4, gets all four.
    if (type == GL_FLOAT_VEC2)
        glUniform2f(location, value.x, value.y);
    else if (type == GL_FLOAT_VEC3)
        glUniform3f(location, value.x, value.y, value.z);
    else
        glUniform4f(location, value.x, value.y, value.z, value.w);
}

void NRenderer::setShaderVectorArray(const void* handle, NVec4* values, int count)
{
    if (probing) {
        // Elements are noted one by one, after a header with no payload.
        ProbedUniform(handle, 5, nullptr, 0);
        for (int i = 0; values != nullptr && i < count; ++i) {
            const float components[4] = {values[i].x, values[i].y, values[i].z, values[i].w};
            probing->NoteValue(components);
        }
        return;
    }
    GLint location;
    if (values && count > 0 && Target(handle, glContext, location))
        glUniform4fv(location, count, &values[0].x);
}

void NRenderer::setShaderMatrix(const void* handle, const NMat4& value)
{
    if (ProbedUniform(handle, 6, value.m, sizeof value.m))
        return;
    GLint location;
    GLenum type = 0;
    if (!Target(handle, glContext, location, &type))
        return;
    const float* m = value.m;
    // NMat4 is read in groups of four floats. A mat2 takes the first two of the first two groups,
    // m[0], m[1], m[4] and m[5], and a mat3 takes the first three of the first three groups.
    if (type == GL_FLOAT_MAT2) {
        const float block[4] = {m[0], m[1], m[4], m[5]};
        glUniformMatrix2fv(location, 1, GL_FALSE, block);
    } else if (type == GL_FLOAT_MAT3) {
        const float block[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
        glUniformMatrix3fv(location, 1, GL_FALSE, block);
    } else {
        glUniformMatrix4fv(location, 1, GL_FALSE, m);
    }
}

void NRenderer::setShaderMatrixArray(const void* handle, NMat4* values, int count)
{
    if (probing) {
        ProbedUniform(handle, 7, nullptr, 0);
        for (int i = 0; values != nullptr && i < count; ++i)
            probing->NoteValue(values[i].m);
        return;
    }
    GLint location;
    if (values && count > 0 && Target(handle, glContext, location))
        glUniformMatrix4fv(location, count, GL_FALSE, values[0].m);
}

void NRenderer::setShaderBool(const void* handle, bool value)
{
    const int asInt = value ? 1 : 0;
    if (ProbedUniform(handle, 8, &asInt, sizeof asInt))
        return;
    GLint location;
    if (Target(handle, glContext, location))
        glUniform1i(location, value ? 1 : 0);
}

void NRenderer::setShaderBoolArray(const void* handle, bool* values, int count)
{
    if (probing) {
        ProbedUniform(handle, 9, nullptr, 0);
        for (int i = 0; values != nullptr && i < count; ++i)
            probing->NoteValue(values[i] ? 1 : 0);
        return;
    }
    GLint location;
    if (!values || count <= 0 || !Target(handle, glContext, location))
        return;
    // The scratch buffer only grows and is reused across calls. A call with count 3 after one with
    // count 5 keeps 5 entries and uploads the first 3.
    if (boolScratch.size() < size_t(count))
        boolScratch.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        boolScratch[size_t(i)] = values[i] ? 1 : 0;
    glUniform1iv(location, count, boolScratch.data());
}

GLuint CompileGLStage(GLenum kind, const char* source, GLint length, std::string* failureLog)
{
    const GLuint shader = glCreateShader(kind);
    // A negative length passes a null length array, so the source must then be NUL-terminated.
    glShaderSource(shader, 1, &source, length >= 0 ? &length : nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return shader;
    if (failureLog != nullptr)
        *failureLog = ShaderLog(shader);
    glDeleteShader(shader);
    return 0;
}
