// ISoundHost: what the engine asks of the sound managers (music and sound effects). The engine
// keeps them going once per frame, waits for effect channels, resets them at boot, hands them the
// sound-finish records and asks them for `get_sound_info`.
// CNullSoundHost stands in while no sound subsystem is attached: nothing plays and no channel
// name is known.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "script/script_block.h"

namespace velmora {

class CVelmoraVariables;

// What a save file keeps to start the sounds again: the looping music tag (when music loops) and
// per effect channel its last looping play tag, each with later gain and pan changes merged in.
struct SSoundRecords {
  bool music = false;
  CScriptBlock musicRecord;
  std::map<std::string, CScriptBlock> channels;
};

class ISoundHost {
 public:
  virtual ~ISoundHost() = default;

  // Boot: every sound stops and both managers forget their sounds and channels.
  virtual void reset() = 0;
  // Once per frame: the players refill their streaming buffers and report finished sounds.
  virtual void update() = 0;
  // Once per frame and after boot: the master volumes follow `s.bgmvol` and `s.sevol`, each
  // channel's gain its `s.segain.` variable; channels whose sound has ended are forgotten.
  virtual void syncVolumes() = 0;

  // The handle of the sound an effect channel name maps to, -1 when the name is unknown.
  virtual std::int32_t channelHandle(const std::string& name) = 0;
  // True while the effect sound with that handle plays.
  virtual bool isPlaying(std::int32_t handle) = 0;

  // The sound-finish record of the current music (empty id) or of the effect channel `id`
  // (only when that channel exists); the sound posts it when it ends.
  virtual void setFinishHandler(const std::string& id, const CScriptBlock& record) = 0;
  virtual void clearFinishHandler(const std::string& id) = 0;

  // The `get_sound_info` results under `name`: the channel `id` when `hasId`, else the music
  // and every channel.
  virtual void writeSoundInfo(const std::string& id, bool hasId, const std::string& name,
                              CVelmoraVariables& variables) = 0;

  // The recorded sound tags, for saving; and, on load, the records to keep before the engine
  // replays them (replayed tags do not record themselves again).
  virtual SSoundRecords recordedSounds() const { return SSoundRecords(); }
  virtual void restoreRecordedSounds(const SSoundRecords& /*records*/) {}
};

class CNullSoundHost final : public ISoundHost {
 public:
  void reset() override {}
  void update() override {}
  void syncVolumes() override {}
  std::int32_t channelHandle(const std::string& /*name*/) override { return -1; }
  bool isPlaying(std::int32_t /*handle*/) override { return false; }
  void setFinishHandler(const std::string& /*id*/, const CScriptBlock& /*record*/) override {}
  void clearFinishHandler(const std::string& /*id*/) override {}
  void writeSoundInfo(const std::string& /*id*/, bool /*hasId*/, const std::string& /*name*/,
                      CVelmoraVariables& /*variables*/) override {}
};

}  // namespace velmora
