// The renderer interface; the window it presents to is the platform's IRenderWindow. The layer tree
// asks the renderer for layers and surfaces of the right kind and draws through it once per frame:
//   if (!renderer.beginScene()) { renderer.clearScreen(); ...draw the tree...; renderer.endScene();
//   }
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "graphics/size.h"
#include "graphics/surface.h"
#include "platform/render_window.h"

namespace velmora {

class ILayer;  // an image layer of the layer tree, made by the display subsystem

class IGraphicsRenderer {
 public:
  virtual ~IGraphicsRenderer() = default;
  // Binds to a window and sizes the screen buffer to its client area; true on failure.
  [[nodiscard]] virtual bool initialize(IRenderWindow* window) = 0;
  // Nonzero when this frame must not be drawn.
  virtual std::int32_t beginScene() = 0;
  // Finishes the frame and presents it.
  virtual void endScene() = 0;
  // Selects the screen as the render target and clears it to black.
  virtual void clearScreen() = 0;
  virtual std::int32_t getWidth() const = 0;
  virtual std::int32_t getHeight() const = 0;
  // The surface drawn into; the renderer's own screen surface when none was set.
  virtual ISurface* getRenderTarget() = 0;
  // Null selects the screen.
  virtual void setRenderTarget(ISurface* surface) = 0;
  // (Re)creates `surface` as Rgb32 of the screen size holding the current screen picture.
  virtual void capture(ISurface& surface) = 0;
  // The off-screen composition switch (1 while a group draws its children into a surface).
  virtual std::int32_t getOption() const = 0;
  virtual void setOption(std::int32_t option) = 0;
  // A new, empty image layer of the kind this renderer draws.
  virtual std::shared_ptr<ILayer> createLayer() = 0;
  // A new, empty surface of the kind this renderer draws.
  virtual SurfacePtr createSurface() = 0;
};

// Makes the image layers of the software renderer. The display subsystem, which defines
// layers, installs it; the graphics subsystem cannot name layer classes itself.
using LayerFactory = std::function<std::shared_ptr<ILayer>()>;

}  // namespace velmora
