// blitSurface: clipping and row dispatch for the compositing routines.
#include <algorithm>
#include <cmath>

#include "graphics/composite.h"

namespace velmora {

namespace {

// Gray rows are widened to opaque Rgb32 words in chunks of this many pixels, so the grey
// surface itself is read one byte per pixel and the Rgb32 routines do the composing.
constexpr std::int32_t kGrayChunk = 256;

void composeGrayRow(CompositeRowFunction row, std::uint8_t* target, const std::uint8_t* gray,
                    std::int32_t count, std::int32_t opacity, std::uint32_t colorKey) {
  std::uint32_t widened[kGrayChunk];
  while (count > 0) {
    const std::int32_t chunk = std::min(count, kGrayChunk);
    for (std::int32_t i = 0; i < chunk; ++i) widened[i] = 0xFF000000u | (gray[i] * 0x010101u);
    row(target, reinterpret_cast<const std::uint8_t*>(widened), chunk, opacity, colorKey);
    target += static_cast<std::size_t>(chunk) * 4;
    gray += chunk;
    count -= chunk;
  }
}

}  // namespace

std::int32_t effectiveOpacity(float alpha) {
  const float rounded = std::floor(alpha + 0.5f);
  if (!(rounded > 0.0f)) return 0;  // also NaN
  return rounded >= 255.0f ? 255 : static_cast<std::int32_t>(rounded);
}

void blitSurface(ISurface& target, std::int32_t x, std::int32_t y, const ISurface& source,
                 const CRect& sourceRect, std::int32_t mode, std::int32_t opacity,
                 std::uint32_t colorKey) {
  if (opacity < 1) return;
  if (opacity > 255) opacity = 255;
  if (!target.hasStorage() || !source.hasStorage()) return;
  const std::int32_t targetFormat = target.getFormat();
  const std::int32_t sourceFormat = source.getFormat();
  if (!isSupportedFormat(sourceFormat)) return;

  // Clip the source rectangle to the source, carrying the cut into the position, then the
  // placed rectangle to the target.
  const CRect clippedSource =
      sourceRect.intersect(CRect(0, 0, source.getWidth(), source.getHeight()));
  if (clippedSource.isEmpty()) return;
  const std::int64_t placedLeft =
      static_cast<std::int64_t>(x) + (clippedSource.getLeft() - sourceRect.getLeft());
  const std::int64_t placedTop =
      static_cast<std::int64_t>(y) + (clippedSource.getTop() - sourceRect.getTop());
  const std::int64_t left = std::max<std::int64_t>(placedLeft, 0);
  const std::int64_t top = std::max<std::int64_t>(placedTop, 0);
  const std::int64_t right =
      std::min<std::int64_t>(placedLeft + clippedSource.getWidth(), target.getWidth());
  const std::int64_t bottom =
      std::min<std::int64_t>(placedTop + clippedSource.getHeight(), target.getHeight());
  if (right <= left || bottom <= top) return;

  const bool opaque = opacity == 255;
  // Mode 3 reads every source as Rgb32; a Gray8 source is widened to Rgb32.
  const std::int32_t rowSourceFormat = sourceFormat == Argb32 ? Argb32 : Rgb32;
  const CompositeRowFunction row = compositeRow(targetFormat, mode, rowSourceFormat, opaque);
  if (!row) return;

  const std::int32_t count = static_cast<std::int32_t>(right - left);
  const std::int32_t sourceX =
      static_cast<std::int32_t>(clippedSource.getLeft() + (left - placedLeft));
  const std::int32_t sourceY =
      static_cast<std::int32_t>(clippedSource.getTop() + (top - placedTop));
  const std::int32_t sourceBytes = source.getBytesPerPixel();
  for (std::int64_t ty = top; ty < bottom; ++ty) {
    std::uint8_t* targetRow = target.getLine(static_cast<std::int32_t>(ty)) + left * 4;
    const std::uint8_t* sourceRow =
        source.getLine(sourceY + static_cast<std::int32_t>(ty - top)) +
        static_cast<std::size_t>(sourceX) * static_cast<std::size_t>(sourceBytes);
    if (sourceFormat == Gray8)
      composeGrayRow(row, targetRow, sourceRow, count, opacity, colorKey);
    else
      row(targetRow, sourceRow, count, opacity, colorKey);
  }
}

void blitSurface(ISurface& target, std::int32_t x, std::int32_t y, const ISurface& source,
                 std::int32_t mode, std::int32_t opacity, std::uint32_t colorKey) {
  blitSurface(target, x, y, source, CRect(0, 0, source.getWidth(), source.getHeight()), mode,
              opacity, colorKey);
}

}  // namespace velmora
