#include "components/NAnimComponent.h"

#include "collision/NSpatialComponent.h"
#include "app/NConsoleOutput.h"
#include "components/NSpriteComponent.h"
#include "core/NText.h"
#include "entity/NEntity.h"
#include "render/NDDSHeader.h"

#include <cfloat>
#include <cmath>

// Definition format, one "Sequence" child per sequence:
//   "Sequence": "Name" (absent: the unnamed sequence), "Duration" (seconds),
//               "Loop" and "StartPlaying" ("True" in any case);
//   "Frame":    "X", "Y", "W", "H" the first frame in sheet pixels, "DX" and
//               "DY" frames along x and along y (below 1 count as 1); frame k
//               steps by k mod DX columns and k mod DY rows, max(DX, DY) frames;
//   "Mod":      "NX", "NY" a direction (normalised), "Dot" the threshold,
//               "OX", "OY" the offset in sheet pixels;
//   "Finished": a function node run when a pass ends, kept whole.

static_assert(NAnimComponent::MaxFrames == NDDSHeader::MaxSide, "a frame is at least one texel of the widest sheet");

namespace
{
// Past this many passes in one step the remainder is taken at once: a long
// step on a tiny duration must not loop for ever.
constexpr float MaxSubtractedPasses = 64.0f;

// 1 / |v| for a nonzero v; 0 for a zero (or subnormal) one.
float InverseLength(float x, float y)
{
    const float length = std::sqrt(x * x + y * y);
    const float inverse = 1.0f / length;
    return inverse > FLT_MAX ? 0.0f : inverse;
}

bool IsTrue(const NString& text) { return text ^ "True"; }

// Takes whole passes of duration off elapsed until it is below duration.
float WrapElapsed(float elapsed, float duration)
{
    if (elapsed / duration > MaxSubtractedPasses)
        elapsed = std::fmod(elapsed, duration);
    while (elapsed >= duration)
        elapsed -= duration;
    return elapsed;
}

bool IsHalfHeightMod(const AnimMod& mod)
{
    return mod.NX == -1.0f && mod.NY == 0.0f && mod.Dot == 0.0f && mod.OX == 0.0f && mod.OY == 0.5f;
}
} // namespace

NAnimComponent::NAnimComponent() = default;
NAnimComponent::~NAnimComponent() = default;

NHashedString NAnimComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Anim");
    return tag;
}

void NAnimComponent::CollateSerialData(NDefFileNode&) {}

const AnimSequence* NAnimComponent::GetSequence(NHashedString name) const
{
    const NUtilMap<AnimSequence, NHashedString>::Node* const found = sequences.find(name);
    return found != nullptr ? &found->value : nullptr;
}

void NAnimComponent::ApplyDefinitionData(const NDefFileNode& node)
{
    NDefinedComponent::ApplyDefinitionData(node);
    NVec2 sheet(0.0f, 0.0f);
    if (const NSpriteComponent* const sprite = Resolve<NSpriteComponent>(this))
        sheet = sprite->GetTextureDimensions();

    static const NHashedString SequenceTag("Sequence");
    bool startPlaying = false;
    for (NDefFileNodeIterator it = node.IterBegin(SequenceTag); it(); it.Advance())
        LoadSequence(it.Get(), sheet, startPlaying);
    if (startPlaying) {
        playing = true;
        elapsed = 0.0f;
    }
}

void NAnimComponent::LoadSequence(const NDefFileNode& node, const NVec2& sheet, bool& startPlaying)
{
    static const NHashedString NameKey("Name"), DurationKey("Duration"), LoopKey("Loop"),
        StartKey("StartPlaying"), FrameTag("Frame"), ModTag("Mod"), FinishedTag("Finished"), XKey("X"),
        YKey("Y"), WKey("W"), HKey("H"), DXKey("DX"), DYKey("DY"), NXKey("NX"), NYKey("NY"), DotKey("Dot"),
        OXKey("OX"), OYKey("OY");

    const NString& nameText = node.GetKeyValue(NameKey);
    const NHashedString name = nameText.IsEmpty() ? gNullStr : NHashedString(nameText.c_str());
    AnimSequence sequence;
    sequence.duration = node.GetKeyValue(DurationKey).GetFloat();
    sequence.loop = IsTrue(node.GetKeyValue(LoopKey));
    if (IsTrue(node.GetKeyValue(StartKey))) {
        current = name;
        startPlaying = true;
    }

    // A sheet of no size cannot turn pixels into texture units.
    const bool measurable = sheet.x > 0.0f && sheet.y > 0.0f;
    if (!node.bInvalid) {
        for (const NDefFileNode& child : node.Children) {
            if (child.NodeName == FrameTag && measurable) {
                const float x = float(child.GetKeyValue(XKey).GetInt());
                const float y = float(child.GetKeyValue(YKey).GetInt());
                const float w = float(child.GetKeyValue(WKey).GetInt());
                const float h = float(child.GetKeyValue(HKey).GetInt());
                int dx = child.GetKeyValue(DXKey).GetInt();
                int dy = child.GetKeyValue(DYKey).GetInt();
                dx = dx < 1 ? 1 : dx;
                dy = dy < 1 ? 1 : dy;
                const int count = dx > dy ? dx : dy;
                if (count > MaxFrames - int(sequence.frames.count)) {
                    NConsoleOutput::Report(Text("Animation sequence \"%s\": a \"Frame\" of %d frames would pass the "
                                                "%d a sequence holds; it is left out.",
                                                nameText.c_str(), count, MaxFrames));
                    continue;
                }
                for (int k = 0; k < count; ++k) {
                    AnimFrame frame;
                    frame.X = (x + w * float(k % dx)) / sheet.x;
                    frame.Y = (y + h * float(k % dy)) / sheet.y;
                    frame.W = w / sheet.x;
                    frame.H = h / sheet.y;
                    sequence.frames.push(frame);
                }
            } else if (child.NodeName == ModTag && measurable) {
                AnimMod mod;
                const float nx = child.GetKeyValue(NXKey).GetFloat();
                const float ny = child.GetKeyValue(NYKey).GetFloat();
                const float inverse = InverseLength(nx, ny);
                mod.NX = nx * inverse;
                mod.NY = ny * inverse;
                mod.Dot = child.GetKeyValue(DotKey).GetFloat();
                mod.OX = float(child.GetKeyValue(OXKey).GetInt()) / sheet.x;
                mod.OY = float(child.GetKeyValue(OYKey).GetInt()) / sheet.y;
                sequence.mods.push(mod);
            } else if (child.NodeName == FinishedTag) {
                sequence.finished.push(child);
            }
        }
    }
    sequences.insert(sequence, name);
}

void NAnimComponent::Play(NHashedString name)
{
    current = name;
    elapsed = 0.0f;
    playing = true;
}

void NAnimComponent::Loop()
{
    playing = true;
    const AnimSequence* const sequence = Current();
    if (sequence != nullptr && sequence->duration > 0.0f)
        elapsed = WrapElapsed(elapsed, sequence->duration);
}

void NAnimComponent::Advance(float dt)
{
    elapsed += dt;
    const AnimSequence* const sequence = Current();
    if (sequence == nullptr || !(sequence->duration > 0.0f) || elapsed < sequence->duration)
        return;
    elapsed = WrapElapsed(elapsed, sequence->duration);
    if (!sequence->loop)
        playing = false;

    // The callback and the functions may end this component (an effect that
    // deletes itself after one pass): nothing of it is read once it is gone.
    const NHandle self = GetHandle();
    if (const FinishedCallback callback = GetFinishedCallback())
        callback(owner);
    for (uint32_t i = 0;; ++i) {
        const NAnimComponent* const alive = static_cast<NAnimComponent*>(self.Get());
        if (alive == nullptr)
            return;
        const AnimSequence* const now = alive->Current();
        if (now == nullptr || i >= now->finished.count)
            return;
        RunFunction_Internal(now->finished[i], self, NHandle());
    }
}

int NAnimComponent::GetCurrSeqFrame() const
{
    const AnimSequence* const sequence = Current();
    if (sequence == nullptr || !(sequence->duration > 0.0f) || sequence->frames.count == 0)
        return 0;
    const int count = int(sequence->frames.count);
    const int index = int(elapsed * float(count) / sequence->duration) % count;
    // A negative elapsed (a caller's negative step) still shows a real frame.
    return index < 0 ? index + count : index;
}

int NAnimComponent::GetSeqFrames() const
{
    const AnimSequence* const sequence = Current();
    return sequence != nullptr ? int(sequence->frames.count) : 0;
}

float NAnimComponent::GetSeqDuration() const
{
    const AnimSequence* const sequence = Current();
    return sequence != nullptr ? sequence->duration : 0.0f;
}

const AnimFrame* NAnimComponent::CurrentFrame() const
{
    const AnimSequence* const sequence = Current();
    if (sequence == nullptr || sequence->frames.count == 0)
        return nullptr;
    return &sequence->frames[uint32_t(GetCurrSeqFrame())];
}

NVec2 NAnimComponent::GetSeqDims() const
{
    const AnimFrame* const frame = CurrentFrame();
    return frame != nullptr ? NVec2(frame->W, frame->H) : NVec2(1.0f, 1.0f);
}

NVec2 NAnimComponent::GetFacingNormal() const
{
    NVec2 facing(0.0f, 0.0f);
    if (owner != nullptr) {
        if (const NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>()) {
            const float x = spatial->current.velocity.x;
            const float y = spatial->current.velocity.y;
            const float inverse = InverseLength(x, y);
            facing = NVec2(x * inverse, y * inverse);
        }
    }
    if (const FacingCallback callback = GetFacingCallback())
        callback(owner, facing);
    return facing;
}

NVec2 NAnimComponent::GetSeqCoords() const
{
    const AnimFrame* const frame = CurrentFrame();
    if (frame == nullptr)
        return NVec2(0.0f, 0.0f);
    NVec2 coords(frame->X, frame->Y);
    const AnimSequence* const sequence = Current();
    if (sequence->mods.count == 0)
        return coords;
    const NVec2 facing = GetFacingNormal();
    for (const AnimMod& mod : sequence->mods) {
        if (facing.x * mod.NX + facing.y * mod.NY >= mod.Dot) {
            coords.x += mod.OX;
            coords.y += mod.OY;
        }
    }
    return coords;
}

NMat4 NAnimComponent::GetTextureMatrix() const
{
    if (CurrentFrame() == nullptr)
        return NMat4();
    const NVec2 dims = GetSeqDims();
    const NVec2 coords = GetSeqCoords();
    return CreateScaleMatrix(NVec3(dims.x, dims.y, 1.0f)) * CreateTranslationMatrix(NVec3(coords.x, coords.y, 0.0f));
}

void NAnimComponent::AddMod(NHashedString name, const AnimMod& mod)
{
    if (NUtilMap<AnimSequence, NHashedString>::Node* const found = sequences.find(name))
        found->value.mods.push(mod);
}

void NAnimComponent::Tick_CalcUpdate(float delta, unsigned char groups)
{
    if ((groups & TickGroup_Render) != 0 && playing)
        Advance(delta);
}

void NAnimComponent::Tick_CommitUpdate(float, unsigned char) {}

void NAnimComponent::HACK_GrisumFixup(int count, float duration, bool halfHeight, bool once)
{
    // The frame index divides by the frame count: there is always one frame,
    // and never more than a sheet can show.
    if (count < 1 || count > MaxFrames)
        count = 1;
    AnimSequence& sequence = sequences[gNullStr];
    sequence.duration = duration;
    sequence.loop = !once;
    sequence.frames.setSize(uint32_t(count));
    for (int i = 0; i < count; ++i) {
        AnimFrame& frame = sequence.frames[uint32_t(i)];
        frame.X = float(i) / float(count);
        frame.Y = 0.0f;
        frame.W = 1.0f / float(count);
        frame.H = halfHeight ? 0.5f : 1.0f;
    }
    // The half-height offset is replaced, never stacked: two would move the
    // frame a whole sheet down, off the texture.
    for (uint32_t i = sequence.mods.count; i-- > 0;) {
        if (IsHalfHeightMod(sequence.mods[i]))
            sequence.mods.erase(i, 1);
    }
    if (halfHeight) {
        AnimMod mod;
        mod.NX = -1.0f;
        mod.NY = 0.0f;
        mod.Dot = 0.0f;
        mod.OX = 0.0f;
        mod.OY = 0.5f;
        sequence.mods.push(mod);
    }
    if (!once) {
        current = gNullStr;
        elapsed = 0.0f;
        playing = true;
    }
}
