// IMessageLayerSource: how the drawing side reaches the message layers. The text subsystem builds
// on the display tree, so the renderer host knows its message layers only through this interface,
// which the text host installs into it.
#pragma once

#include <memory>
#include <string>

#include "graphics/matrix.h"

namespace velmora {

class CVelmoraLayer;

class IMessageLayerSource {
 public:
  virtual ~IMessageLayerSource() = default;

  // The node that stands for the message layer `name` (a layer id "~NAME" names it), so that the
  // layer tags and tweens can change it like any node; null when there is no such layer.
  virtual std::shared_ptr<CVelmoraLayer> findMessageLayer(const std::string& name) = 0;
  // The input pass (draw false) or the draw pass of every message layer outside the layer tree,
  // in name order, with the screen matrix.
  virtual void messageLayerPass(const CMatrix2D& screenMatrix, bool draw) = 0;
};

}  // namespace velmora
