/*
 * Turns an image layer into something the compositing routines can blit at whole pixels.
 * placeImage settles everything geometric: the shown source rectangle, whether the mask applies,
 * the covered target rectangle, and, for anything but a bare translation, a 16.16 walk taken from
 * the inverse world matrix. prepareImageAt then resamples that walk into a new surface. It uses
 * either the plain per-pixel Sampler or, for 4-byte images with a vector run function, a per-row
 * split found exactly in 128-bit arithmetic. In that split, pixels outside the source are zeroed,
 * the interior goes to the run and the last source row and column go to the Sampler.
 * drawPreparedImage blits the result.
 */
#include "graphics/prepare.h"

#include "graphics/composite.h"
#include "graphics/prepare_resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmora {

namespace {

// Positions on the source are 16.16 fixed point; the 8-bit fractions weight the neighbours.
constexpr int kFixedShift = 16;

// Out-of-range values (a nearly singular matrix) are clamped so that the conversion stays
// defined; such positions fall outside the source and give transparent pixels.
std::int64_t toFixed(double value) {
  // For example, 1.5 becomes floor(98304) = 0x18000, integer part 1 and fraction one half; -0.25
  // becomes -16384.
  constexpr double kLimit = 4611686018427387904.0;  // 2^62
  const double fixed = std::floor(value * 65536.0);
  // The negated comparisons also send a NaN here, so it becomes -2^62.
  if (!(fixed > -kLimit)) return static_cast<std::int64_t>(-kLimit);
  if (!(fixed < kLimit)) return static_cast<std::int64_t>(kLimit);
  return static_cast<std::int64_t>(fixed);
}

inline int mix(int fx, int fy, int topLeft, int topRight, int bottomLeft, int bottomRight) {
  // Each weighted neighbour is shifted down on its own before the sum, and the sum is capped at
  // 255 so it fits the output byte.
  const int value = ((topLeft * topLeftWeight(fx, fy)) >> 8) +
                    ((topRight * topRightWeight(fx, fy)) >> 8) +
                    ((bottomLeft * bottomLeftWeight(fx, fy)) >> 8) +
                    ((bottomRight * bottomRightWeight(fx, fy)) >> 8);
  return value > 255 ? 255 : value;
}

// The plain sampling of one output pixel: the reference that the vectorised runs match.
struct Sampler : ResampleSource {
  const std::uint8_t* imageLine(int y) const {
    return imageRows + static_cast<std::size_t>(y) * imagePitch;
  }
  const std::uint8_t* maskLine(int y) const {
    return maskRows + static_cast<std::size_t>(y) * maskPitch;
  }

  // Writes one prepared pixel for the position (u, v) in 16.16 relative to the source
  // rectangle's top-left corner. ImageBytes is 1 (Gray8) or 4; with a mask the output pixel
  // is always 4 bytes. Specialised so that the per-byte loops unroll.
  template <int ImageBytes, bool HasMask>
  void sample(std::int64_t u, std::int64_t v, std::uint8_t* out) const {
    constexpr int kOutBytes = HasMask ? 4 : ImageBytes;
    const std::int64_t ix = u >> kFixedShift;
    const std::int64_t iy = v >> kFixedShift;
    // The arithmetic shift floors, so u = -1 gives ix = -1, not 0, and the pixel is zeroed like
    // any position past the rectangle.
    if (ix < 0 || iy < 0 || ix >= sourceWidth || iy >= sourceHeight) {
      std::memset(out, 0, kOutBytes);
      return;
    }
    const int x = static_cast<int>(sourceLeft + ix);
    const int y = static_cast<int>(sourceTop + iy);
    const std::uint8_t* row = imageLine(y) + static_cast<std::size_t>(x) * ImageBytes;
    // The source's last column or row has no right or lower neighbour inside the rectangle, so its
    // pixels are copied unblended instead of reading row y + 1 or column x + 1.
    const bool edge = ix == sourceWidth - 1 || iy == sourceHeight - 1;
    int alpha = 255;
    int maskValue = 0;
    if (edge) {
      std::memcpy(out, row, ImageBytes);
      if (imageHasAlpha) alpha = row[3];
      if (HasMask) maskValue = maskLine(y)[x];
    } else {
      // The top 8 bits of each 16-bit fraction; u = 0x18000 gives fx = 128, halfway between
      // columns 1 and 2.
      const int fx = static_cast<int>((u >> 8) & 0xFF);
      const int fy = static_cast<int>((v >> 8) & 0xFF);
      const std::uint8_t* below = imageLine(y + 1) + static_cast<std::size_t>(x) * ImageBytes;
      for (int byte = 0; byte < ImageBytes; ++byte) {
        out[byte] = static_cast<std::uint8_t>(
            mix(fx, fy, row[byte], row[byte + ImageBytes], below[byte], below[byte + ImageBytes]));
      }
      // With Argb32 the blended byte 3 is the picture's alpha; other images keep 255.
      if (imageHasAlpha) alpha = out[3];
      if (HasMask) {
        const std::uint8_t* maskRow = maskLine(y) + x;
        const std::uint8_t* maskBelow = maskLine(y + 1) + x;
        maskValue = mix(fx, fy, maskRow[0], maskRow[1], maskBelow[0], maskBelow[1]);
      }
    }
    // Example: alpha 200 and mask 127 give 200 * 128 >> 8 = 100; mask 255 keeps 255 at full alpha,
    // mask 0 gives 0.
    if (HasMask) out[3] = static_cast<std::uint8_t>((alpha * (maskValue + 1)) >> 8);
  }
};

// The plain walk over the output rows, stepping the source position by the inverse matrix's
// columns.
template <int ImageBytes, bool HasMask>
void resample(const Sampler& sampler, CSurface& out, ResampleWalk walk) {
  constexpr int kOutBytes = HasMask ? 4 : ImageBytes;
  const std::int32_t width = out.getWidth();
  const std::int32_t height = out.getHeight();
  // Each row starts one stepY further than the last and each pixel one stepX further along its
  // row.
  for (std::int32_t y = 0; y < height; ++y, walk.rowU += walk.stepYU, walk.rowV += walk.stepYV) {
    std::uint8_t* line = out.getLine(y);
    std::int64_t u = walk.rowU, v = walk.rowV;
    for (std::int32_t x = 0; x < width; ++x, u += walk.stepXU, v += walk.stepXV)
      sampler.sample<ImageBytes, HasMask>(u, v, line + static_cast<std::size_t>(x) * kOutBytes);
  }
}

// Positions along a row are exact in 128 bits, so the interior run of a row can be found by
// division instead of by testing every pixel, and a far-away position cannot overflow.
__extension__ typedef __int128 Wide;

// Both operands nearly always fit in 64 bits, where division is several times cheaper; every row
// divides a few times.
bool fits64(Wide value) {
  return value >= INT64_MIN && value <= INT64_MAX;
}
// Built-in division truncates toward zero; exact records whether the remainder is zero so the
// callers can round. b must not be zero.
Wide truncatedQuotient(Wide a, Wide b, bool& exact) {
  if (fits64(a) && fits64(b)) {
    const auto a64 = static_cast<std::int64_t>(a), b64 = static_cast<std::int64_t>(b);
    exact = a64 % b64 == 0;
    return a64 / b64;
  }
  exact = a % b == 0;
  return a / b;
}
// Example: -7 / 2 truncates to -3 and is inexact with a < 0, so the result is -4 = floor(-3.5).
Wide floorDivide(Wide a, Wide b) {  // b > 0
  bool exact;
  const Wide quotient = truncatedQuotient(a, b, exact);
  return (!exact && a < 0) ? quotient - 1 : quotient;
}
// Example: 7 / 2 truncates to 3 and becomes 4; -7 / 2 stays -3 = ceil(-3.5).
Wide ceilDivide(Wide a, Wide b) {  // b > 0
  bool exact;
  const Wide quotient = truncatedQuotient(a, b, exact);
  return (!exact && a > 0) ? quotient + 1 : quotient;
}

// The columns x in [first, last] of 0..width-1 where low <= start + x * step <= high.
struct Span {
  Wide first, last;
};
// Solves low <= start + x * step <= high for x, dividing by -step when step is negative so the
// divisor stays positive. Example: start -0x8000, step 0x10000, low 0, high 0x4FFFF gives x from 1
// to 5, then cut to width - 1.
Span spanWithin(Wide start, Wide step, Wide low, Wide high, std::int32_t width) {
  Span span{0, static_cast<Wide>(width) - 1};
  if (step == 0) {
    // With a zero step every column has the same position, so either all columns qualify or none
    // do (last = -1 makes the span empty).
    if (start < low || start > high) span.last = -1;
    return span;
  }
  const Wide first = step > 0 ? ceilDivide(low - start, step) : ceilDivide(start - high, -step);
  const Wide last = step > 0 ? floorDivide(high - start, step) : floorDivide(start - low, -step);
  if (first > span.first) span.first = first;
  if (last < span.last) span.last = last;
  return span;
}

Span intersect(const Span& a, const Span& b) {
  // The result may have first > last, which callers read as empty.
  return {a.first > b.first ? a.first : b.first, a.last < b.last ? a.last : b.last};
}

// A position for the plain sampler: one beyond the 64-bit range lies outside the source as
// surely as the saturated value does.
std::int64_t saturate(Wide value) {
  if (value > INT64_MAX) return INT64_MAX;
  if (value < INT64_MIN) return INT64_MIN;
  return static_cast<std::int64_t>(value);
}

std::uint32_t wrapped(Wide value) {
  // Keeps the low 32 bits in two's complement, so -1 becomes 0xFFFFFFFF; the run functions take
  // positions and steps in this form.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(value));
}

// The walk with vectorised interior runs: per row, the pixels outside the inside span are zero
// and the span is sampled by sampleSpan.
void resampleWithRuns(const ResampleSource& source, bool mask, CSurface& out,
                      const ResampleWalk& walk, InteriorRunFunction run) {
  const std::int32_t width = out.getWidth();
  const std::int32_t height = out.getHeight();
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* line = out.getLine(y);
    // This path always writes 4 bytes per pixel; a row whose walk never enters the source is
    // cleared whole.
    const RowSpan inside = rowSpan(source, walk, y, width);
    if (inside.first > inside.last) {
      std::memset(line, 0, static_cast<std::size_t>(width) * 4);
      continue;
    }
    // Example: width 10 with inside 3..6 clears pixels 0..2 and 7..9, 12 bytes on each side.
    std::memset(line, 0, static_cast<std::size_t>(inside.first) * 4);
    std::memset(line + static_cast<std::size_t>(inside.last + 1) * 4, 0,
                static_cast<std::size_t>(width - 1 - inside.last) * 4);
    sampleSpan(source, mask, walk, y, inside, inside.first, inside.last, run,
               line + static_cast<std::size_t>(inside.first) * 4);
  }
}

// Where the walk of row y starts, exactly.
Wide rowStartU(const ResampleWalk& walk, std::int32_t y) {
  // Computed exactly per row instead of accumulated. Example: rowU 0, stepYU 0x10000, y 3 gives
  // 0x30000.
  return static_cast<Wide>(walk.rowU) + static_cast<Wide>(y) * walk.stepYU;
}
Wide rowStartV(const ResampleWalk& walk, std::int32_t y) {
  return static_cast<Wide>(walk.rowV) + static_cast<Wide>(y) * walk.stepYV;
}

template <bool HasMask>
void sampleSpanOf(const Sampler& sampler, const ResampleWalk& walk, std::int32_t y,
                  const RowSpan& span, std::int32_t first, std::int32_t last,
                  InteriorRunFunction run, std::uint8_t* out) {
  const Wide rowU = rowStartU(walk, y);
  const Wide rowV = rowStartV(walk, y);
  // [skipStart, skipEnd) is what the run wrote; the plain sampler does the rest, the pixels
  // on the source's last row or column.
  std::int32_t skipStart = last + 1, skipEnd = last + 1;
  // The run only gets the part of [first, last] whose pixels all blend four neighbours.
  const std::int32_t interiorFirst = std::max(first, span.interiorFirst);
  const std::int32_t interiorLast = std::min(last, span.interiorLast);
  if (run && interiorFirst <= interiorLast) {
    skipStart = interiorFirst;
    // The run returns how many pixels it wrote, possibly fewer than asked; the loop below samples
    // the rest of the span.
    skipEnd =
        skipStart + run(sampler, wrapped(rowU + Wide{interiorFirst} * walk.stepXU),
                        wrapped(rowV + Wide{interiorFirst} * walk.stepXV), wrapped(walk.stepXU),
                        wrapped(walk.stepXV), interiorLast - interiorFirst + 1,
                        out + static_cast<std::size_t>(skipStart - first) * 4);
  }
  for (std::int32_t x = first; x <= last; ++x) {
    // The loop jumps over the run's pixels. Example: first 0, last 9 and a run writing 2..7 leave
    // 0, 1, 8 and 9 to the Sampler.
    if (x == skipStart) x = skipEnd;
    if (x > last) break;
    sampler.sample<4, HasMask>(saturate(rowU + static_cast<Wide>(x) * walk.stepXU),
                               saturate(rowV + static_cast<Wide>(x) * walk.stepXV),
                               out + static_cast<std::size_t>(x - first) * 4);
  }
}

}  // namespace

RowSpan insideSpan(const ResampleSource& source, const ResampleWalk& walk, std::int32_t y,
                   std::int32_t width) {
  // The largest 16.16 position whose integer part is still sourceWidth - 1, matching sample's
  // range test; a width of 4 gives 0x3FFFF.
  const Wide insideU = (static_cast<Wide>(source.sourceWidth) << kFixedShift) - 1;
  const Wide insideV = (static_cast<Wide>(source.sourceHeight) << kFixedShift) - 1;
  const Span inside = intersect(spanWithin(rowStartU(walk, y), walk.stepXU, 0, insideU, width),
                                spanWithin(rowStartV(walk, y), walk.stepXV, 0, insideV, width));
  RowSpan span;
  if (inside.first <= inside.last) {
    span.first = static_cast<std::int32_t>(inside.first);
    span.last = static_cast<std::int32_t>(inside.last);
  }
  return span;
}

RowSpan rowSpan(const ResampleSource& source, const ResampleWalk& walk, std::int32_t y,
                std::int32_t width) {
  RowSpan span = insideSpan(source, walk, y, width);
  if (span.first > span.last) return span;
  // One less column and row: positions whose right and lower neighbours exist, where sample
  // blends. A source 1 pixel wide gives -1 and so no interior.
  const Wide interiorU = (static_cast<Wide>(source.sourceWidth - 1) << kFixedShift) - 1;
  const Wide interiorV = (static_cast<Wide>(source.sourceHeight - 1) << kFixedShift) - 1;
  const Span interior = intersect(spanWithin(rowStartU(walk, y), walk.stepXU, 0, interiorU, width),
                                  spanWithin(rowStartV(walk, y), walk.stepXV, 0, interiorV, width));
  if (interior.first <= interior.last) {
    span.interiorFirst = static_cast<std::int32_t>(interior.first);
    span.interiorLast = static_cast<std::int32_t>(interior.last);
  }
  return span;
}

void sampleSpan(const ResampleSource& source, bool mask, const ResampleWalk& walk, std::int32_t y,
                const RowSpan& span, std::int32_t first, std::int32_t last, InteriorRunFunction run,
                std::uint8_t* out) {
  Sampler sampler;
  // Sampler adds only methods to ResampleSource, so copying the base gives it all its data.
  static_cast<ResampleSource&>(sampler) = source;
  if (mask)
    sampleSpanOf<true>(sampler, walk, y, span, first, last, run, out);
  else
    sampleSpanOf<false>(sampler, walk, y, span, first, last, run, out);
}

InteriorRunFunction interiorRunFor(SimdLevel level, bool mask) {
  switch (level) {
    case SimdLevel::kAvx512:
      return avx512InteriorRun(mask);
    case SimdLevel::kAvx2:
      return avx2InteriorRun(mask);
    case SimdLevel::kSse2:
      return sse2InteriorRun(mask);
    // A null function makes prepareImageAt use the plain loop.
    default:
      return nullptr;
  }
}

ResampleSource resampleSourceFor(const ISurface& image, const ISurface* mask,
                                 const CImagePlacement& place) {
  ResampleSource source{};
  // Rows are reached from row 0 by the pitch. The mask is indexed with the image's coordinates,
  // which maskApplies keeps valid by requiring equal size.
  source.imageRows = image.getLine(0);
  source.imagePitch = static_cast<std::size_t>(image.getPitch());
  source.maskRows = place.useMask ? mask->getLine(0) : nullptr;
  source.maskPitch = place.useMask ? static_cast<std::size_t>(mask->getPitch()) : 0;
  source.sourceLeft = place.source.getLeft();
  source.sourceTop = place.source.getTop();
  source.sourceWidth = place.source.getWidth();
  source.sourceHeight = place.source.getHeight();
  // Only Argb32 carries alpha; for other 4-byte images a mask alone sets the output alpha.
  source.imageHasAlpha = image.getFormat() == Argb32;
  return source;
}

ResampleWalk resampleWalkFor(const CImagePlacement& place) {
  return ResampleWalk{place.walk[0], place.walk[1], place.walk[2],
                      place.walk[3], place.walk[4], place.walk[5]};
}

CRect sourceRectangle(const ISurface& image, const CRect& clip) {
  const CRect whole(0, 0, image.getWidth(), image.getHeight());
  // Example: a clip 0 wide selects the whole image, not nothing.
  if (clip.getWidth() > 0 && clip.getHeight() > 0) return clip.intersect(whole);
  return whole;
}

bool maskApplies(const ISurface& image, const ISurface* mask) {
  return mask && image.getFormat() != Gray8 && mask->getFormat() == Gray8 && mask->hasStorage() &&
         mask->getWidth() == image.getWidth() && mask->getHeight() == image.getHeight();
}

bool CCornerBounds::isFinite() const {
  return allCornersFinite && std::isfinite(minX) && std::isfinite(minY) && std::isfinite(maxX) &&
         std::isfinite(maxY);
}

CCornerBounds transformedPixelCentres(const CMatrix2D& world, float width, float height) {
  // Pixel centres, not pixel edges: width 4 gives x at 0.5 and 3.5.
  const float cornersX[4] = {0.5f, width - 0.5f, 0.5f, width - 0.5f};
  const float cornersY[4] = {0.5f, 0.5f, height - 0.5f, height - 0.5f};
  CCornerBounds bounds;
  for (int i = 0; i < 4; ++i) {
    float x, y;
    world.transformPoint(cornersX[i], cornersY[i], x, y);
    // The bounds are still collected, but isFinite then reports the whole result as unusable.
    if (!std::isfinite(x) || !std::isfinite(y)) bounds.allCornersFinite = false;
    // The first corner seeds all four edges.
    if (i == 0 || x < bounds.minX) bounds.minX = x;
    if (i == 0 || y < bounds.minY) bounds.minY = y;
    if (i == 0 || x > bounds.maxX) bounds.maxX = x;
    if (i == 0 || y > bounds.maxY) bounds.maxY = y;
  }
  return bounds;
}

CPreparedImage prepareImage(const SurfacePtr& image, const ISurface* mask, const CRect& clip,
                            const CMatrix2D& world, std::int32_t targetWidth,
                            std::int32_t targetHeight) {
  return prepareImageAt(activeSimdLevel(), image, mask, clip, world, targetWidth, targetHeight);
}

CImagePlacement placeImage(const ISurface& image, const ISurface* mask, const CRect& clip,
                           const CMatrix2D& world, std::int32_t targetWidth,
                           std::int32_t targetHeight) {
  CImagePlacement place;
  if (!image.hasStorage() || !isSupportedFormat(image.getFormat())) return place;
  place.source = sourceRectangle(image, clip);
  if (place.source.isEmpty()) return place;
  const bool hasClip = clip.getWidth() > 0 && clip.getHeight() > 0;
  place.useMask = maskApplies(image, mask);

  // The on-screen rectangle: the bounds of the four transformed corner pixel centres.
  const CCornerBounds bounds =
      transformedPixelCentres(world, static_cast<float>(place.source.getWidth()),
                              static_cast<float>(place.source.getHeight()));
  // A matrix with infinite or undefined elements shows nothing.
  if (!bounds.isFinite()) return place;
  // With a bare translation by 2.5 the first centre lands on 3.0, so left is 3; a translation of
  // 2.4 lands on 2.9 and gives 2.
  const double left = std::floor(static_cast<double>(bounds.minX));
  const double top = std::floor(static_cast<double>(bounds.minY));
  if (!world.hasLinearPart() && !hasClip && !place.useMask) {
    // Offsets beyond half the int32 range leave the image invisible instead of being cast.
    if (std::fabs(left) > INT32_MAX / 2 || std::fabs(top) > INT32_MAX / 2) return place;
    place.left = static_cast<std::int32_t>(left);
    place.top = static_cast<std::int32_t>(top);
    place.visible = true;
    return place;
  }

  // Only the part that lands on the render target is resampled.
  const double clippedLeft = std::max(left, 0.0);
  const double clippedTop = std::max(top, 0.0);
  const double clippedRight =
      std::min(std::floor(static_cast<double>(bounds.maxX)), static_cast<double>(targetWidth) - 1);
  const double clippedBottom =
      std::min(std::floor(static_cast<double>(bounds.maxY)), static_cast<double>(targetHeight) - 1);
  if (clippedRight < clippedLeft || clippedBottom < clippedTop) return place;
  // The inverse maps target pixels back to source positions, the direction the walk steps.
  CMatrix2D inverse = world;
  inverse.invert();
  float startX, startY;
  inverse.transformPoint(static_cast<float>(clippedLeft), static_cast<float>(clippedTop), startX,
                         startY);
  // Stored as u0, v0, stepXU, stepXV, stepYU, stepYV, so inverse.a and inverse.c are the source
  // change per target column, and b and d per target row.
  const std::int64_t walk[6] = {toFixed(startX),    toFixed(startY),    toFixed(inverse.a),
                                toFixed(inverse.c), toFixed(inverse.b), toFixed(inverse.d)};
  std::copy(walk, walk + 6, place.walk);
  place.transformed = true;
  place.left = static_cast<std::int32_t>(clippedLeft);
  place.top = static_cast<std::int32_t>(clippedTop);
  // right and bottom are stored exclusive, one past the last covered pixel.
  place.right = static_cast<std::int32_t>(clippedRight) + 1;
  place.bottom = static_cast<std::int32_t>(clippedBottom) + 1;
  place.visible = true;
  return place;
}

CPreparedImage prepareImageAt(SimdLevel level, const SurfacePtr& image, const ISurface* mask,
                              const CRect& clip, const CMatrix2D& world, std::int32_t targetWidth,
                              std::int32_t targetHeight) {
  CPreparedImage prepared;
  if (!image) return prepared;
  const CImagePlacement place = placeImage(*image, mask, clip, world, targetWidth, targetHeight);
  if (!place.visible) return prepared;
  prepared.left = place.left;
  prepared.top = place.top;
  // A bare translation shares the caller's surface; no pixels are copied.
  if (!place.transformed) {
    prepared.surface = image;
    return prepared;
  }

  auto out = std::make_shared<CSurface>();
  // A mask forces Argb32 because the mask ends up in the alpha byte.
  const std::int32_t outFormat = place.useMask ? Argb32 : image->getFormat();
  // A non-zero result from create leaves prepared without a surface, so nothing is drawn.
  if (out->create(place.right - place.left, place.bottom - place.top, outFormat, 0))
    return prepared;

  Sampler sampler;
  static_cast<ResampleSource&>(sampler) = resampleSourceFor(*image, mask, place);
  const ResampleWalk walk = resampleWalkFor(place);
  // Gray8 never takes the run path, which writes 4 bytes per pixel.
  const InteriorRunFunction run =
      image->getFormat() == Gray8 ? nullptr : interiorRunFor(level, place.useMask);
  if (image->getFormat() == Gray8)
    resample<1, false>(sampler, *out, walk);
  else if (run)
    resampleWithRuns(sampler, place.useMask, *out, walk, run);
  else if (place.useMask)
    resample<4, true>(sampler, *out, walk);
  else
    resample<4, false>(sampler, *out, walk);
  prepared.surface = std::move(out);
  return prepared;
}

void drawPreparedImage(ISurface& target, const CPreparedImage& prepared, std::int32_t mode,
                       float alpha, std::uint32_t colorKey) {
  // Nothing visible or nothing prepared draws nothing.
  if (!prepared.surface) return;
  blitSurface(target, prepared.left, prepared.top, *prepared.surface, mode, effectiveOpacity(alpha),
              colorKey);
}

}  // namespace velmora
