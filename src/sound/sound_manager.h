// CSoundManager: numbered sound objects, each a player with its gains, pan and running fades.
// The engine keeps one for music and one for effects; both are listed in the sound system's
// manager list so that creating a sound in one cleans finished sounds out of all of them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sound/sound_loaders.h"
#include "sound/sound_player.h"
#include "sound/sound_tween.h"

namespace velmora {

class CSoundManager {
 public:
  using Handle = std::int32_t;

  // Gain ids: the fade gain, the tag's `gain`, the channel's `s.segain.` variable.
  static constexpr std::int32_t kFadeGain = -1;
  static constexpr std::int32_t kTagGain = 0;
  static constexpr std::int32_t kChannelGain = 1;
  // The tween id of the pan.
  static constexpr std::int32_t kPanTween = -2;

  class CSoundObject {
   public:
    CSoundObject(CSoundManager& manager, std::shared_ptr<ISoundPlayer> player)
        : manager(&manager), player(std::move(player)) {}

    CSoundManager* manager;
    std::shared_ptr<ISoundPlayer> player;
    // Missing ids count as 1000.
    std::map<std::int32_t, std::int32_t> gains;
    std::map<std::int32_t, CSoundTween> tweens;

    std::int32_t gain(std::int32_t id) const;
  };

  CSoundManager(std::shared_ptr<ISoundPlayerFactory> players,
                std::shared_ptr<CSoundLoaders> loaders, std::vector<CSoundManager*>& allManagers);
  ~CSoundManager();
  CSoundManager(const CSoundManager&) = delete;
  CSoundManager& operator=(const CSoundManager&) = delete;

  // A new sound object for the named file; 0 when it cannot be loaded or played.
  Handle create(const std::string& name, bool whole);
  // False on success.
  bool play(Handle handle, std::int32_t fadeInMs, bool loop);
  void stop(Handle handle, std::int32_t fadeOutMs);
  void setGain(Handle handle, std::int32_t id, std::int32_t value, std::int32_t ms);
  // 1000 when unset, -1 for a handle that is not registered.
  std::int32_t getGain(Handle handle, std::int32_t id) const;
  void setPan(Handle handle, std::int32_t pan, std::int32_t ms);
  std::int32_t getPan(Handle handle) const;
  // The player's state (0 stopped, 1 playing once, 2 looping); 0 for an unknown handle.
  std::int32_t isPlaying(Handle handle) const;
  void setFinishAction(Handle handle, ISoundPlayer::FinishAction action);
  void clearFinishAction(Handle handle);
  void setMasterVolume(std::int32_t volume);
  std::int32_t getMasterVolume() const { return m_masterVolume; }
  // The effective volume: master × Π(gain / 1000), rounded.
  std::int32_t effectiveVolume(Handle handle) const;

  // Once per frame: the fades move to the frame time, then the players refill and report ends.
  void updateTweens(std::int64_t now);
  void updateAll();
  // Removes every object whose player has stopped (done on every create, in every manager).
  void removeFinished();
  // Removes every object; the next handle and master volume stay.
  void clear();

 private:
  CSoundObject* find(Handle handle);
  const CSoundObject* find(Handle handle) const;
  void applyVolume(CSoundObject& object);

  std::shared_ptr<ISoundPlayerFactory> m_players;
  std::shared_ptr<CSoundLoaders> m_loaders;
  std::vector<CSoundManager*>& m_allManagers;
  std::map<Handle, CSoundObject> m_objects;
  Handle m_nextHandle = 1;
  std::int32_t m_masterVolume = 1000;
};

}  // namespace velmora
