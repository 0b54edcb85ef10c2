/*
 * Keeps a full-screen quad mesh sized to a share of the game resolution, rebuilding its buffers on
 * every resolution change; both constructors build at once from the application's current sizes.
 */
#include "render/NResSensQuad.h"

#include "core/NCore.h"
#include "render/NPrimGen.h"

NResSensQuad::NResSensQuad()
{
    BuildForGameSize();
}

NResSensQuad::NResSensQuad(float xShare, float yShare, bool keepUnrotated)
    : xFraction(xShare), yFraction(yShare), unrotated(keepUnrotated)
{
    BuildForGameSize();
}

NResSensQuad::~NResSensQuad()
{
    DeleteBuffers();
}

void NResSensQuad::BuildForGameSize()
{
    const NCore& app = NCore::Current();
    ResolutionChanged(app.GetGameWidth(), app.GetGameHeight());
}

void NResSensQuad::ResolutionChanged(int width, int height)
{
    // The old buffers go first, so each rebuild replaces them rather than adding a second set.
    DeleteBuffers();
    if (unrotated) {
        const NCore& app = NCore::Current();
        width = app.GetBackBufferWidth();
        height = app.GetBackBufferHeight();
    }
    // At 1920 x 1080 with shares 0.5 and 0.25 the quad is built 960 x 270.
    builtWidth = ScaleX(width);
    builtHeight = ScaleY(height);
    NPrimGen::CreateFullscreenQuad(this, builtWidth, builtHeight, false);
}
