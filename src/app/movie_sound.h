// CMovieSound: a full-window movie's sound, played through the sound device like a streamed
// effect. The movie hands its decoded samples over as it decodes, about as fast as its pictures
// come due; they wait in a queue that a streaming player (two short halves, refilled once per
// frame) drains at the movie's own rate, the device resampling to its output rate. The player
// starts once the queue holds both halves, so the sound runs that far (two halves) behind the
// decoding and a refill finds a whole half waiting. An empty queue plays silence, so a movie
// whose sound lags its pictures pauses its sound instead of repeating old samples. The sound
// plays at full volume: the music and effect volumes of the game leave it alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "sound/sound_device.h"
#include "sound/sound_player.h"
#include "video/movie_audio.h"

namespace velmora {

class CMovieSound final : public IMovieAudio {
 public:
  // Each half of the player's buffer: short, so the sound follows the pictures closely, and
  // long enough that a frame or two late does not replay a half.
  static constexpr std::int32_t kHalfMs = 60;
  // Samples decoded this far ahead of what is heard are dropped, oldest first.
  static constexpr std::int32_t kMaximumQueuedMs = 4000;

  explicit CMovieSound(ISoundDevice& device);
  ~CMovieSound() override;
  CMovieSound(const CMovieSound&) = delete;
  CMovieSound& operator=(const CMovieSound&) = delete;

  // Movies with more than two channels are heard through their first two.
  void begin(std::int32_t sampleRate, std::int32_t channels) override;
  void write(const std::int16_t* samples, std::size_t frames) override;
  void end() override;

  // Starts the player once enough samples wait, then refills the half of the buffer the device
  // is not playing; once per frame.
  void update();

  bool playing() const { return m_sourceChannels != 0; }

 private:
  class CQueue;

  CSoundPlayer m_player;
  std::shared_ptr<CQueue> m_queue;
  // The movie's channel count (0 while no movie sound plays) and how many of them are kept.
  std::int32_t m_sourceChannels = 0;
  std::int32_t m_keptChannels = 0;
  // Samples the queue holds before the player starts, and whether it has.
  std::size_t m_startSamples = 0;
  bool m_started = false;
};

}  // namespace velmora
