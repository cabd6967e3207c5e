// The scene the renderer benchmarks draw: a 1280x720 opaque background and 30 soft-edged Argb32
// sprites (discs fading over the outer quarter of their radius), a third of them rotated, a
// third scaled and a quarter at partial opacity, as image nodes of a layer group (what lyc
// makes), or of one turned group drawn through an intermediate picture. Surfaces and layers come
// from the renderer under test, so every renderer draws the same scene.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "display/layer.h"
#include "display/velmora_layer.h"
#include "graphics/renderer.h"
#include "graphics/surface.h"

namespace velmora::bench {

constexpr std::int32_t kScreenWidth = 1280;
constexpr std::int32_t kScreenHeight = 720;
constexpr int kSprites = 30;

// A window of the screen's size that takes each presented frame and drops it.
class CDiscardingWindow : public IRenderWindow {
 public:
  void getClientSize(std::int32_t& width, std::int32_t& height) const override {
    width = kScreenWidth;
    height = kScreenHeight;
  }
  bool isMinimized() const override { return false; }
  void restore() override {}
  void present(const std::uint8_t*, std::int32_t, std::int32_t, std::int32_t) override {}
};

inline SurfacePtr makeBackground(IGraphicsRenderer& renderer) {
  SurfacePtr background = renderer.createSurface();
  background->create(kScreenWidth, kScreenHeight, Rgb32, 0);
  for (std::int32_t y = 0; y < kScreenHeight; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(background->getLine(y));
    for (std::int32_t x = 0; x < kScreenWidth; ++x)
      row[x] = 0xFF000000u | (static_cast<std::uint32_t>(x / 5) << 16) |
               (static_cast<std::uint32_t>(y / 3) << 8) | 0x40u;
  }
  return background;
}

// A disc with a soft edge: full inside, fading over the outer quarter of the radius.
inline SurfacePtr makeSprite(IGraphicsRenderer& renderer, std::int32_t size, int index) {
  SurfacePtr sprite = renderer.createSurface();
  sprite->create(size, size, Argb32, 0);
  const float radius = static_cast<float>(size) / 2.0f;
  for (std::int32_t y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(sprite->getLine(y));
    for (std::int32_t x = 0; x < size; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - radius;
      const float dy = static_cast<float>(y) + 0.5f - radius;
      const float distance = std::sqrt(dx * dx + dy * dy) / radius;
      const float coverage = std::clamp((1.0f - distance) * 4.0f, 0.0f, 1.0f);
      const auto alpha = static_cast<std::uint32_t>(coverage * 255.0f);
      row[x] = (alpha << 24) | (static_cast<std::uint32_t>(index * 8) << 16) |
               (static_cast<std::uint32_t>(x) & 0xFF) << 8 | (static_cast<std::uint32_t>(y) & 0xFF);
    }
  }
  return sprite;
}

// An image node as lyc makes it: the layer anchored at its centre, placed by its left and top.
inline std::shared_ptr<CVelmoraLayer> makeNode(const std::shared_ptr<IGraphicsRenderer>& renderer,
                                               const SurfacePtr& image) {
  auto layer = std::dynamic_pointer_cast<CLayer>(renderer->createLayer());
  layer->setSurface(image);
  layer->setAnchorX(layer->getWidth() / 2);
  layer->setAnchorY(layer->getHeight() / 2);
  return CVelmoraLayer::makeImageNode(renderer, nullptr, nullptr, std::move(layer));
}

class CSpriteScene {
 public:
  enum class EGrouping {
    // Background and sprites side by side under the root.
    kFlat,
    // The sprites in one group turned by 3 degrees about the screen's centre and drawn through
    // an intermediate picture (lyprop intermediate_render), as a scene that fades or shakes as
    // one picture.
    kTurnedIntermediateGroup,
  };

  // The renderer must be initialised and able to make layers (its layer factory set).
  explicit CSpriteScene(std::shared_ptr<IGraphicsRenderer> renderer,
                        EGrouping grouping = EGrouping::kFlat)
      : m_renderer(std::move(renderer)), m_background(makeBackground(*m_renderer)) {
    m_root = CVelmoraLayer::makeGroup(m_renderer, nullptr, nullptr);
    m_root->insert("0background", makeNode(m_renderer, m_background));
    const bool grouped = grouping == EGrouping::kTurnedIntermediateGroup;
    std::mt19937 random(7);
    for (int i = 0; i < kSprites; ++i) {
      const std::int32_t size = 96 + static_cast<std::int32_t>(random() % 160);
      auto node = makeNode(m_renderer, makeSprite(*m_renderer, size, i));
      node->setLeft(static_cast<std::int32_t>(random() % 1100));
      node->setTop(static_cast<std::int32_t>(random() % 600));
      if (i % 3 == 1) {
        node->setRotate(static_cast<std::int32_t>(random() % 360));
        m_rotated.push_back(node);
      } else if (i % 3 == 2) {
        node->setXScale(65536 * 3 / 2);
        node->setYScale(65536 * 3 / 4);
      }
      if (i % 4 == 3) node->setAlpha(200);
      char name[24];
      std::snprintf(name, sizeof name, grouped ? "sprites.%02d" : "sprite%02d", i);
      m_root->insert(name, node);
    }
    m_root->commit();
    if (grouped) {
      const std::shared_ptr<CLayerSet> group = m_root->find("sprites");
      group->setIntermediateRender(true);
      group->setAnchorX(kScreenWidth / 2);
      group->setAnchorY(kScreenHeight / 2);
      group->setRotate(3);
    }
  }

  const SurfacePtr& background() const { return m_background; }

  // Every rotated sprite turns by a degree, as during a tween, so it is prepared again.
  void move() {
    for (const auto& node : m_rotated) node->setRotate((node->getRotate() + 1) % 360);
  }

  // The layer input pass the engine runs before drawing each frame.
  void inputPass() { m_root->inputPass(CMatrix2D(), 255.0f); }

  // One frame as the engine draws a scene that covers the screen: no clearing.
  void draw() {
    m_renderer->beginScene();
    m_renderer->setRenderTarget(nullptr);
    m_root->drawPass(CMatrix2D(), 255.0f);
    m_renderer->endScene();
  }

 private:
  std::shared_ptr<IGraphicsRenderer> m_renderer;
  SurfacePtr m_background;
  std::shared_ptr<CVelmoraLayer> m_root;
  std::vector<std::shared_ptr<CVelmoraLayer>> m_rotated;
};

}  // namespace velmora::bench
