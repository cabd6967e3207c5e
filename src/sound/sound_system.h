// CSoundSystem: the engine's sound, attached to it as its ISoundHost. It owns the loaders, the
// player factory on the mixer, the music and effect managers, the engine's sound state (the
// current and previous music, the effect channels by name) and the recorded state a save file
// keeps (the looping music tag and each channel's looping effect tag). It declares the sound
// tags in the engine's table when it is built.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound_host_interface.h"
#include "script/script_block.h"
#include "sound/sound_device.h"
#include "sound/sound_manager.h"

namespace velmora {

class CVelmora;

class CSoundSystem final : public ISoundHost {
 public:
  // What a save file stores to start the sounds again: the last looping `splay`/`sxfade` and
  // per channel the last looping `seplay`, their `gain` and `pan` kept up to date.
  using SRecordedState = SSoundRecords;

  CSoundSystem(CVelmora& engine, ISoundDevice& device);
  ~CSoundSystem() override;
  CSoundSystem(const CSoundSystem&) = delete;
  CSoundSystem& operator=(const CSoundSystem&) = delete;

  void reset() override;
  void update() override;
  void syncVolumes() override;
  std::int32_t channelHandle(const std::string& name) override;
  bool isPlaying(std::int32_t handle) override;
  void setFinishHandler(const std::string& id, const CScriptBlock& record) override;
  void clearFinishHandler(const std::string& id) override;
  void writeSoundInfo(const std::string& id, bool hasId, const std::string& name,
                      CVelmoraVariables& variables) override;
  SSoundRecords recordedSounds() const override { return m_recorded; }
  void restoreRecordedSounds(const SSoundRecords& records) override { m_recorded = records; }

  CVelmora& engine() { return m_engine; }
  CSoundManager& music() { return m_music; }
  CSoundManager& effects() { return m_effects; }
  CSoundManager::Handle& musicHandle() { return m_musicHandle; }
  CSoundManager::Handle& previousMusicHandle() { return m_previousMusicHandle; }
  std::map<std::string, CSoundManager::Handle>& channels() { return m_channels; }
  SRecordedState& recorded() { return m_recorded; }

 private:
  CVelmora& m_engine;
  // Listed first: the managers add themselves to it as they are built.
  std::vector<CSoundManager*> m_managers;
  CSoundManager m_music;
  CSoundManager m_effects;
  CSoundManager::Handle m_musicHandle = 0;
  CSoundManager::Handle m_previousMusicHandle = 0;
  std::map<std::string, CSoundManager::Handle> m_channels;
  SRecordedState m_recorded;
};

}  // namespace velmora
