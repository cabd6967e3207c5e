/*
 * Connects a movie's decoder to the sound player. write copies the kept channels of each decoded
 * frame into a bounded queue, the player pulls that queue as its sound source, and update starts
 * the player once two halves are queued. begin must come first; end, which begin also calls,
 * closes the player and zeroes m_sourceChannels, after which write and update do nothing.
 */
#include "app/movie_sound.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace velmora {

// The samples waiting to be heard, as a sound source that never ends: short of samples it
// hands out silence.
class CMovieSound::CQueue final : public ISound {
 public:
  CQueue(std::uint32_t sampleRate, std::uint16_t channels)
      : m_sampleRate(sampleRate),
        m_channels(channels),
        m_limit(static_cast<std::size_t>(sampleRate) * channels * kMaximumQueuedMs / 1000) {}

  std::size_t size() const { return m_samples.size(); }

  void push(std::int16_t sample) {
    m_samples.push_back(sample);
    if (m_samples.size() > m_limit) {
      // Whole sample frames go, so the channels stay in step.
      for (std::uint16_t c = 0; c < m_channels; ++c) m_samples.pop_front();
    }
  }

  [[nodiscard]] bool open(std::shared_ptr<CFile> /*file*/) override { return true; }
  std::int32_t read(void* buffer, std::int32_t bytes) override {
    if (bytes <= 0) return 0;
    const std::size_t wanted = static_cast<std::size_t>(bytes) / sizeof(std::int16_t);
    const std::size_t taken = std::min(wanted, m_samples.size());
    auto* out = static_cast<std::int16_t*>(buffer);
    std::copy_n(m_samples.begin(), taken, out);
    m_samples.erase(m_samples.begin(), m_samples.begin() + static_cast<std::ptrdiff_t>(taken));
    std::memset(static_cast<std::uint8_t*>(buffer) + taken * sizeof(std::int16_t), 0,
                static_cast<std::size_t>(bytes) - taken * sizeof(std::int16_t));
    // Every request is reported as met in full, padded with zeros, so the stream never looks
    // finished to the player.
    return bytes;
  }
  void rewind() override {}
  std::uint32_t getSampleRate() override { return m_sampleRate; }
  std::uint16_t getBitsPerSample() override { return 16; }
  std::uint16_t getChannels() override { return m_channels; }
  std::uint32_t getDataSize() override { return 0; }
  std::uint32_t getContinuationSize() override { return 0; }

 private:
  std::uint32_t m_sampleRate;
  std::uint16_t m_channels;
  std::size_t m_limit;
  std::deque<std::int16_t> m_samples;
};

CMovieSound::CMovieSound(ISoundDevice& device) : m_player(device) {}

CMovieSound::~CMovieSound() = default;

void CMovieSound::begin(std::int32_t sampleRate, std::int32_t channels) {
  end();
  if (sampleRate <= 0 || channels <= 0) return;
  // A 6-channel movie keeps channels 0 and 1, while write still steps through the source 6 samples
  // per frame.
  m_keptChannels = std::min(channels, 2);
  m_queue = std::make_shared<CQueue>(static_cast<std::uint32_t>(sampleRate),
                                     static_cast<std::uint16_t>(m_keptChannels));
  // A true result is a failure here: the queue is dropped and m_sourceChannels stays 0, so the
  // movie runs without sound.
  if (m_player.createBuffer(m_queue, false, kHalfMs)) {
    m_queue.reset();
    return;
  }
  // Both halves' worth of samples: at 44100 Hz stereo, 2 × 44100 × 60 / 1000 × 2 = 10584.
  m_startSamples = 2 * static_cast<std::size_t>(sampleRate) * kHalfMs / 1000 *
                   static_cast<std::size_t>(m_keptChannels);
  m_sourceChannels = channels;
}

void CMovieSound::write(const std::int16_t* samples, std::size_t frames) {
  if (m_sourceChannels == 0 || samples == nullptr) return;
  const auto stride = static_cast<std::size_t>(m_sourceChannels);
  for (std::size_t i = 0; i < frames; ++i)
    for (std::int32_t c = 0; c < m_keptChannels; ++c) m_queue->push(samples[i * stride + c]);
}

void CMovieSound::end() {
  m_player.close();
  m_queue.reset();
  m_sourceChannels = 0;
  m_keptChannels = 0;
  m_started = false;
}

void CMovieSound::update() {
  if (m_sourceChannels == 0) return;
  if (!m_started) {
    if (m_queue->size() < m_startSamples) return;
    // When the player fails to start, the movie sound is ended, so later writes and updates are
    // ignored.
    if (m_player.play(true)) {
      end();
      return;
    }
    m_started = true;
  }
  m_player.update();
}

}  // namespace velmora
