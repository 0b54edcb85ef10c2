#include "render/NResSensCamera.h"

void NResSensCamera::ResolutionChanged(int width, int height)
{
    // A window minimised to nothing must not turn the projection into NaN.
    if (height != 0)
        setAspectRatio(static_cast<float>(width) / static_cast<float>(height));
}
