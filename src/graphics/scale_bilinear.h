// The bilinear scaler of screenshots and rule images. It works in 16.16 fixed point with 65535
// as the unit step and interpolates every byte of a pixel on its own in 8-bit fixed point, so
// one routine serves Gray8 (one byte per pixel) and the 32-bit formats (four). Shrinking below
// half size goes through temporary surfaces halved until the last step shrinks by at most half,
// so every source pixel still contributes.
#pragma once

#include <cstdint>

#include "graphics/surface.h"

namespace velmora {

// Scales the source rectangle (sourceX, sourceY, sourceWidth x sourceHeight) of `source` into
// the destination rectangle (destinationX, destinationY, destinationWidth x destinationHeight)
// of `destination`. Both surfaces must have the same bytes per pixel. The source rectangle is
// cut to the source surface; destination pixels outside the destination surface are skipped.
// True on failure (empty rectangles, surfaces without storage, differing pixel sizes, or a
// temporary surface that cannot be made).
bool scaleBilinear(std::int32_t sourceX, std::int32_t sourceY, std::int32_t sourceWidth,
                   std::int32_t sourceHeight, std::int32_t destinationX, std::int32_t destinationY,
                   std::int32_t destinationWidth, std::int32_t destinationHeight,
                   const ISurface& source, ISurface& destination);

}  // namespace velmora
