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
    const NCore* const core = NCore::GetInstance();
    const int gameWidth = core != nullptr ? core->GetGameWidth() : 0;
    const int gameHeight = core != nullptr ? core->GetGameHeight() : 0;
    ConstructExternally(targetName, ScaleX(gameWidth), ScaleY(gameHeight), targetFormat, mips, isCreated);
}

NResSensTarget::~NResSensTarget()
{
    if (NCore::Instance != nullptr)
        NCore::Instance->UnregisterResolutionSensitive(this);
    free(false);
}

void NResSensTarget::ResolutionChanged(int newWidth, int newHeight)
{
    width = ScaleX(newWidth);
    height = ScaleY(newHeight);
}
