// ISoundHost: what the engine asks of the sound managers (music and sound effects). The engine
// keeps them going once per frame, waits for effect channels and resets them at boot.
// CNullSoundHost stands in while no sound subsystem is attached: nothing plays and no channel
// name is known.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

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
};

class CNullSoundHost final : public ISoundHost {
 public:
  void reset() override {}
  void update() override {}
  void syncVolumes() override {}
  std::int32_t channelHandle(const std::string& /*name*/) override { return -1; }
  bool isPlaying(std::int32_t /*handle*/) override { return false; }
};

}  // namespace velmora
