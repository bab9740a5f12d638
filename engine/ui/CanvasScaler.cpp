/*
 * Blends the two screen ratios as logarithms: ratios 2 and 1 at match 0.5 give 2^0.5, about 1.41.
 * Non-positive sizes yield 1.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

namespace engine {

float CanvasScaler::scaleFactor(int screenWidth, int screenHeight) const
{
    if (_referenceResolution.x <= 0 || _referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0)
        return 1.0f;
    float lw = std::log2(screenWidth / _referenceResolution.x);
    float lh = std::log2(screenHeight / _referenceResolution.y);
    return std::exp2(lw + (lh - lw) * _matchWidthOrHeight);
}

} // namespace engine
