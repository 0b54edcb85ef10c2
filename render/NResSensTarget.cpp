/*
 * Sizes a render target as fixed shares of the game resolution: it is made at the scaled current
 * size, and later changes only record the new size for the renderer to apply.
 */
#include "render/NResSensTarget.h"

#include "core/NCore.h"

NResSensTarget::NResSensTarget(NHashedString targetName, NTextureFormat targetFormat, bool mips, bool isCreated)
    : NResSensTarget(1.0f, 1.0f, targetName, targetFormat, mips, isCreated)
{
}

NResSensTarget::NResSensTarget(float xShare, float yShare, NHashedString targetName, NTextureFormat targetFormat,
                               bool mips, bool isCreated)
    : xFraction(xShare), yFraction(yShare)
{
    const NCore& app = NCore::Current();
    // Shares of 0.5 at 1920 x 1080 make a 960 x 540 target.
    ConstructExternally(targetName, ScaleX(app.GetGameWidth()), ScaleY(app.GetGameHeight()), targetFormat, mips,
                        isCreated);
}

NResSensTarget::~NResSensTarget()
{
    if (NCore::Instance != nullptr)
        NCore::Instance->UnregisterResolutionSensitive(this);
    free(false);
}

void NResSensTarget::ResolutionChanged(int newWidth, int newHeight)
{
    // Only the recorded size changes here; nothing is rebuilt.
    width = ScaleX(newWidth);
    height = ScaleY(newHeight);
}
