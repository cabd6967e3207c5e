#include "app/window_geometry.h"

#include <cmath>
#include <limits>

namespace velmora {

namespace {

// A float result as a window coordinate: truncated towards zero like the C conversion, and kept
// inside the int range so that a degenerate aspect cannot make the conversion undefined.
std::int32_t truncateToInt(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  if (value <= kLowest) return std::numeric_limits<std::int32_t>::min();
  if (value >= kHighest) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

std::int32_t clampToInt(std::int64_t value) {
  if (value < std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (value > std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(value);
}

bool usableAspect(float aspect) {
  return std::isfinite(aspect) && aspect > 0.0f;
}

}  // namespace

bool placeRequested(std::int32_t x, std::int32_t y, std::int32_t clientWidth,
                    std::int32_t clientHeight, std::int32_t frameWidth, std::int32_t frameHeight,
                    std::int32_t desktopWidth, std::int32_t desktopHeight,
                    SWindowPlacement& placement) {
  if (clientWidth <= 0 || clientHeight <= 0) return false;
  // Sizes from a configuration file can be anything; 64 bits keep the sums exact.
  const std::int64_t outerWidth = std::int64_t{clientWidth} + frameWidth;
  const std::int64_t outerHeight = std::int64_t{clientHeight} + frameHeight;
  if (outerWidth > desktopWidth || outerHeight > desktopHeight) return false;
  placement.x = x == kCentred ? static_cast<std::int32_t>((desktopWidth - outerWidth) / 2) : x;
  placement.y = y == kCentred ? static_cast<std::int32_t>((desktopHeight - outerHeight) / 2) : y;
  placement.clientWidth = clientWidth;
  placement.clientHeight = clientHeight;
  return true;
}

bool fitToDesktop(std::int32_t clientWidth, std::int32_t clientHeight, std::int32_t frameWidth,
                  std::int32_t frameHeight, std::int32_t desktopWidth, std::int32_t desktopHeight,
                  SWindowPlacement& placement) {
  if (clientWidth <= 0 || clientHeight <= 0) return false;
  const std::int32_t availableWidth = desktopWidth - frameWidth;
  const std::int32_t availableHeight = desktopHeight - frameHeight;
  if (availableWidth <= 0 || availableHeight <= 0) return false;

  // The aspects are floats, as the window keeps its own aspect.
  const float aspect = static_cast<float>(clientWidth) / static_cast<float>(clientHeight);
  const float availableAspect =
      static_cast<float>(availableWidth) / static_cast<float>(availableHeight);
  if (aspect < availableAspect) {
    const std::int32_t height = availableHeight;
    const std::int32_t width = truncateToInt(std::floor(aspect * height + 0.5));
    return placeRequested(kCentred, 0, width, height, frameWidth, frameHeight, desktopWidth,
                          desktopHeight, placement);
  }
  const std::int32_t width = availableWidth;
  const std::int32_t height = truncateToInt(std::floor(width / aspect + 0.5));
  return placeRequested(0, kCentred, width, height, frameWidth, frameHeight, desktopWidth,
                        desktopHeight, placement);
}

EWindowEdge draggedEdge(const SWindowRect& current, const SWindowRect& proposed) {
  const bool left = proposed.left != current.left;
  const bool right = !left && proposed.right != current.right;
  const bool top = proposed.top != current.top;
  const bool bottom = !top && proposed.bottom != current.bottom;
  if (top) return left ? kEdgeTopLeft : right ? kEdgeTopRight : kEdgeTop;
  if (bottom) return left ? kEdgeBottomLeft : right ? kEdgeBottomRight : kEdgeBottom;
  if (left) return kEdgeLeft;
  if (right) return kEdgeRight;
  return kEdgeNone;
}

SWindowRect lockAspect(EWindowEdge edge, const SWindowRect& current, const SWindowRect& proposed,
                       std::int32_t frameWidth, std::int32_t frameHeight, float aspect,
                       bool& heightDriven) {
  if (!usableAspect(aspect)) return proposed;
  // Edges are computed in 64 bits: a degenerate aspect gives sizes near the int limit, and the
  // sums must clamp rather than wrap.
  const std::int64_t dx = std::int64_t{frameWidth} + 1;
  const std::int64_t dy = std::int64_t{frameHeight} + 1;

  // Once the height has driven, a drag keeps that until the user moves a horizontal edge only,
  // so a corner drag does not flip between the two at every step.
  const bool widthDrives = heightDriven
                               ? proposed.top == current.top && proposed.bottom == current.bottom
                               : proposed.left != current.left || proposed.right != current.right;

  std::int64_t left = proposed.left;
  std::int64_t top = proposed.top;
  std::int64_t right = proposed.right;
  std::int64_t bottom = proposed.bottom;
  if (widthDrives) {
    const std::int64_t width = right - left - dx + 1;
    const std::int64_t height = truncateToInt(static_cast<double>(width / aspect));
    switch (edge) {
      case kEdgeTopLeft:
      case kEdgeTopRight:
        top = bottom - height - dy + 1;
        break;
      case kEdgeLeft:
      case kEdgeRight:
      case kEdgeBottomLeft:
      case kEdgeBottomRight:
        bottom = top + height + dy - 1;
        break;
      default:
        break;
    }
    heightDriven = false;
  } else {
    const std::int64_t height = bottom - top - dy + 1;
    const std::int64_t width = truncateToInt(static_cast<double>(height * aspect));
    switch (edge) {
      case kEdgeTopLeft:
      case kEdgeBottomLeft:
        left = right - width - dx + 1;
        break;
      case kEdgeTop:
      case kEdgeTopRight:
      case kEdgeBottom:
      case kEdgeBottomRight:
        right = left + width + dx - 1;
        break;
      default:
        break;
    }
    heightDriven = true;
  }
  return {clampToInt(left), clampToInt(top), clampToInt(right), clampToInt(bottom)};
}

}  // namespace velmora
