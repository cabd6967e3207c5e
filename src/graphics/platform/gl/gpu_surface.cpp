/*
 * Keeps a memory copy and an OpenGL texture of one picture in step through two flags:
 * m_memoryNewer asks texture() for an upload, and m_textureNewer, set after the renderer draws,
 * asks syncToMemory for a read-back. Each way to reach the rows syncs first, and writable access
 * marks memory newer. OpenGL calls wait on the shared device's alive flag, so once the renderer is
 * gone or the context lost only the memory rows are used.
 */
#include "graphics/platform/gl/gpu_surface.h"

namespace velmora {

CGpuSurface::~CGpuSurface() {
  releaseObjects();
}

void CGpuSurface::releaseObjects() {
  // With a dead device the names are only forgotten, since their context is gone.
  if (m_device && m_device->alive) {
    const CGlApi& gl = m_device->gl;
    if (m_framebuffer != 0) gl.DeleteFramebuffers(1, &m_framebuffer);
    if (m_texture != 0) gl.DeleteTextures(1, &m_texture);
  }
  m_framebuffer = 0;
  m_texture = 0;
}

bool CGpuSurface::create(std::int32_t width, std::int32_t height, std::int32_t format,
                         std::uint32_t flags) {
  // A new size or format needs new objects; marking memory newer makes the first texture() upload.
  releaseObjects();
  m_textureNewer = false;
  m_memoryNewer = true;
  return CSurface::create(width, height, format, flags);
}

std::uint8_t* CGpuSurface::getLine(std::int32_t y) {
  syncToMemory();
  // The caller may write through the row, so the texture must be uploaded again.
  m_memoryNewer = true;
  return CSurface::getLine(y);
}

const std::uint8_t* CGpuSurface::getLine(std::int32_t y) const {
  syncToMemory();
  // The plain memory row: the non-const virtual would mark the texture stale.
  return const_cast<CGpuSurface*>(this)->CSurface::getLine(y);
}

void CGpuSurface::fill(std::uint32_t value) {
  // Every pixel is replaced, so what OpenGL drew need not be read back first.
  m_textureNewer = false;
  CSurface::fill(value);
  m_memoryNewer = true;
}

void CGpuSurface::clear() {
  m_textureNewer = false;
  CSurface::clear();
  m_memoryNewer = true;
}

GLuint CGpuSurface::texture() {
  if (!m_device || !m_device->alive || getBits() == nullptr) return 0;
  const CGlApi& gl = m_device->gl;
  const bool gray = getFormat() == Gray8;
  // The first call allocates storage of the surface's size and forces an upload.
  if (m_texture == 0) {
    gl.GenTextures(1, &m_texture);
    gl.BindTexture(GL_TEXTURE_2D, m_texture);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.TexImage2D(GL_TEXTURE_2D, 0, gray ? GL_R8 : GL_RGBA8, getWidth(), getHeight(), 0,
                  gray ? GL_RED : GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    m_memoryNewer = true;
  }
  // Skipped while the texture holds newer drawing, since an upload would overwrite it.
  if (m_memoryNewer && !m_textureNewer) {
    gl.BindTexture(GL_TEXTURE_2D, m_texture);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, getWidth(), getHeight(), gray ? GL_RED : GL_BGRA,
                     GL_UNSIGNED_BYTE, getBits());
    m_memoryNewer = false;
  }
  return m_texture;
}

GLuint CGpuSurface::framebuffer() {
  const GLuint colour = texture();
  // A Gray8 surface never gets a framebuffer object.
  if (colour == 0 || getFormat() == Gray8) return 0;
  if (m_framebuffer != 0) return m_framebuffer;
  const CGlApi& gl = m_device->gl;
  gl.GenFramebuffers(1, &m_framebuffer);
  gl.BindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  gl.BindFramebuffer(GL_FRAMEBUFFER, m_device->drawFramebuffer);
  // An incomplete framebuffer is deleted, and the next call tries again.
  if (!complete) {
    gl.DeleteFramebuffers(1, &m_framebuffer);
    m_framebuffer = 0;
  }
  return m_framebuffer;
}

void CGpuSurface::syncToMemory() const {
  if (!m_textureNewer) return;
  // Cleared even when nothing can be read back, so the memory rows are then used as they are.
  m_textureNewer = false;
  if (!m_device || !m_device->alive || m_framebuffer == 0) return;
  const CGlApi& gl = m_device->gl;
  // The framebuffer object keeps the rows in memory order, so they read back as they are.
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadPixels(0, 0, getWidth(), getHeight(), GL_BGRA, GL_UNSIGNED_BYTE,
                const_cast<CGpuSurface*>(this)->getBits());
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_device->drawFramebuffer);
}

}  // namespace velmora
