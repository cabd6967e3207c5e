// CTweenRegistry: the engine-wide owner of running tweens, advanced once per frame before the
// engine's frame update. Ids come from a counter that only grows, so iteration is creation order.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "display/tween.h"

namespace velmora {

class CTweenRegistry {
 public:
  // Takes ownership; returns the new id (ids start at 1, so 0 never names a tween). A tween
  // registered while the registry is updating joins the update of the next frame.
  std::int32_t registerTween(std::unique_ptr<ITween> tween);
  // True while a tween with that id is held (in either map), stopped ones until the next update.
  bool isTweenActive(std::int32_t id) const;
  void stopTween(std::int32_t id);
  void finishTween(std::int32_t id);
  // The tween, or null.
  ITween* getTween(std::int32_t id) const;

  // Advances every tween in id order to the frame time `now` (ms) and destroys those that ended.
  void update(std::uint32_t now);

  std::size_t size() const { return m_tweens.size() + m_registeredDuringUpdate.size(); }

 private:
  std::map<std::int32_t, std::unique_ptr<ITween>> m_tweens;
  std::map<std::int32_t, std::unique_ptr<ITween>> m_registeredDuringUpdate;
  std::int32_t m_nextId = 1;
  bool m_updating = false;
};

}  // namespace velmora
