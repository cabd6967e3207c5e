// CGpuLayer: the image layer of the OpenGL renderer. It keeps everything of CLayer (properties,
// hit testing, the software preparation) and draws its picture through CGpuRenderer::drawImage
// when the renderer draws with shaders; while the off-screen switch is on, or the target is a
// memory surface, it draws with the software routines like CLayer.
#pragma once

#include <memory>

#include "display/layer.h"
#include "graphics/platform/gl/gpu_renderer.h"

namespace velmora {

class CGpuLayer : public CLayer {
 public:
  explicit CGpuLayer(CGpuRenderer* renderer) : CLayer(renderer), m_gpu(renderer) {}

  std::shared_ptr<IDisplayObject> clone(bool copyValues) const override;
  void onDraw(const CMatrix2D& worldMatrix, float alpha, std::uint32_t flags) override;

 private:
  CGpuRenderer* m_gpu;
};

// Makes CGpuLayer objects for a renderer (installed into the OpenGL renderer).
LayerFactory gpuLayerFactory(CGpuRenderer* renderer);

}  // namespace velmora
