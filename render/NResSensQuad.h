#pragma once
// A full-screen quad that is rebuilt whenever the game resolution changes,
// for a share of the screen. With the unrotated flag it is sized after the
// drawable itself (the back buffer), which a screen rotation never swaps.
// It owns its buffers.

#include "render/NMesh.h"
#include "render/NResolutionSensitive.h"

class NResSensQuad : public NMesh, public NResolutionSensitive
{
public:
    // The whole game resolution.
    NResSensQuad();
    NResSensQuad(float xFraction, float yFraction, bool unrotated);
    ~NResSensQuad() override;
    NResSensQuad(const NResSensQuad&) = delete;
    NResSensQuad& operator=(const NResSensQuad&) = delete;

    // Rebuilds the buffers for width x height (or the back buffer's size
    // when unrotated), each side times its share, truncated.
    void ResolutionChanged(int width, int height) override;
    void DestroyBuffers() { DeleteBuffers(); }

    int ScaleX(int value) const { return Scale(value, xFraction); }
    int ScaleY(int value) const { return Scale(value, yFraction); }

    // The size in pixels the buffers were last built for.
    int GetBuiltWidth() const { return builtWidth; }
    int GetBuiltHeight() const { return builtHeight; }

    float xFraction = 1.0f;
    float yFraction = 1.0f;
    bool unrotated = false;

private:
    // Builds for the application's current game resolution.
    void BuildForGameSize();

    int builtWidth = 0;
    int builtHeight = 0;
};
