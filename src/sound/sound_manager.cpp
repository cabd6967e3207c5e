/*
 * Keeps a map from handles to sound objects, each a player with gain factors and running tweens,
 * both keyed by id. `create` loads the named sound through the loaders, opens a fresh player and
 * hands out the next handle. `play`, `stop`, `setGain` and `setPan` either set a value at once or
 * replace the tween under that id. Gain tween callbacks look the handle up again before writing.
 * Each frame `updateTweens` moves the fades and `updateAll` lets the players refill; stopped
 * objects stay until `removeFinished`, which every `create` runs in all listed managers.
 */
#include "sound/sound_manager.h"

#include <algorithm>
#include <cmath>

namespace velmora {

// An unset id gives 1000, the neutral factor in the volume product.
std::int32_t CSoundManager::CSoundObject::gain(std::int32_t id) const {
  auto found = gains.find(id);
  return found == gains.end() ? 1000 : found->second;
}

CSoundManager::CSoundManager(std::shared_ptr<ISoundPlayerFactory> players,
                             std::shared_ptr<CSoundLoaders> loaders,
                             std::vector<CSoundManager*>& allManagers)
    : m_players(std::move(players)), m_loaders(std::move(loaders)), m_allManagers(allManagers) {
  // The list is held by reference, so it must outlive this manager; the destructor takes the entry
  // out again so no other manager's `create` reaches a destroyed one.
  m_allManagers.push_back(this);
}

CSoundManager::~CSoundManager() {
  m_allManagers.erase(std::remove(m_allManagers.begin(), m_allManagers.end(), this),
                      m_allManagers.end());
}

CSoundManager::CSoundObject* CSoundManager::find(Handle handle) {
  auto found = m_objects.find(handle);
  return found == m_objects.end() ? nullptr : &found->second;
}

const CSoundManager::CSoundObject* CSoundManager::find(Handle handle) const {
  auto found = m_objects.find(handle);
  return found == m_objects.end() ? nullptr : &found->second;
}

CSoundManager::Handle CSoundManager::create(const std::string& name, bool whole) {
  // An object created but not yet played also has a stopped player, so it is erased here too if
  // any `create` runs before its `play`.
  for (CSoundManager* manager : m_allManagers) manager->removeFinished();
  std::shared_ptr<ISound> sound;
  // `loadByName` returns false on success, so true means the name could not be loaded.
  if (m_loaders->loadByName(sound, name)) return 0;
  std::shared_ptr<ISoundPlayer> player = m_players->create();
  if (!player || player->open(sound, whole)) return 0;
  // Handles start at 1, so 0 stays free to report failure.
  const Handle handle = m_nextHandle++;
  m_objects.emplace(handle, CSoundObject(*this, std::move(player)));
  return handle;
}

bool CSoundManager::play(Handle handle, std::int32_t fadeInMs, bool loop) {
  CSoundObject* object = find(handle);
  if (object == nullptr) return true;
  // Replaces any fade still running, such as a fade-out started by `stop`.
  object->tweens.erase(kFadeGain);
  if (fadeInMs != 0) {
    object->gains[kFadeGain] = 0;
    object->tweens.emplace(kFadeGain,
                           CSoundTween(0, 1000, fadeInMs, [this, handle](std::int32_t v) {
                             if (CSoundObject* target = find(handle)) {
                               target->gains[kFadeGain] = v;
                               applyVolume(*target);
                             }
                           }));
  }
  applyVolume(*object);
  return object->player->play(loop);
}

void CSoundManager::stop(Handle handle, std::int32_t fadeOutMs) {
  CSoundObject* object = find(handle);
  if (object == nullptr) return;
  object->tweens.erase(kFadeGain);
  if (fadeOutMs == 0) {
    // Erasing drops the object and with it this manager's reference to the player; the handle
    // stops resolving at once.
    m_objects.erase(handle);
    return;
  }
  std::shared_ptr<ISoundPlayer> player = object->player;
  // The fade-out starts from the current fade gain, so stopping halfway through a fade-in at 600
  // goes 600 → 0 rather than jumping to 1000.
  object->tweens.emplace(kFadeGain, CSoundTween(
                                        object->gain(kFadeGain), 0, fadeOutMs,
                                        [this, handle](std::int32_t v) {
                                          if (CSoundObject* target = find(handle)) {
                                            target->gains[kFadeGain] = v;
                                            applyVolume(*target);
                                          }
                                        },
                                        [player] { player->stop(); }));
}

void CSoundManager::setGain(Handle handle, std::int32_t id, std::int32_t value, std::int32_t ms) {
  CSoundObject* object = find(handle);
  if (object == nullptr) return;
  object->tweens.erase(id);
  if (ms == 0) {
    // Example: with master 1000, `setGain(h, kTagGain, 500, 0)` sends 500 to the player.
    object->gains[id] = value;
    applyVolume(*object);
    return;
  }
  object->tweens.emplace(
      id, CSoundTween(object->gain(id), value, ms, [this, handle, id](std::int32_t v) {
        if (CSoundObject* target = find(handle)) {
          target->gains[id] = v;
          applyVolume(*target);
        }
      }));
}

std::int32_t CSoundManager::getGain(Handle handle, std::int32_t id) const {
  const CSoundObject* object = find(handle);
  return object == nullptr ? -1 : object->gain(id);
}

void CSoundManager::setPan(Handle handle, std::int32_t pan, std::int32_t ms) {
  CSoundObject* object = find(handle);
  if (object == nullptr) return;
  object->tweens.erase(kPanTween);
  if (ms == 0) {
    // The pan is not kept among the gains; the player holds it and `getPan` reads it back from
    // there.
    object->player->setPan(pan);
    return;
  }
  std::shared_ptr<ISoundPlayer> player = object->player;
  object->tweens.emplace(kPanTween, CSoundTween(player->getPan(), pan, ms,
                                                [player](std::int32_t v) { player->setPan(v); }));
}

std::int32_t CSoundManager::getPan(Handle handle) const {
  const CSoundObject* object = find(handle);
  return object == nullptr ? 0 : object->player->getPan();
}

std::int32_t CSoundManager::isPlaying(Handle handle) const {
  const CSoundObject* object = find(handle);
  return object == nullptr ? 0 : object->player->getState();
}

void CSoundManager::setFinishAction(Handle handle, ISoundPlayer::FinishAction action) {
  if (CSoundObject* object = find(handle)) object->player->setFinishAction(std::move(action));
}

void CSoundManager::clearFinishAction(Handle handle) {
  if (CSoundObject* object = find(handle)) object->player->clearFinishAction();
}

void CSoundManager::setMasterVolume(std::int32_t volume) {
  m_masterVolume = volume;
  // Re-applies every object's volume so the new master takes effect immediately.
  for (auto& entry : m_objects) applyVolume(entry.second);
}

std::int32_t CSoundManager::effectiveVolume(Handle handle) const {
  const CSoundObject* object = find(handle);
  if (object == nullptr) return 0;
  double volume = m_masterVolume;
  // Example: master 1000, fade gain 500, tag gain 800 gives 1000 × 0.5 × 0.8 = 400.
  for (const auto& gain : object->gains) volume *= gain.second / 1000.0;
  // Adding 0.5 and flooring rounds halves up, so 399.5 becomes 400.
  return static_cast<std::int32_t>(std::floor(volume + 0.5));
}

void CSoundManager::applyVolume(CSoundObject& object) {
  double volume = m_masterVolume;
  // Same formula as `effectiveVolume`; the two must stay identical so the reported value matches
  // what the player got.
  for (const auto& gain : object.gains) volume *= gain.second / 1000.0;
  object.player->setVolume(static_cast<std::int32_t>(std::floor(volume + 0.5)));
}

void CSoundManager::updateTweens(std::int64_t now) {
  // A completion may stop a player but never removes an object, so the walk stays valid.
  for (auto& entry : m_objects) {
    auto& tweens = entry.second.tweens;
    // A tween whose `update` returns true is erased, and `erase` yields the next iterator so the
    // walk continues.
    for (auto tween = tweens.begin(); tween != tweens.end();)
      tween = tween->second.update(now) ? tweens.erase(tween) : std::next(tween);
  }
}

void CSoundManager::updateAll() {
  // Finish actions post handlers, which only move the script position; still, the players are
  // held here so that nothing a handler does can free one while it is being updated.
  std::vector<std::shared_ptr<ISoundPlayer>> players;
  // The snapshot is taken first so the loop runs over the player pointers instead of over map
  // nodes a handler could touch.
  players.reserve(m_objects.size());
  for (auto& entry : m_objects) players.push_back(entry.second.player);
  for (auto& player : players) player->update();
}

void CSoundManager::removeFinished() {
  std::erase_if(m_objects, [](const auto& entry) {
    return entry.second.player->getState() == ISoundPlayer::kStopped;
  });
}

void CSoundManager::clear() {
  m_objects.clear();
}

}  // namespace velmora
