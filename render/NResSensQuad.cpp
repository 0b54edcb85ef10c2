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
    const NCore* const core = NCore::GetInstance();
    ResolutionChanged(core != nullptr ? core->GetGameWidth() : 0, core != nullptr ? core->GetGameHeight() : 0);
}

void NResSensQuad::ResolutionChanged(int width, int height)
{
    DeleteBuffers();
    if (unrotated) {
        const NCore* const core = NCore::GetInstance();
        width = core != nullptr ? core->GetBackBufferWidth() : 0;
        height = core != nullptr ? core->GetBackBufferHeight() : 0;
    }
    builtWidth = ScaleX(width);
    builtHeight = ScaleY(height);
    NPrimGen::CreateFullscreenQuad(this, builtWidth, builtHeight, false);
}
