// The render graph: stages, passes and groups, and the frame that walks them.

#include "render/NRenderer.h"

#include "core/NLogger.h"
#include "core/NString.h"
#include "render/NGLObjectTechnique.h"
#include "render/NGLObjectTechniquePass.h"
#include "render/NImage.h"
#include "render/NMaterial.h"
#include "render/NMaterialInst.h"
#include "render/NRenderGroup.h"
#include "render/NRenderPass.h"
#include "render/NRenderStage.h"
#include "render/NRenderTarget.h"
#include "render/NRenderable.h"
#include "render/NRenderableInst.h"
#include "render/NShader.h"
#include "render/NTechnique.h"

#include <GL/glew.h>

#include <cstdio>
#include <vector>

namespace
{
// This is a linear search by name, and the first match wins. CreateNamed depends on it to keep
// names unique within each list.
template <class T>
T* FindNamed(const NUtilVector<T*>& list, NHashedString name)
{
    for (T* item : list)
        if (item->name == name)
            return item;
    return nullptr;
}

template <class T>
T* CreateNamed(NUtilVector<T*>& list, NHashedString name)
{
    if (T* existing = FindNamed(list, name))
        return existing;
    // The renderer owns what it makes here. DestroyNamed and DestroyAll delete these objects.
    T* made = new T(name);
    list.push(made);
    return made;
}

template <class T>
void DestroyNamed(NUtilVector<T*>& list, NHashedString name)
{
    if (T* gone = FindNamed(list, name)) {
        list.removeElement(gone);
        delete gone;
    }
}

template <class T>
void DestroyAll(NUtilVector<T*>& list)
{
    for (T* item : list)
        delete item;
    list.clear();
}

// Rounds half up for non-negative values: 0.5 × 801 = 400.5 gives 401. A negative value truncates
// toward zero, so -0.7 gives 0.
int Round(float value)
{
    return int(value + 0.5f);
}
}

// Creating a name that already exists returns the existing object, so repeated calls make only
// one.
NRenderStage* NRenderer::CreateRenderStage(NHashedString name) { return CreateNamed(renderStages, name); }
NRenderPass* NRenderer::CreateRenderPass(NHashedString name) { return CreateNamed(renderPasses, name); }
NRenderGroup* NRenderer::CreateRenderGroup(NHashedString name) { return CreateNamed(renderGroups, name); }
NRenderStage* NRenderer::GetRenderStage(NHashedString name) const { return FindNamed(renderStages, name); }
NRenderPass* NRenderer::GetRenderPass(NHashedString name) const { return FindNamed(renderPasses, name); }
NRenderGroup* NRenderer::GetRenderGroup(NHashedString name) const { return FindNamed(renderGroups, name); }
void NRenderer::DestroyRenderStage(NHashedString name) { DestroyNamed(renderStages, name); }
void NRenderer::DestroyRenderPass(NHashedString name) { DestroyNamed(renderPasses, name); }
void NRenderer::DestroyRenderGroup(NHashedString name) { DestroyNamed(renderGroups, name); }
void NRenderer::DestroyAllRenderStages() { DestroyAll(renderStages); }
void NRenderer::DestroyAllRenderPasses() { DestroyAll(renderPasses); }
void NRenderer::DestroyAllRenderGroups() { DestroyAll(renderGroups); }

// If either name is unknown, nothing happens. The same holds for the other add and remove helpers
// below.
void NRenderer::AddPassToRenderStage(NHashedString pass, NHashedString stage)
{
    NRenderPass* p = GetRenderPass(pass);
    NRenderStage* s = GetRenderStage(stage);
    if (p && s)
        s->AddPass(p);
}

void NRenderer::RemovePassFromRenderStage(NHashedString pass, NHashedString stage)
{
    NRenderPass* p = GetRenderPass(pass);
    NRenderStage* s = GetRenderStage(stage);
    if (p && s)
        s->RemovePass(p);
}

void NRenderer::AddGroupToRenderPass(NHashedString group, NHashedString pass)
{
    NRenderGroup* g = GetRenderGroup(group);
    NRenderPass* p = GetRenderPass(pass);
    if (g && p)
        p->AddGroup(g);
}

void NRenderer::RemoveGroupFromRenderPass(NHashedString group, NHashedString pass)
{
    NRenderGroup* g = GetRenderGroup(group);
    NRenderPass* p = GetRenderPass(pass);
    if (g && p)
        p->RemoveGroup(g);
}

void NRenderer::AddRenderableToRenderGroup(NRenderableInterface* renderable, NHashedString group)
{
    if (NRenderGroup* g = GetRenderGroup(group))
        g->AddRenderable(renderable);
}

void NRenderer::RemoveRenderableFromRenderGroup(NRenderableInterface* renderable, NHashedString group)
{
    if (NRenderGroup* g = GetRenderGroup(group))
        g->RemoveRenderable(renderable);
}

// Every group is visited, so callers need not know which groups hold the renderable.
void NRenderer::RemoveRenderableFromAll(NRenderableInterface* renderable)
{
    for (NRenderGroup* group : renderGroups)
        group->RemoveRenderable(renderable);
}

// ---- The frame ----------------------------------------------------------------------

void NRenderer::RenderAll(NHashedString stage)
{
    flushQueues = true;
    RenderAll_Inner(stage);
    // Cleared after the frame, so a dump request covers one frame only.
    dumpTargetsOnce = false;
}

void NRenderer::BindTargetOrBackBuffer(NRenderTarget* target)
{
    if (target)
        target->setAsActiveTarget(0);
    else
        restoreBackBuffer();
}

void NRenderer::ClearPass(const NRenderPass& pass)
{
    if (pass.clearColour && pass.clearDepth)
        clear(pass.colour, pass.depth);
    else if (pass.clearColour)
        clearColor(pass.colour);
    else if (pass.clearDepth)
        clearDepth(pass.depth);
}

// The viewport is stored as fractions of the target size, and its y is flipped into GL's
// lower-left origin. Worked example: h=600, y=0.25, height=0.5 gives height 300 and lower = 600 −
// 150 − 300 = 150.
void NRenderer::SetPassViewport(const NRenderViewport& v)
{
    const int w = targetWidth;
    const int h = targetHeight;
    const int x = Round(v.x * float(w));
    const int width = Round(v.width * float(w));
    const int height = Round(v.height * float(h));
    const int lower = h - Round(v.y * float(h)) - height;
    if (!glContext)
        return;
    glViewport(x, lower, width, height);
    glDepthRange(v.minDepth, v.maxDepth);
}

void NRenderer::RenderAll_Inner(NHashedString stageName)
{
    // An empty or unknown stage name walks every created pass in creation order.
    const NRenderStage* stage = stageName != gNullStr ? GetRenderStage(stageName) : nullptr;
    const NUtilVector<NRenderPass*>& passes = stage ? stage->passes : renderPasses;

    // frameTargets lists the targets bound per slot since the last clear. Emptying it, together
    // with a null rememberedDefault, makes the first pass compare against nothing bound.
    BindTargetOrBackBuffer(defaultRenderTarget);
    frameTargets.count = 0; // pointers: nothing to destroy, and no shrinking
    NRenderTarget* rememberedDefault = nullptr;
    NRenderViewport lastViewport;
    // Only a pass of this frame's list may skip those before it, and one
    // that starts from a kept picture only when that picture can be copied
    // in: else the frame is drawn whole.
    bool skipping = firstDrawnPass != nullptr && passes.find(const_cast<NRenderPass*>(firstDrawnPass)) >= 0 &&
                    (firstDrawnPass->startFromPicture == nullptr || CanStartFromPicture(passes, *firstDrawnPass));
    // The pass this frame starts from, when it skips those before it.
    const NRenderPass* const startPass = skipping ? firstDrawnPass : nullptr;
    // This is set only when the whole frame is copied from a kept picture and the walk ends early.
    reusedFrame = false;
    // Where the finished frame is kept, when this frame's inputs were the
    // last frame's too.
    const NRenderTarget* keepFrame = nullptr;
    bool probed = false;

    // A setter pass changes the default target. It binds that target at once only while no pass
    // targets are recorded. Otherwise the next pass sees the move through rememberedDefault.
    for (uint32_t i = 0; i < passes.count; ++i) {
        NRenderPass& pass = *passes[i];
        if (pass.targetSetter) {
            defaultRenderTarget = pass.setterTarget;
            if (frameTargets.count == 0)
                BindTargetOrBackBuffer(defaultRenderTarget);
            continue;
        }
        // Setter passes are handled above this line, so those before startPass still run. Once
        // startPass is reached, skipping stays false.
        skipping = skipping && &pass != startPass;
        if (!pass.enabled || skipping)
            continue;

        // The probe runs at most once, at the start pass, and only when that pass both keeps the
        // frame and starts from a picture. If ProbeFrom returns true and the kept frame copies to
        // the back buffer, the frame ends there. A failed copy forgets the record and drawing goes
        // on. If ProbeFrom returns false, the frame is kept at the end when the record is worth
        // keeping.
        if (!probed && &pass == startPass && pass.keepFrameIn != nullptr && pass.startFromPicture != nullptr) {
            probed = true;
            if (ProbeFrom(passes, i)) {
                if (CopyPicture(pass.keepFrameIn, nullptr)) {
                    pass.pictureCopied = true;
                    reusedFrame = true;
                    return;
                }
                frameRecord.Forget();
            } else if (frameRecord.WorthKeeping()) {
                keepFrame = pass.keepFrameIn;
            }
        }

        // Worked example: frameTargets [A,B] against pass targets [A] differ in count, so the pass
        // counts as changed. Equal lists still count as changed if the default moved since the
        // last clear.
        bool changed = pass.targets.count != frameTargets.count;
        for (uint32_t k = 0; !changed && k < pass.targets.count; ++k)
            changed = pass.targets[k] != frameTargets[k];
        if (!changed)
            changed = defaultRenderTarget != rememberedDefault;

        bool clearNow = false;
        if (changed) {
            const uint32_t span = pass.targets.count > frameTargets.count ? pass.targets.count : frameTargets.count;
            // Only slots whose target is new are bound, and null entries are skipped. A pass with
            // no targets binds the default, or the back buffer, in slot 0.
            for (uint32_t k = 0; k < span; ++k) {
                if (k < pass.targets.count) {
                    NRenderTarget* target = pass.targets[k];
                    if (target && (k >= frameTargets.count || target != frameTargets[k]))
                        target->setAsActiveTarget(int(k));
                }
                if (pass.targets.count == 0 && k == 0)
                    BindTargetOrBackBuffer(defaultRenderTarget);
            }
            // This dumps the targets of the previous clear before they are replaced.
            if (dumpTargetsOnce)
                DumpTargets(frameTargets);
            clearNow = true;
        } else {
            // The first pass drawn after skipped ones clears as the first of all.
            clearNow = i == 0 || pass.clearAlways || &pass == startPass;
        }
        // A change always clears, so frameTargets and rememberedDefault always describe what the
        // latest clear bound.
        if (clearNow) {
            ClearPass(pass);
            frameTargets.count = 0;
            for (NRenderTarget* target : pass.targets)
                frameTargets.push(target);
            rememberedDefault = defaultRenderTarget;
        }

        // The viewport is applied again after any target change, and otherwise only when it
        // differs from the last one applied.
        if (changed || pass.viewport != lastViewport) {
            SetPassViewport(pass.viewport);
            lastViewport = pass.viewport;
        }

        // heldGroups is clamped to the group count. Worked example with 5 groups and heldGroups 2:
        // a keeping pass draws 0–1, copies target 0 (or the default) out, then draws 2–4. A pass
        // that starts from a picture draws only 2–4 when the copy works, and 0–4 when it fails.
        uint32_t next = 0;
        if (pass.keepPictureIn != nullptr || pass.startFromPicture != nullptr) {
            const NRenderTarget* const drawn = pass.targets.count > 0 ? pass.targets[0] : defaultRenderTarget;
            const uint32_t held = pass.heldGroups < pass.groups.count ? pass.heldGroups : pass.groups.count;
            if (pass.keepPictureIn != nullptr) {
                DrawGroups(pass, 0, held);
                pass.pictureCopied = CopyPicture(drawn, pass.keepPictureIn);
                next = held;
            }
            if (pass.startFromPicture != nullptr) {
                pass.pictureCopied = CopyPicture(pass.startFromPicture, drawn);
                // Without the picture the pass draws what it holds too.
                if (pass.pictureCopied)
                    next = held;
            }
        }
        DrawGroups(pass, next, pass.groups.count);
    }
    // A frame that never probed drops the record. A probed frame that was not reused copies the
    // back buffer into keepFrame and stores deviceChanges with it. A failed copy drops the record
    // instead.
    if (!probed) {
        frameRecord.Forget();
    } else if (keepFrame != nullptr) {
        if (CopyPicture(nullptr, keepFrame))
            frameRecord.Kept(deviceChanges);
        else
            frameRecord.Forget();
    }
}

// The setter passes before first are replayed from the current default target, as the frame's walk
// would do. The result is whether first's picture can be copied into the target it draws to.
bool NRenderer::CanStartFromPicture(const NUtilVector<NRenderPass*>& passes, const NRenderPass& first) const
{
    // The target first draws into: its own, or the default the setter
    // passes before it leave, as the frame's walk finds them.
    const NRenderTarget* defaultTarget = defaultRenderTarget;
    for (const NRenderPass* pass : passes) {
        if (pass == &first)
            break;
        if (pass->targetSetter)
            defaultTarget = pass->setterTarget;
    }
    const NRenderTarget* const drawn = first.targets.count > 0 ? first.targets[0] : defaultTarget;
    return CanCopyPicture(first.startFromPicture, drawn);
}

// From start onward this records each setter pass's effect and each pass's enabled flag, clear
// colour, depth, viewport, clear flags and first group. It also records each group's enabled flag
// and whatever DrawGroup records through the buffer and draw methods.
bool NRenderer::ProbeFrom(const NUtilVector<NRenderPass*>& passes, uint32_t start)
{
    const NRenderPass& first = *passes[start];
    frameRecord.Begin();
    // A null target never counts as window sized.
    const auto windowSized = [this](const NRenderTarget* target) {
        return target != nullptr && target->width == backBufferWidth && target->height == backBufferHeight;
    };
    // Kept only drawn into the back buffer all the way, over a picture that
    // covers it, into a copy that holds it whole.
    if (defaultRenderTarget != nullptr || !windowSized(first.startFromPicture) || !windowSized(first.keepFrameIn))
        frameRecord.Refuse();

    // The walk selects programs and buffers as drawing does; what drawing
    // goes on to do finds the renderer as the probe found it.
    NGLObjectShader* const effect = currentEffect;
    NGLObjectTechnique* const technique = currentTechnique;
    NGLObjectTechniquePass* const techniquePass = currentPass;
    const uint32_t techniquePasses = passCount;
    // probing is set only around this walk. While it is set, the bind and draw methods record
    // instead of acting, and locks refuse.
    probing = &frameRecord;
    for (uint32_t i = start; i < passes.count; ++i) {
        const NRenderPass& pass = *passes[i];
        if (pass.targetSetter) {
            // A later setter with a target, or a pass with its own targets, a kept picture or a
            // later start picture, refuses the record.
            if (pass.setterTarget != nullptr)
                frameRecord.Refuse();
            continue;
        }
        frameRecord.NoteValue(ProbeTag::Pass);
        frameRecord.NoteValue(pass.enabled);
        if (!pass.enabled)
            continue;
        if (pass.targets.count > 0 || pass.keepPictureIn != nullptr || (i != start && pass.startFromPicture != nullptr))
            frameRecord.Refuse();
        const NColor8 colour = pass.colour;
        const NRenderViewport& v = pass.viewport;
        const float place[7] = {pass.depth, v.x, v.y, v.width, v.height, v.minDepth, v.maxDepth};
        const bool clears[3] = {pass.clearColour, pass.clearDepth, pass.clearAlways};
        frameRecord.NoteValue(colour.r);
        frameRecord.NoteValue(colour.g);
        frameRecord.NoteValue(colour.b);
        frameRecord.NoteValue(colour.a);
        frameRecord.NoteValue(place);
        frameRecord.NoteValue(clears);
        const uint32_t held = pass.heldGroups < pass.groups.count ? pass.heldGroups : pass.groups.count;
        // The start pass skips its held groups, as the real walk does after a successful picture
        // copy. Every later pass starts at group 0.
        const uint32_t from = i == start ? held : 0;
        frameRecord.NoteValue(from);
        for (uint32_t g = from; g < pass.groups.count; ++g) {
            NRenderGroup& group = *pass.groups[g];
            frameRecord.NoteValue(ProbeTag::Group);
            frameRecord.NoteValue(group.enabled);
            if (group.enabled)
                DrawGroup(group, pass.name);
        }
    }
    probing = nullptr;
    // The saved program state is restored, because DrawGroup's setShader, setTechnique and
    // beginPass calls changed it during the walk.
    currentEffect = effect;
    currentTechnique = technique;
    currentPass = techniquePass;
    passCount = techniquePasses;
    // Settle is given deviceChanges. Its result decides whether the kept frame is copied in, in
    // place of drawing.
    return frameRecord.Settle(deviceChanges);
}

void NRenderer::DrawGroups(const NRenderPass& pass, uint32_t first, uint32_t end)
{
    for (uint32_t g = first; g < end; ++g)
        if (pass.groups[g]->enabled)
            DrawGroup(*pass.groups[g], pass.name);
}

// Renderables are sorted for the pass and drawn in runs that share one technique. The shader and
// technique are set only when they change, and each technique pass replays the whole run.
void NRenderer::DrawGroup(NRenderGroup& group, NHashedString passName)
{
    group.SortRenderableList(passName);
    NShader* lastShader = nullptr;
    NTechnique* lastTechnique = nullptr;
    const void* lastHandle = nullptr;
    uint32_t k = 0;
    const uint32_t n = group.renderables.count;
    while (k < n) {
        NRenderableInterface* first = group.renderables[k];
        NMaterialInterface* material = first->GetMaterial();
        NTechnique* technique = material ? material->GetTechniqueForPass(passName) : nullptr;
        // A null material is logged the same way. techniquelessMaterials grows by one entry per
        // new material and is searched linearly.
        if (!technique || !technique->shader) {
            // Nothing can draw it: skip it, and say so once per material.
            if (techniquelessMaterials.find(material) < 0) {
                techniquelessMaterials.push(material);
                NLogger::GetInstance()->Write(
                    (NString("A renderable has no technique for the pass \"") + passName.getString() +
                     "\"; it is not drawn.")
                        .c_str());
            }
            ++k;
            continue;
        }
        if (technique->shader != lastShader) {
            setShader(technique->shader);
            lastShader = technique->shader;
            // A new shader forgets the last handle, so the technique is set and begun again even
            // if its handle is equal.
            lastHandle = nullptr;
        }
        if (technique->handle != lastHandle) {
            setTechnique(technique->handle);
            beginTechnique();
            lastHandle = technique->handle;
        }
        lastTechnique = technique;

        // The run: up to the last renderable whose material's template uses
        // the technique for this pass.
        uint32_t end = k + 1;
        for (uint32_t j = n; j > k + 1; --j) {
            NMaterialInterface* m = group.renderables[j - 1]->GetMaterial();
            NMaterialInterface* t = m ? m->GetTemplate() : nullptr;
            if (t && t->GetTechniqueForPass(passName) == lastTechnique) {
                end = j;
                break;
            }
        }

        NShader* shader = lastTechnique->shader;
        // passCount is read after beginTechnique. passHandle is currentPass after beginPass(p) and
        // is passed to every AssignParams call.
        for (uint32_t p = 0; p < passCount; ++p) {
            beginPass(p);
            void* passHandle = currentPass;
            // Material-template and renderable-template parameters are assigned only when the
            // template differs from the previous renderable's. Instance parameters are assigned
            // for every renderable. Invisible renderables and those without a template are
            // skipped.
            NMaterialInterface* lastMaterialTemplate = nullptr;
            NRenderable* lastRenderableTemplate = nullptr;
            for (uint32_t r = k; r < end; ++r) {
                NRenderableInterface* renderable = group.renderables[r];
                NRenderable* templ = renderable->GetTemplate();
                NRenderableInst* instance = renderable->GetInstance();
                if (!renderable->visible || (templ && !templ->visible) || (instance && !instance->visible) || !templ)
                    continue;
                NMaterialInterface* m = renderable->GetMaterial();
                NMaterialInterface* mTemplate = m ? m->GetTemplate() : nullptr;
                if (!mTemplate)
                    continue;
                NMaterialInterface* mInstance = m->GetInstance();
                bool assigned = false;
                if (mTemplate != lastMaterialTemplate) {
                    shader->AssignParams(ParamScope_Material, mTemplate, passName, assigned, passHandle);
                    lastMaterialTemplate = mTemplate;
                }
                shader->AssignParams(ParamScope_MaterialInstance, mInstance ? mInstance : mTemplate, passName,
                                     assigned, passHandle);
                if (templ != lastRenderableTemplate) {
                    shader->AssignParams(ParamScope_Renderable, templ, passName, assigned, passHandle);
                    lastRenderableTemplate = templ;
                }
                shader->AssignParams(ParamScope_RenderableInstance,
                                     instance ? static_cast<NRenderableInterface*>(instance) : templ, passName,
                                     assigned, passHandle);
                templ->RenderWith(this, instance);
            }
        }
        // endPass runs once per run, after the last beginPass.
        endPass();
        k = end;
    }
}

// Each non-null target is read back into an opaque black buffer and flipped so buffer row 0 lands
// at the image's bottom. It is saved as a numbered BMP, such as _0007. A failed image init skips
// the target without advancing dumpCounter.
void NRenderer::DumpTargets(const NUtilVector<NRenderTarget*>& targets)
{
    for (NRenderTarget* target : targets) {
        if (!target)
            continue;
        const int w = target->width;
        const int h = target->height;
        NImage image;
        if (!image.init(w, h, 3, -1))
            continue;
        std::vector<NColor8> pixels(size_t(w) * size_t(h), NColor8(0, 0, 0, 255));
        target->CopyToBuffer(pixels.data(), unsigned(pixels.size() * sizeof(NColor8)), gNullStr);
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, h - 1 - r, pixels[size_t(r) * size_t(w) + size_t(x)]);
        char file[64];
        snprintf(file, sizeof file, "RENDER_TARGET_OUTPUT_%04d.bmp", dumpCounter);
        image.saveBMP(file);
        ++dumpCounter;
        image.free();
    }
}
