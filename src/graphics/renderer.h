// The renderer interface and the window it presents to. The layer tree asks the renderer for
// layers and surfaces of the right kind and draws through it once per frame:
//   if (!renderer.beginScene()) { renderer.clearScreen(); ...draw the tree...; renderer.endScene();
//   }
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "graphics/size.h"
#include "graphics/surface.h"

namespace velmora {

class ILayer;      // an image layer of the layer tree, made by the display subsystem
class IGlContext;  // an OpenGL context a window offers (platform/gl_context.h)

// What a renderer needs of a window: its client size and a place to show finished frames. The
// SDL window and the headless presenter implement it.
class IRenderWindow {
 public:
  virtual ~IRenderWindow() = default;
  // The size of the client area in pixels; 0 x 0 when the window shows nothing.
  virtual void getClientSize(std::int32_t& width, std::int32_t& height) const = 0;
  virtual bool isMinimized() const = 0;
  // Brings a minimised window back so that its client area has a size again.
  virtual void restore() = 0;
  // Shows a finished frame: `height` rows of `width` Rgb32 pixels, top-down, `pitch` bytes
  // apart. The buffer stays valid only during the call.
  virtual void present(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                       std::int32_t pitch) = 0;
  // The OpenGL 3.3 core context of a window that offers one, else null (the software renderer
  // then draws and present() shows its frames).
  virtual IGlContext* glContext() { return nullptr; }
};

class IGraphicsRenderer {
 public:
  virtual ~IGraphicsRenderer() = default;
  // Binds to a window and sizes the screen buffer to its client area; true on failure.
  virtual bool initialize(IRenderWindow* window) = 0;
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
