// The screen matrix: the layer tree is laid out in logical screen coordinates and shown in a
// window of any size. Letterboxing scales by the smaller ratio and fills the free space with two
// bars; side cut scales by the larger ratio and crops.
#pragma once

#include <cstdint>

#include "graphics/matrix.h"
#include "graphics/rect.h"
#include "graphics/surface.h"

namespace velmora {

struct CScreenLayout {
  float scale = 1.0f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  // The two bars in window coordinates (left/top bar first); shown only when barsVisible.
  bool barsVisible = false;
  CRect bars[2];

  // translate(offset) then scale(scale, scale).
  CMatrix2D matrix() const;
  // A window position back in logical coordinates (mouse input).
  void toLogical(float windowX, float windowY, float& logicalX, float& logicalY) const;
};

CScreenLayout computeScreenLayout(std::int32_t rendererWidth, std::int32_t rendererHeight,
                                  std::int32_t logicalWidth, std::int32_t logicalHeight,
                                  bool sideCut);

// A bar picture of the given size: opaque black, or the side picture stretched bilinearly to
// fill it (its colour only; bars are opaque). Null when the size is empty or allocation fails.
SurfacePtr makeBarSurface(std::int32_t width, std::int32_t height, const SurfacePtr& sidePicture);

// Draws the visible bars of a layout onto the screen buffer, in window coordinates.
void drawScreenBars(ISurface& screen, const CScreenLayout& layout, const SurfacePtr bars[2]);

}  // namespace velmora
