// ILayerInput: what the layer input pass needs from the engine. The renderer host gives one to
// the root of the layer tree; every node hands it on to its children and its image layer while
// the pass runs, so that an image layer can read the mouse and post its handlers without any
// state shared between engines.
#pragma once

#include <cstdint>

#include "graphics/matrix.h"
#include "script/script_block.h"

namespace velmora {

class ILayerInput {
 public:
  virtual ~ILayerInput() = default;
  // The mouse position in logical screen coordinates.
  virtual std::int32_t mouseX() = 0;
  virtual std::int32_t mouseY() = 0;
  // The primary button went down this frame.
  virtual bool primaryPressed() = 0;
  // The primary button is held (it went down this frame or earlier and is not yet released).
  virtual bool primaryDown() = 0;
  // Maps logical screen coordinates into the space the tree's world matrices map into (the
  // screen matrix the pass runs with).
  virtual const CMatrix2D& screenMatrix() const = 0;
  // Runs the handler `record` of event `kind`; with `oncePerFrame` (click and rollover without
  // penetration) at most one handler of that kind runs in a frame.
  virtual void postLayerEvent(std::int32_t kind, bool oncePerFrame, const CScriptBlock& record) = 0;
};

}  // namespace velmora
