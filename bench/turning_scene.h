// The stress scene of moving, turning layers: a 1280x720 opaque background and 30 sprites of
// 400x600 with soft alpha (an ellipse whose edge fades over a band of 40 pixels), each at its
// own position, opacity and angle, and every one moving, fading and turning a little every frame
// as endless tweens of left, top, alpha and rotate make them. Every sprite is prepared
// (resampled) again each frame; the rotated bounding boxes hold about 15 million pixels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "sprite_scene.h"

namespace velmora::bench {

constexpr std::int32_t kTurningWidth = 400;
constexpr std::int32_t kTurningHeight = 600;
constexpr int kTurningSprites = 30;

// An ellipse filling the picture, opaque inside and fading to transparent over its outer 40
// pixels, with colours that change across it so that resampling mixes distinct neighbours.
inline SurfacePtr makeSoftEllipse(IGraphicsRenderer& renderer, int index) {
  SurfacePtr sprite = renderer.createSurface();
  sprite->create(kTurningWidth, kTurningHeight, Argb32, 0);
  const float radiusX = kTurningWidth / 2.0f, radiusY = kTurningHeight / 2.0f;
  for (std::int32_t y = 0; y < kTurningHeight; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(sprite->getLine(y));
    for (std::int32_t x = 0; x < kTurningWidth; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - radiusX) / radiusX;
      const float dy = (static_cast<float>(y) + 0.5f - radiusY) / radiusY;
      // Distance to the edge in pixels, roughly: (1 - r) times the mean radius.
      const float inside = (1.0f - std::sqrt(dx * dx + dy * dy)) * 250.0f;
      const auto alpha = static_cast<std::uint32_t>(std::clamp(inside / 40.0f, 0.0f, 1.0f) * 255);
      row[x] = (alpha << 24) | (static_cast<std::uint32_t>(index * 8 + y / 5) & 0xFF) << 16 |
               (static_cast<std::uint32_t>(x * 3 / 5) & 0xFF) << 8 |
               (static_cast<std::uint32_t>(128 + index * 4) & 0xFF);
    }
  }
  return sprite;
}

class CTurningScene {
 public:
  // The renderer must be initialised and able to make layers (its layer factory set).
  explicit CTurningScene(std::shared_ptr<IGraphicsRenderer> renderer)
      : m_renderer(std::move(renderer)), m_background(makeBackground(*m_renderer)) {
    m_root = CVelmoraLayer::makeGroup(m_renderer, nullptr, nullptr);
    m_root->insert("0background", makeNode(m_renderer, m_background));
    std::mt19937 random(19);
    for (int i = 0; i < kTurningSprites; ++i) {
      Sprite sprite;
      sprite.node = makeNode(m_renderer, makeSoftEllipse(*m_renderer, i));
      sprite.left = -100 + static_cast<std::int32_t>(random() % 1080);
      sprite.top = -150 + static_cast<std::int32_t>(random() % 420);
      sprite.angle = static_cast<std::int32_t>(random() % 360);
      sprite.turn = 1 + static_cast<std::int32_t>(random() % 3);
      sprite.phase = static_cast<std::int32_t>(random() % 240);
      char name[16];
      std::snprintf(name, sizeof name, "sprite%02d", i);
      m_root->insert(name, sprite.node);
      m_sprites.push_back(sprite);
    }
    m_root->commit();
    move();
  }

  // The next frame: every sprite turns by its speed, moves along a small circle and fades
  // between 96 and 255, each at its own phase.
  void move() {
    ++m_frame;
    for (Sprite& sprite : m_sprites) {
      sprite.angle = (sprite.angle + sprite.turn) % 360;
      const double phase = (m_frame + sprite.phase) * 2 * 3.14159265358979 / 240;
      sprite.node->setRotate(sprite.angle);
      sprite.node->setLeft(sprite.left +
                           static_cast<std::int32_t>(std::lround(40 * std::cos(phase))));
      sprite.node->setTop(sprite.top +
                          static_cast<std::int32_t>(std::lround(30 * std::sin(phase))));
      sprite.node->setAlpha(
          96 + static_cast<std::int32_t>(std::lround(159 * (0.5 + 0.5 * std::sin(phase)))));
    }
  }

  // One frame as the engine draws a scene that covers the screen: no clearing.
  void draw() {
    m_renderer->beginScene();
    m_renderer->setRenderTarget(nullptr);
    m_root->drawPass(CMatrix2D(), 255.0f);
    m_renderer->endScene();
  }

 private:
  struct Sprite {
    std::shared_ptr<CVelmoraLayer> node;
    std::int32_t left = 0, top = 0, angle = 0, turn = 1, phase = 0;
  };

  std::shared_ptr<IGraphicsRenderer> m_renderer;
  SurfacePtr m_background;
  std::shared_ptr<CVelmoraLayer> m_root;
  std::vector<Sprite> m_sprites;
  int m_frame = 0;
};

}  // namespace velmora::bench
