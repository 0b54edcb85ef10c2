#pragma once
// NAnimComponent: animates a sprite sheet. It holds named sequences of frames
// (rectangles on the sheet in texture units), advances the current one on
// every drawn frame while playing, and answers the texture matrix that maps
// the unit quad onto the current frame (the sprite's "uvMat").
//
// Each drawn frame, while playing: elapsed grows by the frame's time; when it
// reaches the sequence's duration, whole passes are taken off (several in one
// call when the step is long), a non-looping sequence stops, and then the
// finished callback and the sequence's "Finished" functions run, once per call.
// Facing offsets ("Mod") add to the frame's corner when the facing normal
// (the entity's direction of motion, or what the facing callback says) lies
// within the mod's threshold of its direction.
//
// A sequence without frames, or without a duration, shows frame 0; one
// without frames shows it with the identity texture matrix.

#include "core/NHashedString.h"
#include "core/NMat4.h"
#include "core/NTickable.h"
#include "core/NUtilMap.h"
#include "core/NUtilVector.h"
#include "core/NVecMath.h"
#include "entity/NSerialComponent.h"

class NEntity;

// One frame's rectangle in texture units: top-left corner and size.
struct AnimFrame
{
    float X = 0.0f;
    float Y = 0.0f;
    float W = 0.0f;
    float H = 0.0f;
};

// A facing offset, applied when facing · (NX, NY) >= Dot.
struct AnimMod
{
    float NX = 0.0f;
    float NY = 0.0f;
    float Dot = 0.0f;
    float OX = 0.0f;
    float OY = 0.0f;
};

struct AnimSequence
{
    NUtilVector<AnimFrame> frames;
    NUtilVector<AnimMod> mods;
    float duration = 0.0f; // seconds per pass over all frames
    bool loop = false;
    // Copies of the definition's "Finished" nodes, run when a pass ends.
    NUtilVector<NDefFileNode> finished;
};

class NAnimComponent : public NSerialComponent, public NTickableGameFixed
{
    N_RTTI_CLASS(NAnimComponent, NSerialComponent)

public:
    // The most frames a sequence holds: a row of more frames than the widest
    // sheet the renderer loads has texels would have frames narrower than one
    // texel, which cannot be drawn.
    static constexpr int MaxFrames = 16384;

    using FinishedCallback = void (*)(NEntity* owner);
    using FacingCallback = void (*)(NEntity* owner, NVec2& facing);

    NAnimComponent();
    ~NAnimComponent() override;

    // Event children; then every "Sequence" child in order (see the header
    // of the source for the format). Pixel sizes are turned into texture
    // units with the size of the sprite component's texture; without a
    // sprite texture no frames and no mods are made. A "Frame" that would
    // take its sequence past MaxFrames is left out, with one line to the log
    // and the console.
    void ApplyDefinitionData(const NDefFileNode& node) override;
    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // Starts the named sequence from its beginning (a name with no sequence
    // is accepted and shows nothing animated).
    void Play(NHashedString name);
    void Reset() { elapsed = 0.0f; }
    // Plays on, with elapsed wrapped into the current pass.
    void Loop();
    void Advance(float dt);

    int GetCurrSeqFrame() const;
    int GetSeqFrames() const;
    float GetSeqDuration() const;
    NVec2 GetSeqDims() const;
    NVec2 GetFacingNormal() const;
    NVec2 GetSeqCoords() const;
    // Scale (W, H, 1) then translation (X, Y, 0) of the current frame.
    NMat4 GetTextureMatrix() const;

    void AddMod(NHashedString name, const AnimMod& mod);

    virtual void SetFinishedCallback(FinishedCallback callback) { finishedCallback = callback; }
    virtual FinishedCallback GetFinishedCallback() const { return finishedCallback; }
    virtual void SetFacingCallback(FacingCallback callback) { facingCallback = callback; }
    virtual FacingCallback GetFacingCallback() const { return facingCallback; }

    // Drawn frames advance a playing sequence; game steps do nothing.
    void Tick_CalcUpdate(float delta, unsigned char groups) override;
    void Tick_CommitUpdate(float delta, unsigned char groups) override;

    // Builds the unnamed sequence of count equal frames along one row of the
    // sheet; a count below 1 or above MaxFrames gives the one frame of the
    // whole sheet (callers bound what they read from content and say so). With halfHeight the frames are half the sheet
    // high and the bottom half shows while the entity does not move right;
    // that offset is set once, however often this is called. Unless once,
    // the sequence starts playing (looping); with once it waits for Play.
    void HACK_GrisumFixup(int count, float duration, bool halfHeight, bool once);

    const AnimSequence* GetSequence(NHashedString name) const;

    bool playing = false;
    NHashedString current;
    float elapsed = 0.0f;
    NUtilMap<AnimSequence, NHashedString> sequences;

private:
    const AnimSequence* Current() const { return GetSequence(current); }
    // The frame to show, or null when the current sequence has no frame.
    const AnimFrame* CurrentFrame() const;
    void LoadSequence(const NDefFileNode& node, const NVec2& sheet, bool& startPlaying);

    FinishedCallback finishedCallback = nullptr;
    FacingCallback facingCallback = nullptr;
};
