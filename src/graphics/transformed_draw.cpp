#include "graphics/transformed_draw.h"

#include <algorithm>
#include <cstring>

#include "graphics/prepare.h"
#include "graphics/prepare_resample.h"

namespace velmora {

namespace {

// Rows are resampled in pieces of this many pixels, a buffer that stays in the first-level
// cache between sampling and composing.
constexpr std::int32_t kChunkPixels = 512;

// Rows ahead of the one being drawn whose source pixels are fetched into the cache, and the
// column step between two fetched positions. A rotated row walks across hundreds of source rows;
// without the hint every new cache line of them is a demand miss that stalls the loads.
constexpr std::int32_t kPrefetchRows = 4;
constexpr std::int32_t kPrefetchStep = 8;

// Whether composing an all-zero pixel leaves the target unchanged: the Argb32 routines skip
// pixels of alpha 0, and the transparent-colour mode skips the key, which a zero pixel matches
// only when the key is 0. Modes outside 0..4 are drawn as mode 0.
bool zeroPixelIsSkipped(std::int32_t preparedFormat, std::int32_t mode, std::uint32_t colorKey) {
  if (mode == kModeTransparentColor) return (colorKey & 0xFFFFFFu) == 0;
  return preparedFormat == Argb32;
}

void prefetchRow(const ResampleSource& source, const ResampleWalk& walk, std::int32_t y,
                 std::int32_t width) {
  const RowSpan inside = insideSpan(source, walk, y, width);
  const std::uint8_t* base = source.imageRows +
                             static_cast<std::size_t>(source.sourceTop) * source.imagePitch +
                             static_cast<std::size_t>(source.sourceLeft) * 4;
  // Inside the span every position lies in the source rectangle, so 64 bits hold it; the row's
  // start may not.
  __extension__ typedef __int128 Wide;
  auto u = static_cast<std::int64_t>(static_cast<Wide>(walk.rowU) + Wide{y} * walk.stepYU +
                                     Wide{inside.first} * walk.stepXU);
  auto v = static_cast<std::int64_t>(static_cast<Wide>(walk.rowV) + Wide{y} * walk.stepYV +
                                     Wide{inside.first} * walk.stepXV);
  for (std::int32_t x = inside.first; x <= inside.last; x += kPrefetchStep) {
    const std::uint8_t* pixel = base + static_cast<std::size_t>(v >> 16) * source.imagePitch +
                                static_cast<std::size_t>(u >> 16) * 4;
    __builtin_prefetch(pixel);
    __builtin_prefetch(pixel + source.imagePitch);
    u += kPrefetchStep * walk.stepXU;
    v += kPrefetchStep * walk.stepXV;
  }
}

CompositeRowFunction rowFunctionAt(SimdLevel level, std::int32_t targetFormat, std::int32_t mode,
                                   std::int32_t sourceFormat, bool opaque) {
  if (const CompositeRowFunction fast =
          fastCompositeRow(level, targetFormat, mode, sourceFormat, opaque))
    return fast;
  return referenceCompositeRow(targetFormat, mode, sourceFormat, opaque);
}

}  // namespace

bool drawTransformedImage(ISurface& target, const ISurface& image, const ISurface* mask,
                          const CRect& clip, const CMatrix2D& world, std::int32_t mode, float alpha,
                          std::uint32_t colorKey) {
  return drawTransformedImageAt(activeSimdLevel(), target, image, mask, clip, world, mode, alpha,
                                colorKey);
}

bool drawTransformedImageAt(SimdLevel level, ISurface& target, const ISurface& image,
                            const ISurface* mask, const CRect& clip, const CMatrix2D& world,
                            std::int32_t mode, float alpha, std::uint32_t colorKey) {
  if (image.getFormat() == Gray8) return false;
  const CImagePlacement place =
      placeImage(image, mask, clip, world, target.getWidth(), target.getHeight());
  if (place.visible && !place.transformed) return false;
  const std::int32_t opacity = effectiveOpacity(alpha);
  if (!place.visible || opacity < 1 || !target.hasStorage()) return true;

  const std::int32_t preparedFormat = place.useMask ? Argb32 : image.getFormat();
  const CompositeRowFunction row =
      rowFunctionAt(level, target.getFormat(), mode, preparedFormat, opacity == 255);
  if (!row) return true;
  const ResampleSource source = resampleSourceFor(image, mask, place);
  const ResampleWalk walk = resampleWalkFor(place);
  const InteriorRunFunction run = interiorRunFor(level, place.useMask);
  const bool skipZeros = zeroPixelIsSkipped(preparedFormat, mode, colorKey);
  const std::int32_t width = place.right - place.left;

  alignas(64) std::uint8_t buffer[kChunkPixels * 4];
  for (std::int32_t y = 0; y < place.bottom - place.top; ++y) {
    std::uint8_t* line = target.getLine(place.top + y) + static_cast<std::size_t>(place.left) * 4;
    if (y + kPrefetchRows < place.bottom - place.top)
      prefetchRow(source, walk, y + kPrefetchRows, width);
    const RowSpan span = rowSpan(source, walk, y, width);
    // The columns composed: the inside span, or the whole row when zero pixels draw.
    const std::int32_t begin = skipZeros ? span.first : 0;
    const std::int32_t end = skipZeros ? span.last + 1 : width;
    for (std::int32_t x = begin; x < end; x += kChunkPixels) {
      const std::int32_t count = std::min(kChunkPixels, end - x);
      const std::int32_t first = std::max(x, span.first);
      const std::int32_t last = std::min(x + count - 1, span.last);
      if (first > last) {
        std::memset(buffer, 0, static_cast<std::size_t>(count) * 4);
      } else {
        std::memset(buffer, 0, static_cast<std::size_t>(first - x) * 4);
        sampleSpan(source, place.useMask, walk, y, span, first, last, run,
                   buffer + static_cast<std::size_t>(first - x) * 4);
        std::memset(buffer + static_cast<std::size_t>(last + 1 - x) * 4, 0,
                    static_cast<std::size_t>(x + count - 1 - last) * 4);
      }
      row(line + static_cast<std::size_t>(x) * 4, buffer, count, opacity, colorKey);
    }
  }
  return true;
}

}  // namespace velmora
