#include "display/transition.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "display/draw_picture.h"
#include "display/tween_registry.h"
#include "display/velmora_layer.h"
#include "graphics/prepare.h"
#include "graphics/scale_bilinear.h"

namespace velmora {

namespace {

// The overlay starts every capture as opaque black, so a back tree that does not cover the
// screen shows black where nothing is drawn, as the screen does after a clear.
constexpr std::uint32_t kOpaqueBlack = 0xff000000u;

// The smallest opacity a display object still draws with (2^-23), as the layer tree uses it.
constexpr float kVisibleAlpha = 1.1920929e-7f;

std::uint8_t ruleMaskValue(std::int64_t rule, std::int64_t low, std::int64_t high, float step) {
  if (rule <= low) return 255;
  if (rule >= high) return 0;
  // Only reached with a positive vague: low < rule < high, so the exact product is below 256;
  // for a very wide edge the float product can still round up to 256, which is no byte.
  return static_cast<std::uint8_t>(
      std::min(255.0f, std::trunc(static_cast<float>(high - rule) * step)));
}

// Whether a tween runs on a visible node of the back version: the scene the overlay shows then
// changes from frame to frame. Hidden nodes are not drawn, so their subtrees are not searched.
bool backTreeBusy(const CLayerSet& node) {
  const std::shared_ptr<CDisplayObject> object = node.getBackObject();
  if (object && !object->getVisible()) return false;
  const auto* tweened = dynamic_cast<const CVelmoraLayer*>(&node);
  if (tweened != nullptr && tweened->isBusy()) return true;
  for (const auto& entry : node.getBackChildren()) {
    if (entry.second && backTreeBusy(*entry.second)) return true;
  }
  return false;
}

}  // namespace

void computeRuleMask(const ISurface& rule, ISurface& mask, std::int32_t threshold,
                     std::int32_t vague) {
  if (rule.getFormat() != Gray8) return;
  const std::int64_t low = std::int64_t{threshold} - vague;
  const std::int64_t high = std::int64_t{threshold} + vague;
  const float step = vague > 0 ? 256.0f / (2.0f * static_cast<float>(vague)) : 0.0f;
  const bool alphaByte = mask.getBytesPerPixel() == 4;
  const std::int32_t width = std::min(rule.getWidth(), mask.getWidth());
  const std::int32_t height = std::min(rule.getHeight(), mask.getHeight());
  mask.lock();
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* in = rule.getLine(y);
    std::uint8_t* out = mask.getLine(y);
    if (in == nullptr || out == nullptr) break;
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint8_t value = ruleMaskValue(in[x], low, high, step);
      if (alphaByte)
        out[std::int64_t{x} * 4 + 3] = value;
      else
        out[x] = value;
    }
  }
  mask.unlock();
}

bool CTransition::initialize(IGraphicsRenderer& renderer, std::int32_t width, std::int32_t height) {
  m_width = width;
  m_height = height;
  m_overlay = renderer.createSurface();
  if (!m_overlay || m_overlay->create(width, height, Argb32, kSurfaceRenderTarget) ||
      m_rule.create(width, height, Gray8, 0) || m_mask.create(width, height, Gray8, 0)) {
    m_overlay.reset();
    return true;
  }
  m_rule.clear();
  m_mask.clear();
  return false;
}

void CTransition::beginCrossfade() {
  m_type = kCrossfade;
  m_overlayAlpha = 0;
}

void CTransition::beginRule(const ISurface& rule, std::int32_t vague) {
  if (rule.getWidth() == m_rule.getWidth() && rule.getHeight() == m_rule.getHeight()) {
    for (std::int32_t y = 0; y < m_rule.getHeight(); ++y) {
      const std::uint8_t* in = rule.getLine(y);
      std::uint8_t* out = m_rule.getLine(y);
      if (in == nullptr || out == nullptr) break;
      std::copy(in, in + m_rule.getWidth(), out);
    }
  } else {
    scaleBilinear(0, 0, rule.getWidth(), rule.getHeight(), 0, 0, m_rule.getWidth(),
                  m_rule.getHeight(), rule, m_rule);
  }
  m_type = kRule;
  m_vague = vague;
  m_threshold = -vague;
}

void CTransition::end(CVelmoraLayer& root) {
  if (m_type == kRule) m_maskAttached = false;
  m_type = kNone;
  m_captureNeeded = true;
  root.commit();
}

void CTransition::finish(CTweenRegistry& tweens, CVelmoraLayer& root) {
  if (m_tweenId != 0) tweens.finishTween(m_tweenId);
  if (running()) end(root);
}

void CTransition::captureBack(IGraphicsRenderer& renderer, CVelmoraLayer& root) {
  m_overlay->lock();
  m_overlay->fill(kOpaqueBlack);
  m_overlay->unlock();
  // The overlay is drawn into like any off-screen surface, with the software routines.
  const std::int32_t option = renderer.getOption();
  renderer.setOption(1);
  renderer.setRenderTarget(m_overlay.get());
  root.drawBack(CMatrix2D(), 255.0f);
  renderer.setRenderTarget(nullptr);
  renderer.setOption(option);
}

void CTransition::draw(IGraphicsRenderer& renderer, CVelmoraLayer& root,
                       const CMatrix2D& screenMatrix) {
  if (m_type == kNone || !m_overlay) return;
  // A still back tree is captured once per transition; one with running tweens every frame.
  if (m_captureNeeded || backTreeBusy(root)) {
    m_captureNeeded = false;
    captureBack(renderer, root);
  }
  if (m_type == kRule) {
    m_maskAttached = true;
    computeRuleMask(m_rule, m_mask, m_threshold, m_vague);
  }

  const float alpha = static_cast<float>(m_overlayAlpha) * 255.0f / 255.0f;
  if (!(alpha >= kVisibleAlpha)) return;
  // Through an image layer of the renderer, so the OpenGL renderer draws it with its shader.
  drawPicture(renderer, m_overlay, m_maskAttached ? &m_mask : nullptr, screenMatrix, alpha);
}

}  // namespace velmora
