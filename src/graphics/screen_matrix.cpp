/*
 * Fits the logical screen into the renderer's window. computeScreenLayout chooses one uniform
 * scale and a centring offset. matrix() maps logical coordinates to the window, and toLogical()
 * undoes that mapping for input. makeBarSurface builds the bar pictures, and drawScreenBars blits
 * them at the layout's bar rectangles.
 */
#include "graphics/screen_matrix.h"

#include <algorithm>
#include <cmath>

#include "graphics/composite.h"

namespace velmora {

CMatrix2D CScreenLayout::matrix() const {
  CMatrix2D m;
  // The offset is in window pixels and is not scaled, which is why toLogical subtracts it before
  // dividing.
  m.translate(offsetX, offsetY);
  m.scale(scale, scale);
  return m;
}

void CScreenLayout::toLogical(float windowX, float windowY, float& logicalX,
                              float& logicalY) const {
  logicalX = (windowX - offsetX) / scale;
  logicalY = (windowY - offsetY) / scale;
}

CScreenLayout computeScreenLayout(std::int32_t rendererWidth, std::int32_t rendererHeight,
                                  std::int32_t logicalWidth, std::int32_t logicalHeight,
                                  bool sideCut) {
  CScreenLayout layout;
  // Any non-positive size yields the identity layout: scale 1, no offset and no bars.
  if (rendererWidth <= 0 || rendererHeight <= 0 || logicalWidth <= 0 || logicalHeight <= 0)
    return layout;
  const float sx = static_cast<float>(rendererWidth) / static_cast<float>(logicalWidth);
  const float sy = static_cast<float>(rendererHeight) / static_cast<float>(logicalHeight);
  // An exact ratio match needs no offset and no bars.
  if (sx == sy) {
    layout.scale = sx;
    return layout;
  }
  // The free (or, with side cut, the cropped) space of the other axis is split evenly.
  const bool fitWidth = sideCut ? sx > sy : sx < sy;
  // Example: window 1920x1200, logical 800x600, so sx = 2.4 and sy = 2. Letterboxing takes scale 2
  // with offsetX (1920 - 1600) / 2 = 160. Side cut takes scale 2.4 with offsetY (1200 - 1440) / 2
  // = -120, which crops.
  layout.scale = fitWidth ? sx : sy;
  if (fitWidth)
    layout.offsetY =
        (static_cast<float>(rendererHeight) - layout.scale * static_cast<float>(logicalHeight)) /
        2.0f;
  else
    layout.offsetX =
        (static_cast<float>(rendererWidth) - layout.scale * static_cast<float>(logicalWidth)) /
        2.0f;
  // With side cut the offset is negative and there is nothing to fill.
  if (sideCut) return layout;
  layout.barsVisible = true;
  if (fitWidth) {
    // The bar size is the offset rounded to the nearest pixel. The second bar is anchored to the
    // far edge so both bars have the same size.
    const auto barHeight = static_cast<std::int32_t>(std::floor(layout.offsetY + 0.5f));
    layout.bars[0] = CRect(0, 0, rendererWidth, barHeight);
    layout.bars[1] = CRect(0, rendererHeight - barHeight, rendererWidth, barHeight);
  } else {
    const auto barWidth = static_cast<std::int32_t>(std::floor(layout.offsetX + 0.5f));
    layout.bars[0] = CRect(0, 0, barWidth, rendererHeight);
    layout.bars[1] = CRect(rendererWidth - barWidth, 0, barWidth, rendererHeight);
  }
  return layout;
}

namespace {

// Samples a picture stretched over the whole bar: pixel centres map onto pixel centres and
// positions beyond the outer centres take the edge pixels, so the bar is filled edge to edge.
// (Layer resampling maps the outer pixel centres instead and would leave half a pixel of black.)
std::uint32_t sampleStretched(const ISurface& picture, float sx, float sy) {
  const std::int32_t w = picture.getWidth();
  const std::int32_t h = picture.getHeight();
  // Clamping to the outer pixel centres makes positions beyond them repeat the edge pixel.
  sx = std::clamp(sx, 0.0f, static_cast<float>(w - 1));
  sy = std::clamp(sy, 0.0f, static_cast<float>(h - 1));
  const auto x0 = static_cast<std::int32_t>(sx);
  const auto y0 = static_cast<std::int32_t>(sy);
  const std::int32_t x1 = std::min(x0 + 1, w - 1);
  const std::int32_t y1 = std::min(y0 + 1, h - 1);
  const float fx = sx - static_cast<float>(x0);
  const float fy = sy - static_cast<float>(y0);
  const auto word = [&](std::int32_t x, std::int32_t y) {
    const std::int64_t value = picture.getPixel({x, y});
    // A negative pixel value is read as 0.
    const auto v = static_cast<std::uint32_t>(value < 0 ? 0 : value);
    // A gray byte is copied into the three colour bytes of the word.
    return picture.getFormat() == Gray8 ? v * 0x010101u : v;
  };
  const std::uint32_t p00 = word(x0, y0), p10 = word(x1, y0), p01 = word(x0, y1),
                      p11 = word(x1, y1);
  // Only the three colour bytes are interpolated; alpha is forced to 0xFF.
  std::uint32_t result = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const auto channel = [&](std::uint32_t p) { return static_cast<float>((p >> shift) & 0xFF); };
    const float top = channel(p00) + (channel(p10) - channel(p00)) * fx;
    const float bottom = channel(p01) + (channel(p11) - channel(p01)) * fx;
    // Adding 0.5 rounds to the nearest value, and the min keeps the result within one byte.
    const auto value = static_cast<std::uint32_t>(top + (bottom - top) * fy + 0.5f);
    result |= std::min<std::uint32_t>(value, 255) << shift;
  }
  return result;
}

}  // namespace

SurfacePtr makeBarSurface(std::int32_t width, std::int32_t height, const SurfacePtr& sidePicture) {
  if (width <= 0 || height <= 0) return nullptr;
  auto bar = std::make_shared<CSurface>();
  if (bar->create(width, height, Rgb32, 0)) return nullptr;
  // This fill is what the bar shows when there is no usable side picture.
  bar->fill(0xFF000000u);
  if (!sidePicture || !sidePicture->hasStorage() || sidePicture->getWidth() <= 0 ||
      sidePicture->getHeight() <= 0)
    return bar;
  const float ratioX = static_cast<float>(sidePicture->getWidth()) / static_cast<float>(width);
  const float ratioY = static_cast<float>(sidePicture->getHeight()) / static_cast<float>(height);
  for (std::int32_t y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(bar->getLine(y));
    // Centre mapping example: a 320-pixel picture on a 160-pixel bar has ratio 2, so bar pixel 0
    // samples at 0.5 * 2 - 0.5 = 0.5.
    const float sy = (static_cast<float>(y) + 0.5f) * ratioY - 0.5f;
    for (std::int32_t x = 0; x < width; ++x)
      row[x] = sampleStretched(*sidePicture, (static_cast<float>(x) + 0.5f) * ratioX - 0.5f, sy);
  }
  return bar;
}

void drawScreenBars(ISurface& screen, const CScreenLayout& layout, const SurfacePtr bars[2]) {
  if (!layout.barsVisible) return;
  for (int i = 0; i < 2; ++i) {
    // A null entry, for example from a failed makeBarSurface, is skipped.
    if (bars[i])
      blitSurface(screen, layout.bars[i].getLeft(), layout.bars[i].getTop(), *bars[i], kModeNormal,
                  255, 0);
  }
}

}  // namespace velmora
