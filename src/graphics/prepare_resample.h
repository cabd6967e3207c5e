// The resampling loop of prepareImage, shared between the plain walk (prepare.cpp), the
// vectorised runs (prepare_sse2.cpp, prepare_avx2.cpp, prepare_avx512.cpp) and the row-by-row
// drawing of transformed images (transformed_draw.cpp). Not part of the graphics interface.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/composite.h"
#include "graphics/prepare.h"

namespace velmora {

// Where the shown part of the image lies in memory. Rows are found from the first row and the
// pitch rather than through the surface's virtual getLine on every pixel; this holds for memory
// surfaces and locked device surfaces alike.
struct ResampleSource {
  const std::uint8_t* imageRows;
  std::size_t imagePitch;
  const std::uint8_t* maskRows;  // null without a mask
  std::size_t maskPitch;
  std::int64_t sourceLeft, sourceTop;  // the shown part of the image, in image pixels
  std::int64_t sourceWidth, sourceHeight;
  bool imageHasAlpha;  // Argb32; an Rgb32 image counts as opaque under a mask
};

// Writes `count` 4-byte output pixels of a run whose every position (u, v), 16.16 relative to the
// source rectangle's top-left and stepping by (stepU, stepV), has all four neighbours inside the
// source rectangle: no pixel of the run is outside it or on its last row or column. Positions are
// passed modulo 2^32; every one of the run is below 2^30, so wrapping sums stay exact. With a mask
// the mask is mixed into the alpha as the plain walk does. Returns how many pixels it wrote from
// the start of the run, a multiple of its vector width or the whole run; the caller writes the
// rest.
using InteriorRunFunction = std::int32_t (*)(const ResampleSource& source, std::uint32_t u,
                                             std::uint32_t v, std::uint32_t stepU,
                                             std::uint32_t stepV, std::int32_t count,
                                             std::uint8_t* out);

// The vectorised interior run of a 4-byte image with or without a mask, or null where an
// instruction level has none.
InteriorRunFunction sse2InteriorRun(bool mask);
InteriorRunFunction avx2InteriorRun(bool mask);
InteriorRunFunction avx512InteriorRun(bool mask);
// The best of them for an instruction level, null for kNone.
InteriorRunFunction interiorRunFor(SimdLevel level, bool mask);

// The source position (16.16, relative to the source rectangle) of the top-left output pixel
// and its steps along output rows and columns.
struct ResampleWalk {
  std::int64_t rowU, rowV;
  std::int64_t stepXU, stepXV, stepYU, stepYV;
};

// The source and the walk of a transformed placement (placeImage).
ResampleSource resampleSourceFor(const ISurface& image, const ISurface* mask,
                                 const CImagePlacement& place);
ResampleWalk resampleWalkFor(const CImagePlacement& place);

// The columns [first, last] of output row y (of 0..width-1) whose positions fall inside the
// source rectangle; every other column of the row is a zero pixel. Of those, [interiorFirst,
// interiorLast] have all four neighbours inside: the interior that vectorised runs may sample.
// A range is empty when its first column is beyond its last.
struct RowSpan {
  std::int32_t first = 0, last = -1;
  std::int32_t interiorFirst = 0, interiorLast = -1;
};
// Only first and last; the interior is left empty.
RowSpan insideSpan(const ResampleSource& source, const ResampleWalk& walk, std::int32_t y,
                   std::int32_t width);
// Both ranges.
RowSpan rowSpan(const ResampleSource& source, const ResampleWalk& walk, std::int32_t y,
                std::int32_t width);

// Writes the 4-byte output pixels [first, last] of row y, a part of its inside span `span`
// (rowSpan), to `out` (column `first` at out[0]) exactly as the plain walk does: the interior
// through `run` where it is not null, the rest with the plain sampler.
void sampleSpan(const ResampleSource& source, bool mask, const ResampleWalk& walk, std::int32_t y,
                const RowSpan& span, std::int32_t first, std::int32_t last, InteriorRunFunction run,
                std::uint8_t* out);

// The four bilinear weights of the fractions fx, fy (0..255). Each product with a neighbour is
// shifted right by 8 on its own; the "+ 1" keeps a weight of 256 for an exact hit.
inline int topLeftWeight(int fx, int fy) {
  return (((255 - fx) * (256 - fy)) >> 8) + 1;
}
inline int topRightWeight(int fx, int fy) {
  return ((fx * (256 - fy)) >> 8) + 1;
}
inline int bottomLeftWeight(int fx, int fy) {
  return (((255 - fx) * (fy + 1)) >> 8) + 1;
}
inline int bottomRightWeight(int fx, int fy) {
  return ((fx * (fy + 1)) >> 8) + 1;
}

}  // namespace velmora
