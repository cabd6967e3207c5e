#include "graphics/scale_bilinear.h"

#include <algorithm>

namespace velmora {

namespace {

// One unit of the fixed-point walk. The walk multiplies by 65535 but takes the integer part as
// the bits above 16, so positions sit just below whole pixels; this is the picture the scaler
// has always produced, and saved screenshots depend on it.
constexpr std::int64_t kUnit = 65535;

// Linear interpolation of one byte with an 8-bit fraction: weight 256 - f on a, f on b.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t fraction) {
  return (a * (256 - fraction) + b * fraction) >> 8;
}

// The top-left source pixel of a sample at a 16.16 position. Because the walk's unit is 65535,
// a rectangle that starts at row or column n > 0 puts its first sample at n - 1 + 255/256: the
// pixel before the rectangle with weight 1/256, which is the scaler's picture and is not
// clamped to the rectangle (that would repeat the second row or column). The position never
// leaves the source surface (n - 1 >= 0, and the last sample lies below the rectangle's end);
// the bounds only guard the reads.
inline std::int32_t sourceIndex(std::int64_t position, std::int32_t last) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(position >> 16, 0, last));
}

// The direct step: no side shrinks below half. `area` is the source rectangle, already inside
// the source surface.
void scaleDirect(const CRect& area, std::int32_t destinationX, std::int32_t destinationY,
                 std::int32_t destinationWidth, std::int32_t destinationHeight,
                 const ISurface& source, ISurface& destination, std::int32_t pixelBytes) {
  const std::int64_t stepX = std::int64_t{area.getWidth()} * kUnit / destinationWidth;
  const std::int64_t stepY = std::int64_t{area.getHeight()} * kUnit / destinationHeight;
  const std::int32_t lastColumn = area.getRight();
  const std::int32_t lastRow = area.getBottom();

  // Only destination pixels on the destination surface are written; the walk still counts
  // from the rectangle's origin so a partly visible rectangle shows the same pixels.
  const std::int32_t firstI = std::max(0, -destinationX);
  const std::int32_t endI = static_cast<std::int32_t>(std::min<std::int64_t>(
      destinationWidth, std::int64_t{destination.getWidth()} - destinationX));
  const std::int32_t firstJ = std::max(0, -destinationY);
  const std::int32_t endJ = static_cast<std::int32_t>(std::min<std::int64_t>(
      destinationHeight, std::int64_t{destination.getHeight()} - destinationY));

  for (std::int32_t j = firstJ; j < endJ; ++j) {
    const std::int64_t positionY = std::int64_t{area.getTop()} * kUnit + j * stepY;
    const std::int32_t y0 = sourceIndex(positionY, lastRow);
    const std::int32_t y1 = std::min(y0 + 1, lastRow);
    const std::uint32_t fy = static_cast<std::uint32_t>(positionY >> 8) & 0xFFu;
    const std::uint8_t* row0 = source.getLine(y0);
    const std::uint8_t* row1 = source.getLine(y1);
    std::uint8_t* out = destination.getLine(destinationY + j);
    if (row0 == nullptr || row1 == nullptr || out == nullptr) continue;

    for (std::int32_t i = firstI; i < endI; ++i) {
      const std::int64_t positionX = std::int64_t{area.getLeft()} * kUnit + i * stepX;
      const std::int32_t x0 = sourceIndex(positionX, lastColumn);
      const std::int32_t x1 = std::min(x0 + 1, lastColumn);
      const std::uint32_t fx = static_cast<std::uint32_t>(positionX >> 8) & 0xFFu;
      const std::uint8_t* p00 = row0 + std::int64_t{x0} * pixelBytes;
      const std::uint8_t* p10 = row0 + std::int64_t{x1} * pixelBytes;
      const std::uint8_t* p01 = row1 + std::int64_t{x0} * pixelBytes;
      const std::uint8_t* p11 = row1 + std::int64_t{x1} * pixelBytes;
      std::uint8_t* target = out + std::int64_t{destinationX + i} * pixelBytes;
      for (std::int32_t b = 0; b < pixelBytes; ++b) {
        const std::uint32_t top = mix(p00[b], p10[b], fx);
        const std::uint32_t bottom = mix(p01[b], p11[b], fx);
        target[b] = static_cast<std::uint8_t>(mix(top, bottom, fy));
      }
    }
  }
}

}  // namespace

bool scaleBilinear(std::int32_t sourceX, std::int32_t sourceY, std::int32_t sourceWidth,
                   std::int32_t sourceHeight, std::int32_t destinationX, std::int32_t destinationY,
                   std::int32_t destinationWidth, std::int32_t destinationHeight,
                   const ISurface& source, ISurface& destination) {
  if (sourceWidth < 1 || sourceHeight < 1 || destinationWidth < 1 || destinationHeight < 1) {
    return true;
  }
  if (!source.hasStorage() || !destination.hasStorage()) return true;
  const std::int32_t pixelBytes = source.getBytesPerPixel();
  if (pixelBytes != destination.getBytesPerPixel()) return true;

  const CRect area = CRect(sourceX, sourceY, sourceWidth, sourceHeight)
                         .intersect(CRect(0, 0, source.getWidth(), source.getHeight()));
  if (area.isEmpty()) return true;

  const double ratioX = static_cast<double>(destinationWidth) / area.getWidth();
  const double ratioY = static_cast<double>(destinationHeight) / area.getHeight();
  if (ratioX < 0.5 || ratioY < 0.5) {
    // Halve both sides first; the second call halves again while the ratio stays below half.
    CSurface half;
    if (half.create((area.getWidth() + 1) / 2, (area.getHeight() + 1) / 2, source.getFormat(), 0)) {
      return true;
    }
    if (scaleBilinear(area.getLeft(), area.getTop(), area.getWidth(), area.getHeight(), 0, 0,
                      half.getWidth(), half.getHeight(), source, half)) {
      return true;
    }
    return scaleBilinear(0, 0, half.getWidth(), half.getHeight(), destinationX, destinationY,
                         destinationWidth, destinationHeight, half, destination);
  }

  scaleDirect(area, destinationX, destinationY, destinationWidth, destinationHeight, source,
              destination, pixelBytes);
  return false;
}

}  // namespace velmora
