// IWindowOverlay: a picture drawn over the whole composed frame in window pixels, after the layer
// tree, the message layers and the bars: the full-window movie. The renderer host draws it last
// in every frame and tells it when the window's client area changes size.
#pragma once

#include <cstdint>

namespace velmora {

class IGraphicsRenderer;

class IWindowOverlay {
 public:
  virtual ~IWindowOverlay() = default;
  // Draws onto the renderer's screen, whose size is the client area's.
  virtual void drawOverWindow(IGraphicsRenderer& renderer) = 0;
  // The client area is now width x height pixels.
  virtual void onWindowResized(std::int32_t width, std::int32_t height) = 0;
};

}  // namespace velmora
