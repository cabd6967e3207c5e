// IRenderWindow: the window a renderer presents to, and CNullRenderWindow, a window of no size
// that shows nothing.
#pragma once

#include <cstdint>

namespace velmora {

class IGlContext;  // an OpenGL context a window offers (platform/gl_context.h)

// What a renderer needs of a window: its client size and a place to show finished frames. The
// SDL window and the headless run's frame keeper implement it.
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

class CNullRenderWindow : public IRenderWindow {
 public:
  void getClientSize(std::int32_t& width, std::int32_t& height) const override;
  bool isMinimized() const override { return false; }
  void restore() override {}
  void present(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
               std::int32_t pitch) override;
};

}  // namespace velmora
