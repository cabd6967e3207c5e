// Drawing a transformed image straight onto the target, row by row: each row of the covered
// rectangle is resampled in pieces into a small buffer and composed at once. The bytes are those of
// prepareImage followed by drawPreparedImage, without a surface for the whole picture, so a
// layer that changes every frame allocates, clears and faults in no memory. Where a zero pixel
// leaves the target as it is (an Argb32 picture in any mode but the transparent colour, or that
// mode with the key 0), only the part of each row that falls inside the image is sampled and
// composed: the transparent corners of a rotated picture cost nothing.
#pragma once

#include <cstdint>

#include "graphics/composite.h"
#include "graphics/matrix.h"
#include "graphics/rect.h"
#include "graphics/row_workers.h"
#include "graphics/surface.h"

namespace velmora {

// Draws `image` (with `mask`, `clip` and `world` as for prepareImage) onto `target` with a
// blend mode, the layer's computed alpha and the transparent-colour key. Returns false, having
// drawn nothing, where the prepared picture would not be a resampled copy (a pure translation
// without clip or mask) or the image is Gray8: the caller draws those through prepareImage.
// With `workers`, the rows of a large picture are shared between them and the caller.
bool drawTransformedImage(ISurface& target, const ISurface& image, const ISurface* mask,
                          const CRect& clip, const CMatrix2D& world, std::int32_t mode, float alpha,
                          std::uint32_t colorKey, CRowWorkers* workers = nullptr);
// The same with the resampling and compositing routines of a given instruction level (kNone:
// the plain ones), for the tests that compare it with prepare-then-blit.
bool drawTransformedImageAt(SimdLevel level, ISurface& target, const ISurface& image,
                            const ISurface* mask, const CRect& clip, const CMatrix2D& world,
                            std::int32_t mode, float alpha, std::uint32_t colorKey,
                            CRowWorkers* workers = nullptr);

}  // namespace velmora
