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

// Pictures of fewer pixels are drawn by the calling thread alone: waking the workers costs more
// than they would save.
constexpr std::int64_t kPixelsWorthSharing = 32 * 1024;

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

// Everything the rows of one call share.
struct RowJob {
  ISurface* target;
  const CImagePlacement* place;
  ResampleSource source;
  ResampleWalk walk;
  InteriorRunFunction run;
  CompositeRowFunction row;
  bool skipZeros;
  std::int32_t opacity;
  std::uint32_t colorKey;
};

void drawRows(const RowJob& job, std::int32_t top, std::int32_t bottom) {
  const CImagePlacement& place = *job.place;
  const std::int32_t width = place.right - place.left;
  alignas(64) std::uint8_t buffer[kChunkPixels * 4];
  for (std::int32_t y = top; y < bottom; ++y) {
    std::uint8_t* line =
        job.target->getLine(place.top + y) + static_cast<std::size_t>(place.left) * 4;
    if (y + kPrefetchRows < bottom) prefetchRow(job.source, job.walk, y + kPrefetchRows, width);
    const RowSpan span = rowSpan(job.source, job.walk, y, width);
    // The columns composed: the inside span, or the whole row when zero pixels draw.
    const std::int32_t begin = job.skipZeros ? span.first : 0;
    const std::int32_t end = job.skipZeros ? span.last + 1 : width;
    for (std::int32_t x = begin; x < end; x += kChunkPixels) {
      const std::int32_t count = std::min(kChunkPixels, end - x);
      const std::int32_t first = std::max(x, span.first);
      const std::int32_t last = std::min(x + count - 1, span.last);
      if (first > last) {
        std::memset(buffer, 0, static_cast<std::size_t>(count) * 4);
      } else {
        std::memset(buffer, 0, static_cast<std::size_t>(first - x) * 4);
        sampleSpan(job.source, place.useMask, job.walk, y, span, first, last, job.run,
                   buffer + static_cast<std::size_t>(first - x) * 4);
        std::memset(buffer + static_cast<std::size_t>(last + 1 - x) * 4, 0,
                    static_cast<std::size_t>(x + count - 1 - last) * 4);
      }
      job.row(line + static_cast<std::size_t>(x) * 4, buffer, count, job.opacity, job.colorKey);
    }
  }
}

// Part `part` of `parts` draws its share of the rows, in one block.
void drawPart(void* context, int part, int parts) {
  const RowJob& job = *static_cast<const RowJob*>(context);
  const std::int64_t height = job.place->bottom - job.place->top;
  drawRows(job, static_cast<std::int32_t>(height * part / parts),
           static_cast<std::int32_t>(height * (part + 1) / parts));
}

}  // namespace

bool drawTransformedImage(ISurface& target, const ISurface& image, const ISurface* mask,
                          const CRect& clip, const CMatrix2D& world, std::int32_t mode, float alpha,
                          std::uint32_t colorKey, CRowWorkers* workers) {
  return drawTransformedImageAt(activeSimdLevel(), target, image, mask, clip, world, mode, alpha,
                                colorKey, workers);
}

bool drawTransformedImageAt(SimdLevel level, ISurface& target, const ISurface& image,
                            const ISurface* mask, const CRect& clip, const CMatrix2D& world,
                            std::int32_t mode, float alpha, std::uint32_t colorKey,
                            CRowWorkers* workers) {
  if (image.getFormat() == Gray8) return false;
  const CImagePlacement place =
      placeImage(image, mask, clip, world, target.getWidth(), target.getHeight());
  if (place.visible && !place.transformed) return false;
  const std::int32_t opacity = effectiveOpacity(alpha);
  if (!place.visible || opacity < 1 || !target.hasStorage()) return true;

  const std::int32_t preparedFormat = place.useMask ? Argb32 : image.getFormat();
  RowJob job;
  job.row = rowFunctionAt(level, target.getFormat(), mode, preparedFormat, opacity == 255);
  if (!job.row) return true;
  job.target = &target;
  job.place = &place;
  job.source = resampleSourceFor(image, mask, place);
  job.walk = resampleWalkFor(place);
  job.run = interiorRunFor(level, place.useMask);
  job.skipZeros = zeroPixelIsSkipped(preparedFormat, mode, colorKey);
  job.opacity = opacity;
  job.colorKey = colorKey;
  const std::int64_t pixels =
      static_cast<std::int64_t>(place.right - place.left) * (place.bottom - place.top);
  if (workers && workers->parts() > 1 && pixels >= kPixelsWorthSharing)
    workers->run(drawPart, &job);
  else
    drawRows(job, 0, place.bottom - place.top);
  return true;
}

}  // namespace velmora
