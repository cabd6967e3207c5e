// CSoundMixer: the software sound device. Players write PCM into its buffers on the frame thread;
// `mix` (called by the platform's audio sink, on the audio thread in a window or after each
// frame's update headless) adds every playing buffer into 44100 Hz 16-bit stereo with its volume
// and pan, resampling linearly from the buffer's own rate. One mutex guards the buffers; the
// frame thread holds it only to copy bytes or change a field, and `mix` never allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "sound/sound_device.h"

namespace velmora {

class CSoundMixer final : public ISoundDevice {
 public:
  static constexpr std::uint32_t kOutputRate = 44100;

  CSoundMixer();
  ~CSoundMixer() override;
  CSoundMixer(const CSoundMixer&) = delete;
  CSoundMixer& operator=(const CSoundMixer&) = delete;

  BufferId createBuffer(const SPcmFormat& format, std::size_t bytes) override;
  void releaseBuffer(BufferId buffer) override;
  bool write(BufferId buffer, std::size_t offset, const void* data, std::size_t bytes) override;
  void play(BufferId buffer, bool loop) override;
  void stop(BufferId buffer) override;
  void setPosition(BufferId buffer, std::size_t bytes) override;
  std::size_t position(BufferId buffer) override;
  bool isPlaying(BufferId buffer) override;
  void setVolume(BufferId buffer, std::int32_t millibels) override;
  void setPan(BufferId buffer, std::int32_t millibels) override;

  // Writes `frames` stereo sample frames of the mix and advances every playing buffer. Each
  // buffer adds sample × 10^(volume / 2000), the side opposite the pan further × 10^(-|pan| /
  // 2000); the sum is rounded to the nearest integer and clamped to 16 bits.
  void mix(std::int16_t* samples, std::size_t frames);

  // How many buffers exist (for tests of the players' clean-up).
  std::size_t bufferCount();

 private:
  struct SVoice;

  SVoice* find(BufferId buffer);

  std::mutex m_mutex;
  std::map<BufferId, std::unique_ptr<SVoice>> m_voices;
  BufferId m_nextId = 1;
};

}  // namespace velmora
