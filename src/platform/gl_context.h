// IGlContext: what the OpenGL renderer needs of a window that offers OpenGL. The window side
// (SDL in the shell, or a test's own window) creates an OpenGL 3.3 core context and hands it out
// through this interface, so the renderer never includes a window system's headers and loads
// every OpenGL function through getProcAddress instead of linking an extra library.
#pragma once

#include <cstdint>

namespace velmora {

class IGlContext {
 public:
  virtual ~IGlContext() = default;
  // Makes the context current on this thread; true on failure.
  [[nodiscard]] virtual bool makeCurrent() = 0;
  // Shows the finished back buffer.
  virtual void swapBuffers() = 0;
  // The address of an OpenGL function by name, or null.
  virtual void* getProcAddress(const char* name) = 0;
  // The size of the default framebuffer in pixels.
  virtual void getDrawableSize(std::int32_t& width, std::int32_t& height) const = 0;
  // Whether the window keeps a copy of each finished frame (a session that takes shots); the
  // renderer then reads every frame back and hands it to keepFrame as Rgb32 rows, top-down.
  virtual bool wantsFrames() const { return false; }
  virtual void keepFrame(const std::uint8_t* /*pixels*/, std::int32_t /*width*/,
                         std::int32_t /*height*/, std::int32_t /*pitch*/) {}
};

// A context that cannot be made current and offers no functions: a renderer given it fails to
// initialise and the software renderer is used.
class CNullGlContext : public IGlContext {
 public:
  [[nodiscard]] bool makeCurrent() override { return true; }
  void swapBuffers() override {}
  void* getProcAddress(const char* /*name*/) override { return nullptr; }
  void getDrawableSize(std::int32_t& width, std::int32_t& height) const override {
    width = height = 0;
  }
};

}  // namespace velmora
