#include "display/platform/gl/gpu_layer.h"

namespace velmora {

std::shared_ptr<IDisplayObject> CGpuLayer::clone(bool copyValues) const {
  auto copy = std::make_shared<CGpuLayer>(m_gpu);
  if (copyValues) *copy = *this;
  return copy;
}

void CGpuLayer::onDraw(const CMatrix2D& worldMatrix, float alpha, std::uint32_t flags) {
  if (!m_gpu || !m_gpu->drawsWithShaders()) {
    CLayer::onDraw(worldMatrix, alpha, flags);
    return;
  }
  const SurfacePtr surface = getSurface();
  if (!surface) return;
  // The shader compares the key while composing, as the software routines do, so there is no
  // key to bake into the texture.
  m_flags &= ~kChangeColorKey;
  const SurfacePtr mask = getMask();
  m_gpu->drawImage(*surface, mask.get(), getClip(), worldMatrix, getLayerMode(), alpha,
                   getColorKey());
}

LayerFactory gpuLayerFactory(CGpuRenderer* renderer) {
  return [renderer]() -> std::shared_ptr<ILayer> { return std::make_shared<CGpuLayer>(renderer); };
}

}  // namespace velmora
