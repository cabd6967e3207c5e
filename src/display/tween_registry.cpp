// CTweenRegistry: registration, lookup and the once-per-frame update of every running tween.
#include "display/tween_registry.h"

#include <utility>

namespace velmora {

std::int32_t CTweenRegistry::registerTween(std::unique_ptr<ITween> tween) {
  const std::int32_t id = m_nextId++;
  // Inserting into the map being walked would disturb the update; such tweens wait.
  auto& target = m_updating ? m_registeredDuringUpdate : m_tweens;
  target[id] = std::move(tween);
  return id;
}

ITween* CTweenRegistry::getTween(std::int32_t id) const {
  // An entry whose tween was destroyed during this update holds null until the update ends.
  if (auto found = m_tweens.find(id); found != m_tweens.end()) return found->second.get();
  if (auto found = m_registeredDuringUpdate.find(id); found != m_registeredDuringUpdate.end()) {
    return found->second.get();
  }
  return nullptr;
}

bool CTweenRegistry::isTweenActive(std::int32_t id) const {
  return getTween(id) != nullptr;
}

void CTweenRegistry::stopTween(std::int32_t id) {
  if (ITween* tween = getTween(id)) tween->stop();
}

void CTweenRegistry::finishTween(std::int32_t id) {
  if (ITween* tween = getTween(id)) tween->finish();
}

void CTweenRegistry::update(std::uint32_t now) {
  m_updating = true;
  bool anyEnded = false;
  for (auto& [id, tween] : m_tweens) {
    if (tween && tween->update(now)) {
      // Destroying a tween can release its target, whose destructor stops other tweens through
      // this registry; the entry therefore stays (empty) until the walk is over.
      std::unique_ptr<ITween> ended = std::move(tween);
      ended.reset();
      anyEnded = true;
    }
  }
  m_updating = false;
  if (anyEnded) std::erase_if(m_tweens, [](const auto& entry) { return !entry.second; });
  if (!m_registeredDuringUpdate.empty()) {
    m_tweens.merge(m_registeredDuringUpdate);
    m_registeredDuringUpdate.clear();
  }
}

}  // namespace velmora
