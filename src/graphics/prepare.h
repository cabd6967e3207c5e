// Preparation of a transformed image for the software path: the image, cut to its clip
// rectangle, resampled through the layer's world matrix into a new surface that can be blitted
// with the compositing routines at whole pixels. A pure translation without clip or mask needs
// no copy; the image itself is blitted at its rounded position.
#pragma once

#include <cstdint>

#include "graphics/composite.h"
#include "graphics/matrix.h"
#include "graphics/rect.h"
#include "graphics/surface.h"

namespace velmora {

struct CPreparedImage {
  // The surface to blit (the image itself, or a new memory surface), null when nothing is
  // visible. left and top are where its top-left pixel lands on the render target.
  SurfacePtr surface;
  std::int32_t left = 0;
  std::int32_t top = 0;
};

// The source rectangle an image layer shows: the clip intersected with the image when both
// clip sides are positive, else the whole image. An empty result means nothing is shown.
CRect sourceRectangle(const ISurface& image, const CRect& clip);

// Whether `mask` applies to `image`: a Gray8 mask with storage, as large as an image that is not
// Gray8 itself. Any other mask is ignored.
bool maskApplies(const ISurface& image, const ISurface* mask);

// The bounds of the four corner pixel centres of a width x height picture under `world`: where
// its pixels land on the target. The edges are floats and may be infinite for a degenerate
// matrix; isFinite() is false when any corner is not a finite point.
struct CCornerBounds {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool allCornersFinite = true;
  bool isFinite() const;
};
CCornerBounds transformedPixelCentres(const CMatrix2D& world, float width, float height);

// How an image layer lands on a targetWidth x targetHeight target, decided in one place for the
// software preparation and the OpenGL renderer so that both put every pixel in the same spot.
struct CImagePlacement {
  bool visible = false;  // false: nothing of the image shows
  CRect source;          // the part of the image shown (sourceRectangle)
  bool useMask = false;  // maskApplies
  // A pure translation without clip or mask draws the image itself at its rounded position
  // (left, top), not cut to the target. Anything else is resampled: left, top, right, bottom
  // (exclusive) are then the covered rectangle cut to the target, and walk holds the 16.16
  // source position of (left, top) and its steps per target pixel: u0, v0, stepXU, stepXV,
  // stepYU, stepYV.
  bool transformed = false;
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  std::int64_t walk[6] = {};
};
CImagePlacement placeImage(const ISurface& image, const ISurface* mask, const CRect& clip,
                           const CMatrix2D& world, std::int32_t targetWidth,
                           std::int32_t targetHeight);

// Prepares `image` for drawing with `world` onto a target of targetWidth x targetHeight.
// `mask` may be null; otherwise it must be Gray8 and as large as the image, and the result
// becomes Argb32 with the mask multiplied into its alpha. A Gray8 image is resampled one byte per
// pixel into a Gray8 surface.
CPreparedImage prepareImage(const SurfacePtr& image, const ISurface* mask, const CRect& clip,
                            const CMatrix2D& world, std::int32_t targetWidth,
                            std::int32_t targetHeight);
// The same with the resampling loop of a given instruction level; kNone is the plain loop that
// the vectorised ones must match byte for byte (tests compare them).
CPreparedImage prepareImageAt(SimdLevel level, const SurfacePtr& image, const ISurface* mask,
                              const CRect& clip, const CMatrix2D& world, std::int32_t targetWidth,
                              std::int32_t targetHeight);

// Draws a prepared image onto the target with a blend mode, the layer's computed alpha (rounded
// to the effective opacity) and the transparent-colour key: the software drawing of an image
// layer after prepareImage.
void drawPreparedImage(ISurface& target, const CPreparedImage& prepared, std::int32_t mode,
                       float alpha, std::uint32_t colorKey);

}  // namespace velmora
