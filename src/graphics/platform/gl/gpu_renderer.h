// CGpuRenderer: the OpenGL 3.3 renderer. It draws into the window's default framebuffer through
// a context the window offers (IRenderWindow::glContext), or into render-target surfaces through
// framebuffer objects. Image layers of this renderer (CGpuLayer) hand their picture, clip, mask,
// world matrix, blend mode, opacity and colour key to drawImage, whose shader reproduces the
// software renderer's preparation and compositing, so both renderers show the same picture.
// While the off-screen switch is on, or the target is a memory surface, layers draw with the
// software routines instead, as the layer tree expects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/gdi_renderer.h"
#include "graphics/matrix.h"
#include "graphics/platform/gl/gpu_device.h"
#include "graphics/platform/gl/gpu_program.h"
#include "graphics/platform/gl/gpu_surface.h"
#include "graphics/renderer.h"
#include "platform/gl_context.h"

namespace velmora {

class CGpuRenderer : public IGraphicsRenderer {
 public:
  CGpuRenderer();
  explicit CGpuRenderer(LayerFactory layerFactory);
  ~CGpuRenderer() override;
  CGpuRenderer(const CGpuRenderer&) = delete;
  CGpuRenderer& operator=(const CGpuRenderer&) = delete;

  // Needs a window with an OpenGL 3.3 core context. True on failure (no context, a missing
  // function, an old version, a shader that does not compile, an empty client area); error()
  // then says why. Called again after a resize, it only re-reads the size.
  bool initialize(IRenderWindow* window) override;
  std::int32_t beginScene() override;
  void endScene() override;
  void clearScreen() override;
  std::int32_t getWidth() const override { return m_screen.width; }
  std::int32_t getHeight() const override { return m_screen.height; }
  ISurface* getRenderTarget() override;
  // Null or the screen's own target object (as getRenderTarget gave it out) select the screen.
  void setRenderTarget(ISurface* surface) override;
  void capture(ISurface& surface) override;
  std::int32_t getOption() const override { return m_option; }
  void setOption(std::int32_t option) override { m_option = option; }
  std::shared_ptr<ILayer> createLayer() override;
  SurfacePtr createSurface() override { return std::make_shared<CGpuSurface>(m_device); }

  void setLayerFactory(LayerFactory factory) { m_layerFactory = std::move(factory); }
  // GL_RENDERER of the context, known after a successful initialize.
  const std::string& driverName() const { return m_driverName; }
  const std::string& error() const { return m_error; }
  // Waits until OpenGL has carried out everything asked of it (benchmarks time whole frames).
  void finish() {
    if (m_device->alive) m_device->gl.Finish();
  }
  // The context was lost (a driver reset reported by OpenGL, or by the window through
  // onContextLost): the renderer then goes on with the software routines in a memory screen
  // that it presents through the window, so the game keeps running with the same picture.
  bool lost() const { return m_lost; }
  void onContextLost();

  // Whether a layer drawing now goes through OpenGL: the off-screen switch is off and the
  // target is the screen or an Rgb32 render target of this renderer. (An Argb32 target keeps
  // coverage with formulas of its own; it is drawn with the software routines.)
  bool drawsWithShaders();
  // Draws `image` onto the current target as the software renderer would: the shown part
  // (clip), the optional Gray8 mask, the world matrix, the blend mode, the layer's computed
  // alpha (rounded to the opacity) and the transparent-colour key.
  void drawImage(const ISurface& image, const ISurface* mask, const CRect& clip,
                 const CMatrix2D& world, std::int32_t mode, float alpha, std::uint32_t colorKey);

  // True when GL_RENDERER names a software rasteriser (llvmpipe, softpipe, swrast).
  static bool isSoftwareRasteriser(const std::string& driverName);

 private:
  // The window's framebuffer as the layer tree sees it: a size without pixel rows, so that
  // software drawing aimed at it does nothing.
  class CScreenTarget : public ISurface {
   public:
    std::int32_t getWidth() const override { return width; }
    std::int32_t getHeight() const override { return height; }
    bool create(std::int32_t, std::int32_t, std::int32_t, std::uint32_t) override { return true; }
    std::int32_t getFormat() const override { return Rgb32; }
    std::int32_t getBytesPerPixel() const override { return 4; }
    std::int32_t getPitch() const override { return width * 4; }
    std::int64_t getByteSize() const override { return std::int64_t{width} * height * 4; }
    void lock() override {}
    void unlock() override {}
    std::uint8_t* getLine(std::int32_t) override { return nullptr; }
    const std::uint8_t* getLine(std::int32_t) const override { return nullptr; }
    std::int64_t getPixel(const CPoint&) const override { return -1; }
    void fill(std::uint32_t) override {}
    void clear() override {}

    std::int32_t width = 0;
    std::int32_t height = 0;
  };

  bool setUpDevice();
  bool readSize();
  // Binds a texture with the picture of `surface` to a texture unit: the surface's own texture,
  // or the unit's scratch texture filled from a memory surface.
  bool bindSurface(const ISurface& surface, GLenum unit, GLuint scratch);
  // Makes `texture` at least width x height (RGBA8) and copies that much of the bound
  // framebuffer, from window position (x, y), into it.
  void copyTarget(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  bool checkLost();

  std::shared_ptr<CGpuDevice> m_device = std::make_shared<CGpuDevice>();
  IRenderWindow* m_window = nullptr;
  IGlContext* m_context = nullptr;
  CScreenTarget m_screen;
  ISurface* m_target = nullptr;
  std::int32_t m_option = 0;
  LayerFactory m_layerFactory;
  std::string m_driverName;
  std::string m_error;
  bool m_lost = false;
  // The software screen after a lost context.
  CGdiRenderer m_fallback;
  bool m_frameKept = false;

  CGpuProgram m_program;
  GLuint m_vertexArray = 0;
  GLuint m_vertexBuffer = 0;
  GLuint m_imageScratch = 0;
  GLuint m_maskScratch = 0;
  GLuint m_destCopy = 0;
  std::int32_t m_destWidth = 0;
  std::int32_t m_destHeight = 0;
  // The last finished frame: presenting may leave the back buffer undefined, and capture must
  // see what the screen shows.
  GLuint m_frameTexture = 0;
  GLuint m_frameBuffer = 0;
  std::int32_t m_frameWidth = 0;
  std::int32_t m_frameHeight = 0;
  // The frame read back for a window that keeps frames.
  CSurface m_keptFrame;
};

}  // namespace velmora
