// Players: one output buffer of the sound device fed from a sound source. A streaming player
// keeps two halves of one second each and refills the half the device is not playing once per
// frame; a whole-buffer player (effects played once) holds the entire sound. Both report the end
// of the sound through a finish action.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "sound/sound_device.h"
#include "sound/sound_source.h"

namespace velmora {

class ISoundPlayer {
 public:
  using FinishAction = std::function<void()>;

  static constexpr std::int32_t kStopped = 0;
  static constexpr std::int32_t kPlayingOnce = 1;
  static constexpr std::int32_t kLooping = 2;

  virtual ~ISoundPlayer() = default;
  // False on success.
  [[nodiscard]] virtual bool open(std::shared_ptr<ISound> sound, bool whole) = 0;
  virtual void close() = 0;
  virtual void update() = 0;
  // False on success.
  virtual bool play(bool loop) = 0;
  virtual void stop() = 0;
  virtual std::int32_t getState() = 0;
  virtual std::int32_t getVolume() = 0;
  virtual std::int32_t getPan() = 0;
  virtual const FinishAction& getFinishAction() = 0;
  // Per mille (1000 full); the device gets hundredths of a decibel.
  virtual void setVolume(std::int32_t volume) = 0;
  // -1000 (left) … 1000 (right).
  virtual void setPan(std::int32_t pan) = 0;
  virtual void setFinishAction(FinishAction action) = 0;
  virtual void clearFinishAction() = 0;
};

class ISoundPlayerFactory {
 public:
  virtual ~ISoundPlayerFactory() = default;
  virtual std::shared_ptr<ISoundPlayer> create() = 0;
};

class CSoundPlayer final : public ISoundPlayer {
 public:
  // One second of silence, 44100 Hz 16-bit stereo; it opens on no file.
  class CSilence final : public ISound {
   public:
    [[nodiscard]] bool open(std::shared_ptr<CFile> /*file*/) override { return true; }
    std::int32_t read(void* buffer, std::int32_t bytes) override;
    void rewind() override {}
    std::uint32_t getSampleRate() override { return 44100; }
    std::uint16_t getBitsPerSample() override { return 16; }
    std::uint16_t getChannels() override { return 2; }
    std::uint32_t getDataSize() override { return 176400; }
    std::uint32_t getContinuationSize() override { return 0; }
  };

  // A whole buffer never holds more than this; a longer sound (or a header claiming one) is cut.
  static constexpr std::size_t kMaximumWholeBytes = std::size_t{64} << 20;

  explicit CSoundPlayer(ISoundDevice& device) : m_device(device) {}
  ~CSoundPlayer() override;
  CSoundPlayer(const CSoundPlayer&) = delete;
  CSoundPlayer& operator=(const CSoundPlayer&) = delete;

  [[nodiscard]] bool open(std::shared_ptr<ISound> sound, bool whole) override;
  void close() override;
  void update() override;
  bool play(bool loop) override;
  void stop() override;
  std::int32_t getState() override { return m_state; }
  std::int32_t getVolume() override { return m_volume; }
  std::int32_t getPan() override { return m_pan; }
  const FinishAction& getFinishAction() override { return m_finishAction; }
  void setVolume(std::int32_t volume) override;
  void setPan(std::int32_t pan) override;
  void setFinishAction(FinishAction action) override { m_finishAction = std::move(action); }
  void clearFinishAction() override { m_finishAction = nullptr; }

  // The buffer: the whole sound, or two halves of `lengthMs` each. False on success.
  [[nodiscard]] bool createBuffer(std::shared_ptr<ISound> sound, bool whole, std::int32_t lengthMs);

 private:
  // Fills `bytes` of the staging buffer from the sound. Short of data: a sound played once (or
  // one whose loop yields nothing) gets silence after its end and `ended` is set; a looping one
  // starts again. -1 when the source reports an error or gave nothing at all on `firstFill`.
  std::int32_t fill(std::size_t bytes, bool looping, bool firstFill, bool& ended);
  // The countdown after the last sample: the third refill after it stops the player.
  void countDownToEnd();
  void finish();

  ISoundDevice& m_device;
  ISoundDevice::BufferId m_buffer = 0;
  SPcmFormat m_format;
  std::size_t m_halfSize = 0;
  std::size_t m_bufferSize = 0;
  std::int32_t m_state = kStopped;
  std::int32_t m_volume = 1000;
  std::int32_t m_pan = 0;
  FinishAction m_finishAction;
  std::shared_ptr<ISound> m_sound;
  bool m_whole = false;
  bool m_nextHalfIsSecond = false;
  std::int32_t m_endCountdown = 0;
  // Set once a looping sound's loop turned out empty: it then ends like a sound played once.
  bool m_loopEmpty = false;
  std::vector<std::uint8_t> m_staging;
};

class CSoundPlayerFactory final : public ISoundPlayerFactory {
 public:
  explicit CSoundPlayerFactory(ISoundDevice& device) : m_device(device) {}
  std::shared_ptr<ISoundPlayer> create() override {
    return std::make_shared<CSoundPlayer>(m_device);
  }

 private:
  ISoundDevice& m_device;
};

}  // namespace velmora
