// CGpuSurface: a surface of the OpenGL renderer. It is a memory surface with a texture beside
// it: Gray8 as GL_R8, Rgb32 as BGRA whose fourth byte is never read as coverage, Argb32 as BGRA
// with straight alpha. The software routines (image decoders, off-screen composition, the rule
// mask) write the memory rows; the texture is uploaded again before the next draw that needs it.
// A render target (create flag bit 0) also gets a framebuffer object, and what OpenGL draws into
// it is read back into memory before the rows are next used.
#pragma once

#include <memory>

#include "graphics/platform/gl/gpu_device.h"
#include "graphics/surface.h"

namespace velmora {

class CGpuSurface : public CSurface {
 public:
  explicit CGpuSurface(std::shared_ptr<CGpuDevice> device) : m_device(std::move(device)) {}
  ~CGpuSurface() override;

  bool create(std::int32_t width, std::int32_t height, std::int32_t format,
              std::uint32_t flags) override;
  // The texture has the image's size: OpenGL 3.3 takes any size.
  std::int32_t getTextureWidth() const { return getWidth(); }
  std::int32_t getTextureHeight() const { return getHeight(); }

  // Every way to reach the rows first brings back what OpenGL drew; writable access means the
  // texture must be uploaded again.
  void lock() override { syncToMemory(); }
  void unlock() override { m_memoryNewer = true; }
  std::uint8_t* getLine(std::int32_t y) override;
  const std::uint8_t* getLine(std::int32_t y) const override;
  void fill(std::uint32_t value) override;
  void clear() override;
  void endDraw() override { m_memoryNewer = true; }

  bool isRenderTarget() const { return (getFlags() & kSurfaceRenderTarget) != 0; }
  // The texture with the current picture (uploaded when the memory rows changed), 0 when the
  // surface has no storage or OpenGL refused.
  GLuint texture();
  // The framebuffer object drawing into the texture, 0 when it cannot be made.
  GLuint framebuffer();
  // OpenGL drew into the texture: the memory rows are stale until read back.
  void markTextureNewer() { m_textureNewer = true; }

 private:
  void syncToMemory() const;
  void releaseObjects();

  std::shared_ptr<CGpuDevice> m_device;
  GLuint m_texture = 0;
  GLuint m_framebuffer = 0;
  bool m_memoryNewer = true;
  mutable bool m_textureNewer = false;
};

}  // namespace velmora
