/*
 * Implements the audio component. LoadSound records each name that loaded so the destructor can
 * release every reference it took, and PlaySound files loops in playingLoops. PlaySound and
 * SpatializeSound both go through Spatialize_Internal, which reads the static listener handle,
 * both spatial components and the owner's camera to compute x, then sets volume and pan from
 * PlacementAt. Before a remembered loop is used, StillPlays compares its pointer with what the
 * manager reports, so a freed interface is never called.
 */
#include "components/NAudioComponent.h"

#include <cmath>

#include "audio/NAudioMgr.h"
#include "audio/NSound.h"
#include "audio/NSoundInst.h"
#include "collision/NSpatialComponent.h"
#include "components/NCameraComponent.h"
#include "entity/NEntity.h"
#include "render/NCamera.h"

namespace
{
// The tables hold values at x = 0 through TableLast, and PlacementAt interpolates between
// neighbours, so each array needs TableLast + 1 entries.
constexpr int TableLast = 5;
constexpr float PanScales[TableLast + 1] = {0.0f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f};
constexpr float Volumes[TableLast + 1] = {1.0f, 0.65f, 0.25f, 0.1f, 0.025f, 0.0f};

// Whether sound is still what the manager plays under the name: the sound
// itself (a stream) or one of its live instances. Interfaces the manager has
// freed since are never dereferenced, only compared.
bool StillPlays(NHashedString name, const NAudioInterface* sound)
{
    const NAudioMgr* const manager = NAudioMgr::Instance;
    const NAudioInterface* const loaded = manager != nullptr ? manager->GetSound(name) : nullptr;
    if (sound == nullptr || loaded == nullptr)
        return false;
    if (loaded == sound)
        return true;
    // Only an in-memory sound has instances; any other loaded type that is not sound itself means
    // sound is no longer playing.
    const NSound* const memory = dynamic_cast<const NSound*>(loaded);
    if (memory == nullptr)
        return false;
    for (const NSoundInst* instance : memory->GetInstances())
    {
        if (instance == sound)
            return true;
    }
    return false;
}
} // namespace

NHandle NAudioComponent::SpatialContext;

void NAudioComponent::SetSpatialContext(NEntity* listener)
{
    SpatialContext = listener != nullptr ? listener->GetHandle() : NHandle();
}

NAudioComponent::Placement NAudioComponent::PlacementAt(float x)
{
    // Negative values and NaN both fail x > 0, so NaN lands at 0, giving volume 1 and pan scale 0.
    if (!(x > 0.0f))
        x = 0.0f;
    Placement placed;
    // From x = 5 on, the last entries hold (volume 0, pan scale 1); this also keeps j inside the
    // tables below.
    if (x >= static_cast<float>(TableLast))
    {
        placed.volume = Volumes[TableLast];
        placed.panScale = PanScales[TableLast];
        return placed;
    }
    // Example: x = 1.5 gives i = 1 and f = 0.5, so volume is 0.65 + 0.5 x (0.25 - 0.65) = 0.45 and
    // pan scale is 0.5 + 0.5 x 0.5 = 0.75.
    const int i = static_cast<int>(x);
    const int j = i + 1;
    const float f = x - static_cast<float>(i);
    placed.volume = Volumes[i] + f * (Volumes[j] - Volumes[i]);
    placed.panScale = PanScales[i] + f * (PanScales[j] - PanScales[i]);
    return placed;
}

NAudioComponent::NAudioComponent() = default;

NAudioComponent::~NAudioComponent()
{
    // Without a manager every sound is gone already.
    if (NAudioMgr* const manager = NAudioMgr::Instance)
    {
        // A name appears once per successful load, so each reference taken is released exactly
        // once.
        for (const NHashedString& name : loadedNames)
            manager->UnloadSound(name);
    }
    loadedNames.free();
    playingLoops.clear();
}

NHashedString NAudioComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Audio");
    return tag;
}

void NAudioComponent::CollateSerialData(NDefFileNode&) {}

NAudioInterface* NAudioComponent::LoadSound(const char* file, NHashedString name, NHashedString group, bool stream)
{
    NAudioInterface* const sound = NAudioMgr::GetInstance()->LoadSound(file, name, group, stream);
    // A load that failed took no reference; releasing one for it later would
    // take away someone else's.
    if (sound != nullptr)
        loadedNames.push(name);
    return sound;
}

NAudioInterface* NAudioComponent::PlaySound(NHashedString name, bool loop, bool spatialize)
{
    NAudioInterface* const sound = NAudioMgr::GetInstance()->PlaySound(name, loop);
    if (sound != nullptr && loop)
        playingLoops.insert(sound, name);
    if (spatialize)
        Spatialize_Internal(sound);
    return sound;
}

void NAudioComponent::SpatializeSound(NHashedString name)
{
    // The subscript adds an entry for an unknown name; the reset below leaves that entry null.
    NAudioInterface*& loop = playingLoops[name];
    if (!StillPlays(name, loop))
    {
        loop = nullptr;
        return;
    }
    Spatialize_Internal(loop);
}

NAudioInterface* NAudioComponent::GetPlayingLoop(NHashedString name) const
{
    const auto* const node = playingLoops.find(name);
    return node != nullptr ? node->value : nullptr;
}

void NAudioComponent::Spatialize_Internal(NAudioInterface* sound)
{
    NRTTIBase* const listener = SpatialContext.Get();
    if (sound == nullptr || listener == nullptr)
        return;
    const NSpatialComponent* const heard = Resolve<NSpatialComponent>(listener);
    // Both the listener and the owner need a spatial component, and the camera comes from the
    // owner's camera component.
    const NSpatialComponent* const self = Resolve<NSpatialComponent>(this);
    const NCameraComponent* const cameraComponent = Resolve<NCameraComponent>(this);
    NCamera* const camera = cameraComponent != nullptr ? cameraComponent->camera : nullptr;
    if (heard == nullptr || self == nullptr || camera == nullptr)
        return;
    // The side axis is rebuilt first when the camera changed since.
    camera->update();
    const NVec3 p = heard->current.position;
    const float width = std::tan(camera->getLensSize()) * (camera->getPos() - p).length();
    // A zero, negative or missing width gives no place on the scale.
    if (!(width > 0.0f))
        return;
    const NVec3 d = self->current.position - p;
    const float distance = d.length();
    const NVec3 n = Normalize(d);
    const float x = 2.0f * distance / width;
    if (std::isnan(x))
        return;
    const Placement placed = PlacementAt(x);
    sound->SetVolume(placed.volume);
    // An owner on the camera's left makes n·left positive, so the pan goes negative, up to the pan
    // scale. Example: distance 3 against width 6 gives x = 1, volume 0.65 and pan scale 0.5.
    sound->SetPan(-n.dot(camera->getLeft()) * placed.panScale);
}
