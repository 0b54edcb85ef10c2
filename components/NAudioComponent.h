#pragma once
// NAudioComponent: an entity's own named sounds. It loads them through the
// audio manager and releases them when the entity goes, plays them,
// remembers the looping ones by name, and places a sound in the stereo field
// by the entity's distance from a listener entity.
//
// Placement: with P the listener's position and the camera of the owner's
// camera component, the reference width is w = tan(field of view) x the
// camera's distance from P, and x = 2 x the owner's distance from P / w.
// Volume falls through 1, 0.65, 0.25, 0.1, 0.025, 0 and the pan scale grows
// through 0, 0.5, 1 at x = 0, 1, 2, ... (linear in between, the last entry
// from x = 5 on); the pan is the pan scale toward the side of the camera the
// owner lies on. Nothing is placed without a listener, without the spatial
// components, the camera, or a positive reference width.
//
// The listener is kept by handle, so one that is destroyed simply stops
// placing sounds. Loops are remembered as the audio manager's playing
// interfaces; one that the manager has since stopped and freed is found gone
// and forgotten, never touched. Main thread only.

#include "audio/NAudioInterface.h"
#include "content/NDefFile.h"
#include "core/NHandle.h"
#include "core/NHashedString.h"
#include "core/NUtilMap.h"
#include "core/NUtilVector.h"
#include "entity/NSerialComponent.h"

class NEntity;

class NAudioComponent : public NSerialComponent
{
    N_RTTI_CLASS(NAudioComponent, NSerialComponent)

public:
    // The stereo placement at x reference widths: volume and pan scale.
    struct Placement
    {
        float volume = 1.0f;
        float panScale = 0.0f;
    };
    // x below 0 or no number counts as 0.
    static Placement PlacementAt(float x);

    // The listener every audio component places its sounds against; the null
    // handle (the default) for none. An owner sets it.
    static NHandle SpatialContext;
    static void SetSpatialContext(NEntity* listener);

    NAudioComponent();
    // Releases every sound it loaded, once per load; leaves loops playing.
    ~NAudioComponent() override;

    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // Loads the sound (or counts one more reference to it) in the named
    // group; one that loaded is released again with the component.
    NAudioInterface* LoadSound(const char* file, NHashedString name, NHashedString group, bool stream);
    // Plays the loaded sound; a loop is remembered under its name (replacing
    // an earlier one), and spatialize places it. Null for an unknown name.
    NAudioInterface* PlaySound(NHashedString name, bool loop, bool spatialize);
    // Places the loop remembered under the name again. A name without one is
    // filed with none and nothing is placed.
    void SpatializeSound(NHashedString name);
    // Sets the sound's volume and pan from where the owner and the listener
    // are (see above); nothing for a null sound.
    void Spatialize_Internal(NAudioInterface* sound);

    const NUtilVector<NHashedString>& GetLoadedNames() const { return loadedNames; }
    // The loop filed under the name, or null; adds no entry.
    NAudioInterface* GetPlayingLoop(NHashedString name) const;

private:
    NUtilVector<NHashedString> loadedNames;
    NUtilMap<NAudioInterface*, NHashedString> playingLoops;
};
