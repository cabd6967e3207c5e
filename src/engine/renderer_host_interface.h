// IRendererHost: what the engine asks of its drawing side. The drawing side (layer tree, tweens,
// transitions, renderer and surface cache) builds on the engine, so the engine only knows it
// through this interface; the shell creates the concrete host after the engine and attaches it
// before boot.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

class CVelmoraVariables;

class IRendererHost {
 public:
  virtual ~IRendererHost() = default;

  // Advances every registered tween to the frame time in milliseconds; runs once per frame
  // before the engine's frame update.
  virtual void updateTweens(std::uint32_t now) = 0;
  // The layer input pass over the front tree (root, sliders, message layers); does nothing
  // while a transition runs.
  virtual void inputPass() = 0;
  // Composes the frame and presents it (called by the frame loop unless the frame is late).
  virtual void drawFrame() = 0;

  // True while a crossfade or rule transition runs.
  virtual bool transitionRunning() const = 0;
  // Finishes the running transition's tween at once (its completion ends the transition).
  virtual void finishTransition() = 0;

  // The logical screen size (`ini.Width` x `ini.Height`, or the renderer's size).
  virtual std::int32_t screenWidth() const = 0;
  virtual std::int32_t screenHeight() const = 0;
  // True when the software renderer draws.
  virtual bool softwareRenderer() const = 0;

  // The window's client size changed: the screen matrix is recomputed and a running
  // transition captures the back tree again.
  virtual void onResize() = 0;

  // Shows or hides the layer at a dotted id at once: both the version on screen and the one
  // scripts edit change, so the next commit keeps it. An id that names no layer does nothing.
  virtual void setLayerVisible(const std::string& id, bool visible) = 0;

  // Loading a game: every layer under the root goes away (with its tweens) before the loaded
  // records rebuild the tree.
  virtual void removeAllLayers() {}

  // get_layer_info: writes name.left … name.visible (and with `map` the children) into the
  // store; false when no layer has that id.
  virtual bool writeLayerInfo(const std::string& id, bool map, const std::string& name,
                              CVelmoraVariables& variables) = 0;
};

}  // namespace velmora
