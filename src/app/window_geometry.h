// The arithmetic of the game window, apart from any window system: fitting a requested client
// size into the desktop, the aspect-locked resize of FIXED_ASPECT_RATIO, and which edge a
// resize dragged. The SDL window applies the results; the tests check them without a display.
#pragma once

#include <cstdint>

namespace velmora {

// A rectangle by its edges, as window systems report outer window rectangles: right and bottom
// are one past the last pixel.
struct SWindowRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  std::int32_t width() const { return right - left; }
  std::int32_t height() const { return bottom - top; }
  bool operator==(const SWindowRect&) const = default;
};

// Where a window goes and how large its client area is.
struct SWindowPlacement {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t clientWidth = 0;
  std::int32_t clientHeight = 0;
  bool operator==(const SWindowPlacement&) const = default;
};

// A coordinate of this value asks for a centred window.
inline constexpr std::int32_t kCentred = 0x7FFFFFFF;

// The window as requested: the outer size is the client size plus the frame extra; a coordinate
// of kCentred becomes (desktop - outer) / 2. False when the outer size does not fit the desktop.
bool placeRequested(std::int32_t x, std::int32_t y, std::int32_t clientWidth,
                    std::int32_t clientHeight, std::int32_t frameWidth, std::int32_t frameHeight,
                    std::int32_t desktopWidth, std::int32_t desktopHeight,
                    SWindowPlacement& placement);

// The fallback of a window too large for the desktop: the largest client area with the
// requested aspect inside the desktop minus the frame extra, centred along the free axis and at
// 0 on the other. False when not even that leaves a client area of at least one pixel.
bool fitToDesktop(std::int32_t clientWidth, std::int32_t clientHeight, std::int32_t frameWidth,
                  std::int32_t frameHeight, std::int32_t desktopWidth, std::int32_t desktopHeight,
                  SWindowPlacement& placement);

// The edge a resize drags: 1 left, 2 right, 3 top, 4 top-left, 5 top-right, 6 bottom,
// 7 bottom-left, 8 bottom-right, 0 none.
enum EWindowEdge : std::int32_t {
  kEdgeNone = 0,
  kEdgeLeft = 1,
  kEdgeRight = 2,
  kEdgeTop = 3,
  kEdgeTopLeft = 4,
  kEdgeTopRight = 5,
  kEdgeBottom = 6,
  kEdgeBottomLeft = 7,
  kEdgeBottomRight = 8,
};

// Which edge moved between the current and the proposed outer rectangle. Window systems that
// report only the result of a resize, not the edge being dragged, get it back this way; a
// rectangle whose left or top edge did not move counts as dragged at its right or bottom.
EWindowEdge draggedEdge(const SWindowRect& current, const SWindowRect& proposed);

// The aspect-locked sizing of a window being resized. `proposed` is the outer rectangle the
// user dragged to, `current` the window's outer rectangle before, `frameWidth`/`frameHeight`
// the frame extra, `aspect` the client width over height at creation. `heightDriven` carries
// which dimension drove the previous step and is updated. Returns the corrected rectangle.
SWindowRect lockAspect(EWindowEdge edge, const SWindowRect& current, const SWindowRect& proposed,
                       std::int32_t frameWidth, std::int32_t frameHeight, float aspect,
                       bool& heightDriven);

}  // namespace velmora
