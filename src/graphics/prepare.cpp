#include "graphics/prepare.h"

#include "graphics/composite.h"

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
  constexpr double kLimit = 4611686018427387904.0;  // 2^62
  const double fixed = std::floor(value * 65536.0);
  if (!(fixed > -kLimit)) return static_cast<std::int64_t>(-kLimit);
  if (!(fixed < kLimit)) return static_cast<std::int64_t>(kLimit);
  return static_cast<std::int64_t>(fixed);
}

// The four bilinear weights of the fractions fx, fy (0..255). Each product with a neighbour is
// shifted right by 8 on its own; the "+ 1" keeps a weight of 256 for an exact hit.
struct Weights {
  int topLeft, topRight, bottomLeft, bottomRight;
};

Weights weightsFor(int fx, int fy) {
  return {(((255 - fx) * (256 - fy)) >> 8) + 1, ((fx * (256 - fy)) >> 8) + 1,
          (((255 - fx) * (fy + 1)) >> 8) + 1, ((fx * (fy + 1)) >> 8) + 1};
}

inline int mix(const Weights& w, int topLeft, int topRight, int bottomLeft, int bottomRight) {
  const int value = ((topLeft * w.topLeft) >> 8) + ((topRight * w.topRight) >> 8) +
                    ((bottomLeft * w.bottomLeft) >> 8) + ((bottomRight * w.bottomRight) >> 8);
  return value > 255 ? 255 : value;
}

struct Sampler {
  // Rows are found from the first row and the pitch rather than through the surface's virtual
  // getLine on every pixel; this holds for memory surfaces and locked device surfaces alike.
  const std::uint8_t* imageRows;
  std::size_t imagePitch;
  const std::uint8_t* maskRows;  // null without a mask
  std::size_t maskPitch;
  std::int64_t sourceLeft, sourceTop;  // the shown part of the image, in image pixels
  std::int64_t sourceWidth, sourceHeight;
  bool imageHasAlpha;  // Argb32; an Rgb32 image counts as opaque under a mask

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
    if (ix < 0 || iy < 0 || ix >= sourceWidth || iy >= sourceHeight) {
      std::memset(out, 0, kOutBytes);
      return;
    }
    const int x = static_cast<int>(sourceLeft + ix);
    const int y = static_cast<int>(sourceTop + iy);
    const std::uint8_t* row = imageLine(y) + static_cast<std::size_t>(x) * ImageBytes;
    const bool edge = ix == sourceWidth - 1 || iy == sourceHeight - 1;
    int alpha = 255;
    int maskValue = 0;
    if (edge) {
      std::memcpy(out, row, ImageBytes);
      if (imageHasAlpha) alpha = row[3];
      if (HasMask) maskValue = maskLine(y)[x];
    } else {
      const Weights w =
          weightsFor(static_cast<int>((u >> 8) & 0xFF), static_cast<int>((v >> 8) & 0xFF));
      const std::uint8_t* below = imageLine(y + 1) + static_cast<std::size_t>(x) * ImageBytes;
      for (int byte = 0; byte < ImageBytes; ++byte) {
        out[byte] = static_cast<std::uint8_t>(
            mix(w, row[byte], row[byte + ImageBytes], below[byte], below[byte + ImageBytes]));
      }
      if (imageHasAlpha) alpha = out[3];
      if (HasMask) {
        const std::uint8_t* maskRow = maskLine(y) + x;
        const std::uint8_t* maskBelow = maskLine(y + 1) + x;
        maskValue = mix(w, maskRow[0], maskRow[1], maskBelow[0], maskBelow[1]);
      }
    }
    if (HasMask) out[3] = static_cast<std::uint8_t>((alpha * (maskValue + 1)) >> 8);
  }
};

// Walks the output rows, stepping the source position by the inverse matrix's columns.
template <int ImageBytes, bool HasMask>
void resample(const Sampler& sampler, CSurface& out, std::int64_t rowU, std::int64_t rowV,
              std::int64_t stepXU, std::int64_t stepXV, std::int64_t stepYU, std::int64_t stepYV) {
  constexpr int kOutBytes = HasMask ? 4 : ImageBytes;
  const std::int32_t width = out.getWidth();
  const std::int32_t height = out.getHeight();
  for (std::int32_t y = 0; y < height; ++y, rowU += stepYU, rowV += stepYV) {
    std::uint8_t* line = out.getLine(y);
    std::int64_t u = rowU, v = rowV;
    for (std::int32_t x = 0; x < width; ++x, u += stepXU, v += stepXV)
      sampler.sample<ImageBytes, HasMask>(u, v, line + static_cast<std::size_t>(x) * kOutBytes);
  }
}

}  // namespace

CRect sourceRectangle(const ISurface& image, const CRect& clip) {
  const CRect whole(0, 0, image.getWidth(), image.getHeight());
  if (clip.getWidth() > 0 && clip.getHeight() > 0) return clip.intersect(whole);
  return whole;
}

CPreparedImage prepareImage(const SurfacePtr& image, const ISurface* mask, const CRect& clip,
                            const CMatrix2D& world, std::int32_t targetWidth,
                            std::int32_t targetHeight) {
  CPreparedImage prepared;
  if (!image || !image->hasStorage() || !isSupportedFormat(image->getFormat())) return prepared;
  const CRect source = sourceRectangle(*image, clip);
  if (source.isEmpty()) return prepared;
  const bool hasClip = clip.getWidth() > 0 && clip.getHeight() > 0;
  const bool useMask = mask && image->getFormat() != Gray8 && mask->getFormat() == Gray8 &&
                       mask->hasStorage() && mask->getWidth() == image->getWidth() &&
                       mask->getHeight() == image->getHeight();

  // The on-screen rectangle: the bounds of the four transformed corner pixel centres.
  const float w = static_cast<float>(source.getWidth());
  const float h = static_cast<float>(source.getHeight());
  const float cornersX[4] = {0.5f, w - 0.5f, 0.5f, w - 0.5f};
  const float cornersY[4] = {0.5f, 0.5f, h - 0.5f, h - 0.5f};
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    float x, y;
    world.transformPoint(cornersX[i], cornersY[i], x, y);
    if (i == 0 || x < minX) minX = x;
    if (i == 0 || y < minY) minY = y;
    if (i == 0 || x > maxX) maxX = x;
    if (i == 0 || y > maxY) maxY = y;
  }
  // A matrix with infinite or undefined elements shows nothing.
  if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) || !std::isfinite(maxY))
    return prepared;
  const double left = std::floor(static_cast<double>(minX));
  const double top = std::floor(static_cast<double>(minY));
  if (!world.hasLinearPart() && !hasClip && !useMask) {
    if (std::fabs(left) > INT32_MAX / 2 || std::fabs(top) > INT32_MAX / 2) return prepared;
    prepared.surface = image;
    prepared.left = static_cast<std::int32_t>(left);
    prepared.top = static_cast<std::int32_t>(top);
    return prepared;
  }

  // Resample only the part that lands on the render target.
  const double clippedLeft = std::max(left, 0.0);
  const double clippedTop = std::max(top, 0.0);
  const double clippedRight =
      std::min(std::floor(static_cast<double>(maxX)), static_cast<double>(targetWidth) - 1);
  const double clippedBottom =
      std::min(std::floor(static_cast<double>(maxY)), static_cast<double>(targetHeight) - 1);
  if (clippedRight < clippedLeft || clippedBottom < clippedTop) return prepared;
  const auto outWidth = static_cast<std::int32_t>(clippedRight - clippedLeft + 1);
  const auto outHeight = static_cast<std::int32_t>(clippedBottom - clippedTop + 1);

  CMatrix2D inverse = world;
  inverse.invert();
  auto out = std::make_shared<CSurface>();
  const std::int32_t outFormat = useMask ? Argb32 : image->getFormat();
  if (out->create(outWidth, outHeight, outFormat, 0)) return prepared;

  const Sampler sampler{image->getLine(0),
                        static_cast<std::size_t>(image->getPitch()),
                        useMask ? mask->getLine(0) : nullptr,
                        useMask ? static_cast<std::size_t>(mask->getPitch()) : 0,
                        source.getLeft(),
                        source.getTop(),
                        source.getWidth(),
                        source.getHeight(),
                        image->getFormat() == Argb32};
  float startX, startY;
  inverse.transformPoint(static_cast<float>(clippedLeft), static_cast<float>(clippedTop), startX,
                         startY);
  const std::int64_t rowU = toFixed(startX), rowV = toFixed(startY);
  const std::int64_t stepXU = toFixed(inverse.a), stepXV = toFixed(inverse.c);
  const std::int64_t stepYU = toFixed(inverse.b), stepYV = toFixed(inverse.d);
  if (image->getFormat() == Gray8)
    resample<1, false>(sampler, *out, rowU, rowV, stepXU, stepXV, stepYU, stepYV);
  else if (useMask)
    resample<4, true>(sampler, *out, rowU, rowV, stepXU, stepXV, stepYU, stepYV);
  else
    resample<4, false>(sampler, *out, rowU, rowV, stepXU, stepXV, stepYU, stepYV);
  prepared.surface = std::move(out);
  prepared.left = static_cast<std::int32_t>(clippedLeft);
  prepared.top = static_cast<std::int32_t>(clippedTop);
  return prepared;
}

void drawPreparedImage(ISurface& target, const CPreparedImage& prepared, std::int32_t mode,
                       float alpha, std::uint32_t colorKey) {
  if (!prepared.surface) return;
  blitSurface(target, prepared.left, prepared.top, *prepared.surface, mode, effectiveOpacity(alpha),
              colorKey);
}

}  // namespace velmora
