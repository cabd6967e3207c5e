// CGdiRenderer: the software renderer. The screen buffer is the renderer itself, an Rgb32
// memory surface of the window's client size, rows top-down; endScene hands the whole buffer
// to the window every frame. It owns the few threads that share the rows of large drawing calls.
#pragma once

#include <memory>

#include "graphics/renderer.h"
#include "graphics/row_workers.h"
#include "graphics/surface.h"

namespace velmora {

class CGdiRenderer : public CSurface, public IGraphicsRenderer {
 public:
  CGdiRenderer() = default;
  explicit CGdiRenderer(LayerFactory layerFactory) : m_layerFactory(std::move(layerFactory)) {}

  // Both bases ask for the size; it is the screen buffer's.
  std::int32_t getWidth() const override { return CSurface::getWidth(); }
  std::int32_t getHeight() const override { return CSurface::getHeight(); }

  bool initialize(IRenderWindow* window) override;
  std::int32_t beginScene() override { return 0; }
  void endScene() override { presentAll(); }
  void clearScreen() override;
  ISurface* getRenderTarget() override { return m_target ? m_target : this; }
  void setRenderTarget(ISurface* surface) override { m_target = surface; }
  void capture(ISurface& surface) override;
  std::int32_t getOption() const override { return m_option; }
  void setOption(std::int32_t option) override { m_option = option; }
  std::shared_ptr<ILayer> createLayer() override;
  SurfacePtr createSurface() override { return std::make_shared<CSurface>(); }

  // Shows part of the buffer: the window presenters of this port always take whole frames,
  // so a rectangle presents the whole buffer as well.
  void presentRect(const CRect& area);
  // Shows the whole buffer.
  void presentAll();
  IRenderWindow* getWindow() const { return m_window; }
  void setLayerFactory(LayerFactory factory) { m_layerFactory = std::move(factory); }
  // The threads that share the rows of large drawing calls, started on the first request.
  CRowWorkers& rowWorkers();

 private:
  std::unique_ptr<CRowWorkers> m_rowWorkers;
  IRenderWindow* m_window = nullptr;
  ISurface* m_target = nullptr;
  std::int32_t m_option = 0;
  LayerFactory m_layerFactory;
};

}  // namespace velmora
