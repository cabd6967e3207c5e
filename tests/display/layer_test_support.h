// Helpers of the layer tests: small surfaces with given pixels, image nodes on a software
// renderer that draws into a memory screen, and pixel reads.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "display/layer.h"
#include "display/velmora_layer.h"
#include "graphics/gdi_renderer.h"
#include "graphics/surface.h"

namespace velmora::testing {

// A window of a fixed size that keeps a copy of the last frame presented to it.
class CMemoryWindow : public IRenderWindow {
 public:
  CMemoryWindow(std::int32_t width, std::int32_t height) : m_width(width), m_height(height) {}
  void getClientSize(std::int32_t& width, std::int32_t& height) const override {
    width = m_width;
    height = m_height;
  }
  bool isMinimized() const override { return false; }
  void restore() override {}
  void present(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
               std::int32_t pitch) override {
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    if (m_frame.getWidth() != width || m_frame.getHeight() != height || !m_frame.hasStorage()) {
      if (m_frame.create(width, height, Rgb32, 0)) return;
    }
    for (std::int32_t y = 0; y < height; ++y) {
      std::memcpy(m_frame.getLine(y), pixels + static_cast<std::int64_t>(y) * pitch,
                  static_cast<std::size_t>(width) * 4);
    }
  }
  // The last presented frame (Rgb32, top-down); empty before the first one.
  const CSurface& lastFrame() const { return m_frame; }

 private:
  std::int32_t m_width;
  std::int32_t m_height;
  CSurface m_frame;
};

// A surface of width x height in `format` whose pixels are `pixels`, row by row (one value per
// pixel: the byte for Gray8, the word otherwise).
inline SurfacePtr makeSurface(std::int32_t width, std::int32_t height, std::int32_t format,
                              const std::vector<std::uint32_t>& pixels) {
  auto surface = std::make_shared<CSurface>();
  if (surface->create(width, height, format, 0)) return nullptr;
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* row = surface->getLine(y);
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint32_t value = pixels[static_cast<std::size_t>(y * width + x)];
      if (format == Gray8) {
        row[x] = static_cast<std::uint8_t>(value);
      } else {
        for (int byte = 0; byte < 4; ++byte)
          row[x * 4 + byte] = static_cast<std::uint8_t>(value >> (8 * byte));
      }
    }
  }
  return surface;
}

// A software renderer drawing into a cleared width x height screen, with CLayer as its layers.
struct CScreen {
  CScreen(std::int32_t width, std::int32_t height) : window(width, height) {
    renderer = std::make_shared<CGdiRenderer>();
    renderer->setLayerFactory(softwareLayerFactory(renderer.get()));
    renderer->initialize(&window);
    renderer->clearScreen();
  }

  // The B, G, R of a screen pixel as 0xRRGGBB (the fourth byte is not part of the picture).
  std::uint32_t pixel(std::int32_t x, std::int32_t y) const {
    return static_cast<std::uint32_t>(renderer->getPixel(CPoint(x, y))) & 0xFFFFFFu;
  }

  std::shared_ptr<CVelmoraLayer> group() const {
    return CVelmoraLayer::makeGroup(renderer, nullptr, nullptr);
  }

  std::shared_ptr<CVelmoraLayer> image(const SurfacePtr& surface) const {
    auto layer = std::make_shared<CLayer>(renderer.get());
    layer->setSurface(surface);
    return CVelmoraLayer::makeImageNode(renderer, nullptr, nullptr, layer);
  }

  CMemoryWindow window;
  std::shared_ptr<CGdiRenderer> renderer;
};

// One channel of a 0xRRGGBB word (0 blue, 1 green, 2 red).
inline int channel(std::uint32_t word, int index) {
  return static_cast<int>((word >> (8 * index)) & 0xFF);
}

}  // namespace velmora::testing
