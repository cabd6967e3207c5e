/*
 * Draws layer images with one shader program onto the window's default framebuffer or onto
 * framebuffer objects of CGpuSurface targets, and hands beginScene, endScene, clearScreen and
 * capture to the CGdiRenderer fallback once the context is lost. initialize makes the context
 * current, builds the device objects once in setUpDevice and reads the drawable size; a frame is
 * then clearScreen, drawImage calls and endScene. drawImage places the picture with placeImage,
 * binds image and mask textures, copies the covered target pixels to texture unit 2 when the blend
 * needs them, and draws a scissored quad. The shared CGpuDevice's alive flag gates OpenGL calls
 * here and in surfaces, and its drawFramebuffer records which framebuffer a read must rebind
 * afterwards.
 */
#include "graphics/platform/gl/gpu_renderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/composite.h"
#include "graphics/prepare.h"

namespace velmora {

namespace {

// The shader walks positions in 32 bits; they wrap the way the 64-bit sums do in their low bits.
GLint wrapped(std::int64_t value) {
  // Keeps the low 32 bits and reinterprets them as signed: 2^32 + 5 gives 5, and -3 stays -3.
  return static_cast<GLint>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// Creates a texture name without storage, which a later TexImage2D gives it, with nearest sampling
// and edge clamping so lookups never blend neighbouring texels or wrap; the texture is left bound
// on the active unit.
void makeScratchTexture(const CGlApi& gl, GLuint& texture) {
  gl.GenTextures(1, &texture);
  gl.BindTexture(GL_TEXTURE_2D, texture);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Walks the indexed extension list and compares whole names, so a name that is only a prefix of
// another never matches.
bool hasExtension(const CGlApi& gl, const char* name) {
  GLint count = 0;
  gl.GetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* text = reinterpret_cast<const char*>(gl.GetStringi(GL_EXTENSIONS, i));
    if (text && std::strcmp(text, name) == 0) return true;
  }
  return false;
}

// Where an image lands on the target and how the shader finds its pixels (placeImage, with the
// untransformed image cut to the target).
struct SPlacement {
  // A default SPlacement is invisible, and that is what each early return of placeOnTarget hands
  // back.
  bool visible = false;
  bool transformed = false;
  bool useMask = false;
  CRect source;
  // The covered rectangle on the target, already cut to it.
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;  // right, bottom exclusive
  // The picture's own top-left (before cutting), the shader's origin.
  std::int32_t originX = 0, originY = 0;
  std::int64_t walk[6] = {};  // u0, v0, stepXU, stepXV, stepYU, stepYV
};

// Copies placeImage's result; a transformed image keeps its covered rectangle and walk, while an
// untransformed one gets its rectangle again from the image's full size at its rounded position.
SPlacement placeOnTarget(const ISurface& image, const ISurface* mask, const CRect& clip,
                         const CMatrix2D& world, std::int32_t targetWidth,
                         std::int32_t targetHeight) {
  const CImagePlacement shared = placeImage(image, mask, clip, world, targetWidth, targetHeight);
  SPlacement place;
  if (!shared.visible) return place;
  place.source = shared.source;
  place.useMask = shared.useMask;
  place.transformed = shared.transformed;
  place.originX = shared.left;
  place.originY = shared.top;
  if (shared.transformed) {
    place.left = shared.left;
    place.top = shared.top;
    place.right = shared.right;
    place.bottom = shared.bottom;
    std::copy(shared.walk, shared.walk + 6, place.walk);
  } else {
    // The image itself is blitted at its rounded position, cut by the target.
    const std::int64_t x = shared.left, y = shared.top;
    // 64-bit arithmetic keeps x + width from overflowing. Example: x = -10, width 50, target width
    // 30 gives l = 0 and r = 30, while originX stays -10 so the shader still finds image column 10
    // at target column 0.
    const std::int64_t l = std::max<std::int64_t>(x, 0);
    const std::int64_t t = std::max<std::int64_t>(y, 0);
    const std::int64_t r = std::min<std::int64_t>(x + image.getWidth(), targetWidth);
    const std::int64_t b = std::min<std::int64_t>(y + image.getHeight(), targetHeight);
    // No part of the image falls on the target, so the placement stays invisible.
    if (r <= l || b <= t) return place;
    place.left = static_cast<std::int32_t>(l);
    place.top = static_cast<std::int32_t>(t);
    place.right = static_cast<std::int32_t>(r);
    place.bottom = static_cast<std::int32_t>(b);
  }
  place.visible = true;
  return place;
}

}  // namespace

CGpuRenderer::CGpuRenderer() = default;

CGpuRenderer::CGpuRenderer(LayerFactory layerFactory) : m_layerFactory(std::move(layerFactory)) {}

CGpuRenderer::~CGpuRenderer() {
  // The device was never set up or is already lost: no context objects remain to delete.
  if (!m_device->alive) return;
  const CGlApi& gl = m_device->gl;
  // A context that cannot be made current any more is being torn down with the window; the
  // releases below then do nothing.
  if (m_context) (void)m_context->makeCurrent();
  m_program.release(gl);
  if (m_vertexBuffer) gl.DeleteBuffers(1, &m_vertexBuffer);
  if (m_vertexArray) gl.DeleteVertexArrays(1, &m_vertexArray);
  // Names still zero were never created and are skipped.
  const GLuint textures[4] = {m_imageScratch, m_maskScratch, m_destCopy, m_frameTexture};
  for (GLuint texture : textures)
    if (texture) gl.DeleteTextures(1, &texture);
  if (m_frameBuffer) gl.DeleteFramebuffers(1, &m_frameBuffer);
  // Surfaces that outlive the renderer must not touch the context any more.
  m_device->alive = false;
}

// Substring match, so a GL_RENDERER string with more text around the name still counts.
bool CGpuRenderer::isSoftwareRasteriser(const std::string& driverName) {
  for (const char* name : {"llvmpipe", "softpipe", "swrast"}) {
    if (driverName.find(name) != std::string::npos) return true;
  }
  return false;
}

// True on failure. After a loss the fallback takes over and the screen target only mirrors its
// size, so getWidth and getHeight stay right.
bool CGpuRenderer::initialize(IRenderWindow* window) {
  m_window = window;
  m_target = nullptr;
  if (m_lost) {
    const bool failed = m_fallback.initialize(window);
    m_screen.width = m_fallback.getWidth();
    m_screen.height = m_fallback.getHeight();
    return failed;
  }
  m_context = window ? window->glContext() : nullptr;
  if (!m_context) {
    m_error = "the window offers no OpenGL context";
    return true;
  }
  // A true result from makeCurrent is taken as failure, as with the other calls here.
  if (m_context->makeCurrent()) {
    m_error = "the OpenGL context cannot be made current";
    return true;
  }
  // The device objects are built once; a later call, after a resize, only reads the size again.
  if (!m_device->alive && setUpDevice()) return true;
  return readSize();
}

// True on failure with m_error set; alive becomes true only after every step succeeded, so a
// failed setup is tried again by the next initialize.
bool CGpuRenderer::setUpDevice() {
  CGlApi& gl = m_device->gl;
  if (gl.load(*m_context)) {
    m_error = "an OpenGL 3.3 function is missing";
    return true;
  }
  GLint major = 0, minor = 0;
  gl.GetIntegerv(GL_MAJOR_VERSION, &major);
  gl.GetIntegerv(GL_MINOR_VERSION, &minor);
  // Example: 3.2 fails, while 3.3 and 4.0 pass.
  if (major < 3 || (major == 3 && minor < 3)) {
    m_error = "OpenGL 3.3 is not available";
    return true;
  }
  const auto* name = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
  m_driverName = name ? name : "";
  // Asking for the reset status is only defined where the driver reports resets at all.
  if (!hasExtension(gl, "GL_ARB_robustness") && !hasExtension(gl, "GL_KHR_robustness"))
    gl.GetGraphicsResetStatus = nullptr;
  if (m_program.build(gl, m_error)) return true;
  gl.GenVertexArrays(1, &m_vertexArray);
  gl.BindVertexArray(m_vertexArray);
  gl.GenBuffers(1, &m_vertexBuffer);
  gl.BindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
  // Room for the four 2D corners of one quad, 8 floats, which drawImage refills on each draw;
  // attribute 0 reads two floats per vertex.
  gl.BufferData(GL_ARRAY_BUFFER, sizeof(float) * 8, nullptr, GL_STREAM_DRAW);
  gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  gl.EnableVertexAttribArray(0);
  makeScratchTexture(gl, m_imageScratch);
  makeScratchTexture(gl, m_maskScratch);
  makeScratchTexture(gl, m_destCopy);
  makeScratchTexture(gl, m_frameTexture);
  gl.GenFramebuffers(1, &m_frameBuffer);
  // Blending happens in the shader from the copied destination, so fixed-function blending stays
  // off.
  gl.Disable(GL_DEPTH_TEST);
  gl.Disable(GL_CULL_FACE);
  gl.Disable(GL_BLEND);
  // One check after all the calls catches an error raised by any of them.
  if (gl.GetError() != GL_NO_ERROR) {
    m_error = "OpenGL refused to set up the renderer";
    return true;
  }
  m_device->alive = true;
  return false;
}

bool CGpuRenderer::readSize() {
  std::int32_t width = 0, height = 0;
  m_window->getClientSize(width, height);
  // A minimized window may report a zero size; restoring it is tried once before giving up.
  if ((width <= 0 || height <= 0) && m_window->isMinimized()) {
    m_window->restore();
    m_window->getClientSize(width, height);
  }
  if (width <= 0 || height <= 0) {
    m_error = "the window has no client area";
    return true;
  }
  // The framebuffer may have more pixels than the client area on a scaled desktop; it is what
  // is drawn into.
  std::int32_t drawableWidth = 0, drawableHeight = 0;
  m_context->getDrawableSize(drawableWidth, drawableHeight);
  // Example: a client area of 800x600 with a 1200x900 drawable gives a 1200x900 screen; a drawable
  // size of zero falls back to the client size.
  m_screen.width = drawableWidth > 0 ? drawableWidth : width;
  m_screen.height = drawableHeight > 0 ? drawableHeight : height;
  // The kept frame may have the old size, so capture reads the back buffer until the next
  // endScene.
  m_frameKept = false;
  return false;
}

bool CGpuRenderer::checkLost() {
  const CGlApi& gl = m_device->gl;
  // Queried only while not yet lost, and only where setUpDevice kept the function pointer.
  if (!m_lost && gl.GetGraphicsResetStatus && gl.GetGraphicsResetStatus() != GL_NO_ERROR)
    onContextLost();
  return m_lost;
}

void CGpuRenderer::onContextLost() {
  // A second report changes nothing.
  if (m_lost) return;
  m_lost = true;
  // The context's objects are gone with it; nothing may call into it any more. Surfaces keep
  // their memory rows, which the software routines draw from.
  m_device->alive = false;
  // The old target may be a CGpuSurface; dropping it makes getRenderTarget return the fallback.
  m_target = nullptr;
  // From here on beginScene, endScene, clearScreen and capture go to the fallback.
  m_fallback.initialize(m_window);
}

ISurface* CGpuRenderer::getRenderTarget() {
  if (m_target) return m_target;
  // A null m_target stands for the screen: the window framebuffer or, after a loss, the fallback's
  // memory screen.
  return m_lost ? static_cast<ISurface*>(&m_fallback) : &m_screen;
}

void CGpuRenderer::setRenderTarget(ISurface* surface) {
  // Mapping both screen objects to null lets drawsWithShaders and drawImage recognise the screen
  // by the null check alone.
  m_target = surface == &m_screen || surface == &m_fallback ? nullptr : surface;
}

std::int32_t CGpuRenderer::beginScene() {
  if (m_lost) return m_fallback.beginScene();
  // 0 means the frame may be drawn, 1 that no usable context is there. The context is made current
  // before checkLost because the reset status is asked of the current context.
  if (!m_device->alive || !m_context || m_context->makeCurrent()) return 1;
  // A reset found here sends this very frame to the fallback.
  if (checkLost()) return m_fallback.beginScene();
  return 0;
}

void CGpuRenderer::endScene() {
  if (m_lost) {
    m_fallback.endScene();
    return;
  }
  if (!m_device->alive) return;
  const CGlApi& gl = m_device->gl;
  // Keep the finished frame for capture before presenting may discard the back buffer.
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  gl.BindTexture(GL_TEXTURE_2D, m_frameTexture);
  // Storage is allocated again only when the screen size changed, and is then attached to
  // m_frameBuffer again so capture can read the texture through it.
  if (m_frameWidth != m_screen.width || m_frameHeight != m_screen.height) {
    m_frameWidth = m_screen.width;
    m_frameHeight = m_screen.height;
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_frameWidth, m_frameHeight, 0, GL_BGRA,
                  GL_UNSIGNED_BYTE, nullptr);
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_frameTexture, 0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  // Copies from read framebuffer 0, bound just above, into the whole texture.
  gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, m_frameWidth, m_frameHeight);
  m_frameKept = true;
  // capture now sees m_frameKept and reads the texture rather than the back buffer.
  if (m_context->wantsFrames()) {
    capture(m_keptFrame);
    if (m_keptFrame.getBits())
      m_context->keepFrame(m_keptFrame.getBits(), m_keptFrame.getWidth(), m_keptFrame.getHeight(),
                           m_keptFrame.getPitch());
  }
  m_context->swapBuffers();
  // A reset during presenting is noticed here, and the next beginScene goes to the fallback.
  checkLost();
}

void CGpuRenderer::clearScreen() {
  m_target = nullptr;
  // A new frame is being drawn: capture reads it from the back buffer until it is presented.
  m_frameKept = false;
  if (m_lost) {
    m_fallback.clearScreen();
    return;
  }
  if (!m_device->alive) return;
  const CGlApi& gl = m_device->gl;
  // Recorded so that read-backs elsewhere rebind the default framebuffer afterwards.
  m_device->drawFramebuffer = 0;
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  // A scissor left from a draw would otherwise limit the clear to that rectangle.
  gl.Disable(GL_SCISSOR_TEST);
  gl.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  gl.Clear(GL_COLOR_BUFFER_BIT);
}

void CGpuRenderer::capture(ISurface& surface) {
  if (m_lost) {
    m_fallback.capture(surface);
    return;
  }
  // create reports failure with true, and the surface is then left as it is.
  if (surface.create(m_screen.width, m_screen.height, Rgb32, 0)) return;
  // Without context objects the capture is a blank picture of the screen's size.
  if (!m_device->alive) {
    surface.clear();
    return;
  }
  const CGlApi& gl = m_device->gl;
  // The kept frame is used only while it is current and has the screen's size; otherwise the back
  // buffer holds the frame being drawn.
  const bool kept =
      m_frameKept && m_frameWidth == m_screen.width && m_frameHeight == m_screen.height;
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, kept ? m_frameBuffer : 0);
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(m_screen.width) * m_screen.height * 4);
  // Alignment 1 packs the rows tightly, width * 4 bytes each, which the copy loop below depends
  // on.
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadPixels(0, 0, m_screen.width, m_screen.height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
  // drawImage and clearScreen bind read and draw together through GL_FRAMEBUFFER, so the read
  // binding goes back to the recorded draw target.
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_device->drawFramebuffer);
  // OpenGL rows run bottom-up; the surface's top-down.
  surface.lock();
  const std::size_t pitch = static_cast<std::size_t>(m_screen.width) * 4;
  // Example with height 600: surface row 0 takes OpenGL row 599 and row 599 takes row 0; rows the
  // surface does not give out are skipped.
  for (std::int32_t y = 0; y < m_screen.height; ++y) {
    std::uint8_t* line = surface.getLine(y);
    if (line)
      std::memcpy(line, rows.data() + static_cast<std::size_t>(m_screen.height - 1 - y) * pitch,
                  pitch);
  }
  surface.unlock();
}

std::shared_ptr<ILayer> CGpuRenderer::createLayer() {
  // Without a factory no layer can be made and null is returned.
  return m_layerFactory ? m_layerFactory() : nullptr;
}

bool CGpuRenderer::drawsWithShaders() {
  // A nonzero option, the off-screen switch, or a dead or lost context sends drawing to the
  // software routines.
  if (m_option != 0 || !m_device->alive || m_lost) return false;
  if (m_target == nullptr) return true;
  auto* surface = dynamic_cast<CGpuSurface*>(m_target);
  // Asking for framebuffer() may create the texture and framebuffer object and upload the memory
  // rows along the way.
  return surface && surface->isRenderTarget() && surface->getFormat() == Rgb32 &&
         surface->framebuffer() != 0;
}

bool CGpuRenderer::bindSurface(const ISurface& surface, GLenum unit, GLuint scratch) {
  const CGlApi& gl = m_device->gl;
  gl.ActiveTexture(unit);
  // A CGpuSurface brings its own texture; texture() may upload into it by binding on the active
  // unit, which is why the unit is selected first.
  if (auto* own = dynamic_cast<CGpuSurface*>(const_cast<ISurface*>(&surface))) {
    const GLuint texture = own->texture();
    gl.ActiveTexture(unit);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    return texture != 0;
  }
  // A memory surface (a prepared picture, the rule mask, a bar) is uploaded for this draw.
  const std::uint8_t* rows = surface.getLine(0);
  // A surface without rows, such as the screen target, cannot be sampled, and the draw is dropped.
  if (!rows) return false;
  const bool gray = surface.getFormat() == Gray8;
  gl.BindTexture(GL_TEXTURE_2D, scratch);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // A row length in pixels lets padded rows be uploaded in place: pitch 1040 at 4 bytes per pixel
  // gives 260 while the width may be 256.
  gl.PixelStorei(GL_UNPACK_ROW_LENGTH, surface.getPitch() / surface.getBytesPerPixel());
  gl.TexImage2D(GL_TEXTURE_2D, 0, gray ? GL_R8 : GL_RGBA8, surface.getWidth(), surface.getHeight(),
                0, gray ? GL_RED : GL_BGRA, GL_UNSIGNED_BYTE, rows);
  // Reset so that later uploads assume tightly packed rows again.
  gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  return true;
}

void CGpuRenderer::copyTarget(std::int32_t x, std::int32_t y, std::int32_t width,
                              std::int32_t height) {
  // Texture unit 2 is the one the shader's dest sampler reads.
  const CGlApi& gl = m_device->gl;
  gl.ActiveTexture(GL_TEXTURE2);
  gl.BindTexture(GL_TEXTURE_2D, m_destCopy);
  // Storage only grows, side by side: after 100x50, a request of 80x70 allocates 100x70. The copy
  // lands at texel (0, 0), so the shader reads it relative to destOrigin.
  if (m_destWidth < width || m_destHeight < height) {
    m_destWidth = std::max(m_destWidth, width);
    m_destHeight = std::max(m_destHeight, height);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_destWidth, m_destHeight, 0, GL_BGRA,
                  GL_UNSIGNED_BYTE, nullptr);
  }
  // Reads from the framebuffer bound for reading, which drawImage binds to the target before it
  // calls.
  gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
}

void CGpuRenderer::drawImage(const ISurface& image, const ISurface* mask, const CRect& clip,
                             const CMatrix2D& world, std::int32_t mode, float alpha,
                             std::uint32_t colorKey) {
  // Nothing is drawn when the opacity rounds below 1, when layers draw in software, when nothing
  // is visible or when a texture cannot be bound.
  const std::int32_t opacity = effectiveOpacity(alpha);
  if (opacity < 1 || !drawsWithShaders()) return;
  auto* targetSurface = dynamic_cast<CGpuSurface*>(m_target);
  const std::int32_t targetWidth = targetSurface ? targetSurface->getWidth() : m_screen.width;
  const std::int32_t targetHeight = targetSurface ? targetSurface->getHeight() : m_screen.height;
  const SPlacement place = placeOnTarget(image, mask, clip, world, targetWidth, targetHeight);
  if (!place.visible) return;

  const CGlApi& gl = m_device->gl;
  // Only the default framebuffer is flipped: framebuffer objects keep rows in memory order, which
  // syncToMemory depends on.
  const bool flip = targetSurface == nullptr;
  const GLuint framebuffer = targetSurface ? targetSurface->framebuffer() : 0;
  if (!bindSurface(image, GL_TEXTURE0, m_imageScratch)) return;
  if (place.useMask && !bindSurface(*mask, GL_TEXTURE1, m_maskScratch)) return;
  // The target must be bound before copyTarget reads from it.
  m_device->drawFramebuffer = framebuffer;
  gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl.Viewport(0, 0, targetWidth, targetHeight);

  // The target's pixels under the picture, in window coordinates of the framebuffer.
  const std::int32_t width = place.right - place.left;
  const std::int32_t height = place.bottom - place.top;
  // Example: target height 600, rows 100 to 150, gives window y 450.
  const std::int32_t windowY = flip ? targetHeight - place.bottom : place.top;
  // Opaque copies (normal mode without coverage, or the colour key at full opacity) replace the
  // target's colour without reading it, so they need no copy of it.
  const bool hasAlpha = place.useMask || image.getFormat() == Argb32;
  const bool normal = mode < 1 || mode > 4;
  const bool replaces = opacity == 255 && ((normal && !hasAlpha) || mode == 3);
  // Takes the covered pixels from the target bound above, before the draw changes them.
  if (!replaces) copyTarget(place.left, windowY, width, height);

  const CGpuProgram& p = m_program;
  gl.UseProgram(p.id());
  gl.Uniform2f(p.targetSize, static_cast<float>(targetWidth), static_cast<float>(targetHeight));
  gl.Uniform1i(p.flip, flip ? 1 : 0);
  gl.Uniform1i(p.targetHeight, targetHeight);
  gl.Uniform1i(p.image, 0);
  gl.Uniform1i(p.mask, 1);
  gl.Uniform1i(p.dest, 2);
  gl.Uniform2i(p.destOrigin, place.left, windowY);
  gl.Uniform2i(p.origin, place.originX, place.originY);
  gl.Uniform1i(p.imageFormat, image.getFormat());
  gl.Uniform1i(p.transformed, place.transformed ? 1 : 0);
  gl.Uniform1i(p.hasMask, place.useMask ? 1 : 0);
  gl.Uniform4i(p.source, place.source.getLeft(), place.source.getTop(), place.source.getWidth(),
               place.source.getHeight());
  // The walk goes to the shader twice, as wrapped 32-bit integers and as floats.
  gl.Uniform4i(p.walk, wrapped(place.walk[0]), wrapped(place.walk[1]), wrapped(place.walk[2]),
               wrapped(place.walk[3]));
  gl.Uniform2i(p.walkY, wrapped(place.walk[4]), wrapped(place.walk[5]));
  gl.Uniform4f(p.walkFloat, static_cast<float>(place.walk[0]), static_cast<float>(place.walk[1]),
               static_cast<float>(place.walk[2]), static_cast<float>(place.walk[3]));
  gl.Uniform2f(p.walkYFloat, static_cast<float>(place.walk[4]), static_cast<float>(place.walk[5]));
  gl.Uniform1i(p.mode, mode);
  gl.Uniform1i(p.opacity, opacity);
  // Only the low 24 colour bits are passed: 0xFF00FF00 becomes 0x00FF00.
  gl.Uniform1i(p.colorKey, static_cast<GLint>(colorKey & 0xFFFFFFu));

  const float x0 = static_cast<float>(place.left);
  const float y0 = static_cast<float>(place.top);
  const float x1 = static_cast<float>(place.right);
  const float y1 = static_cast<float>(place.bottom);
  // Strip order top-left, top-right, bottom-left, bottom-right covers the rectangle with two
  // triangles, in target pixel coordinates.
  const float corners[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
  gl.BindVertexArray(m_vertexArray);
  gl.BindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
  gl.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STREAM_DRAW);
  // The scissor, in window coordinates, keeps the draw inside the covered rectangle; disabling it
  // afterwards keeps clears and other draws from being cut.
  gl.Enable(GL_SCISSOR_TEST);
  gl.Scissor(place.left, windowY, width, height);
  gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  gl.Disable(GL_SCISSOR_TEST);
  // Leaves unit 0 active for texture binds made outside this draw.
  gl.ActiveTexture(GL_TEXTURE0);
  // The target's memory rows are now stale, and the next access to them reads them back.
  if (targetSurface) targetSurface->markTextureNewer();
}

}  // namespace velmora
