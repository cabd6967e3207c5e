/*
 * Mixes many PCM buffers in software, each kept as a voice with its bytes, format, 32.32
 * fixed-point read position and per-side gains derived from millibel volume and pan. Frame-thread
 * calls create, write and change voices under one mutex. `mix`, holding the same mutex, works in
 * chunks of up to 256 frames: it zeroes a stack array of double sums, and each playing voice adds
 * interpolated, gain-scaled samples and advances. It then rounds and clamps the sums into
 * interleaved 16-bit stereo. A buffer played once stops itself at its end; a looping one wraps.
 */
#include "sound/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sound/decibels.h"

namespace velmora {

namespace {

// The position's upper bits are the frame index and the low 32 bits the fraction between frames.
constexpr int kFractionBits = 32;
constexpr std::uint64_t kOne = std::uint64_t{1} << kFractionBits;
// Turns the 32-bit fraction into a value in [0, 1) for interpolation.
constexpr double kFractionScale = 1.0 / static_cast<double>(kOne);
// Frames mixed in one pass over the buffers; the sums live on the stack.
constexpr std::size_t kChunkFrames = 256;

}  // namespace

struct CSoundMixer::SVoice {
  std::vector<std::uint8_t> data;
  SPcmFormat format;
  // `bytes / blockSize`; a trailing partial frame is never played.
  std::size_t frames = 0;
  bool playing = false;
  bool loop = false;
  // The position in sample frames of the buffer's own rate, as 32.32 fixed point, and the
  // step per output frame.
  std::uint64_t position = 0;
  // Example: a 22050 Hz buffer gets (22050 << 32) / 44100 = 2^31, half a frame per output frame; a
  // 44100 Hz buffer steps exactly one.
  std::uint64_t step = kOne;
  double gainLeft = 1.0;
  double gainRight = 1.0;
  std::int32_t volume = 0;
  std::int32_t pan = 0;

  void updateGains() {
    const double gain = millibelsToGain(volume);
    // A positive pan attenuates only the left side by `pan` millibels, a negative one only the
    // right; the other side keeps the plain volume gain.
    gainLeft = pan > 0 ? gain * millibelsToGain(-pan) : gain;
    gainRight = pan < 0 ? gain * millibelsToGain(pan) : gain;
  }

  // The two channels of frame `index` (mono gives both the same), as 16-bit values.
  void sampleAt(std::size_t index, double& left, double& right) const {
    const std::uint8_t* frame = data.data() + index * format.blockSize();
    if (format.bitsPerSample == 8) {
      // 8-bit samples are unsigned around 128, scaled by 256 to 16-bit range: 255 → 32512, 0 →
      // -32768.
      left = (frame[0] - 128) * 256.0;
      right = format.channels == 2 ? (frame[1] - 128) * 256.0 : left;
    } else {
      // Little-endian signed 16-bit; in stereo the right sample follows at bytes 2 and 3.
      left = static_cast<std::int16_t>(frame[0] | (frame[1] << 8));
      right = format.channels == 2 ? static_cast<std::int16_t>(frame[2] | (frame[3] << 8)) : left;
    }
  }

  // Adds up to `count` frames into `sums` (left, right pairs); stops the voice at the end of a
  // buffer played once.
  void mixInto(double* sums, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t index = static_cast<std::size_t>(position >> kFractionBits);
      // Reached when a looping position passed the end on the previous step, or after
      // `setPosition` to the end.
      if (index >= frames) {
        if (!loop) {
          playing = false;
          position = static_cast<std::uint64_t>(frames) << kFractionBits;
          return;
        }
        // The modulo keeps the fraction: with 100 frames, position 100.5 wraps to 0.5;
        // `createBuffer` guarantees at least one frame, so it never divides by zero.
        position %= static_cast<std::uint64_t>(frames) << kFractionBits;
        index = static_cast<std::size_t>(position >> kFractionBits);
      }
      double left = 0;
      double right = 0;
      sampleAt(index, left, right);
      const std::uint32_t fraction = static_cast<std::uint32_t>(position);
      if (fraction != 0) {
        // Linear interpolation towards the next frame: the start again when looping, else the
        // last frame held.
        std::size_t next = index + 1;
        // Once-played buffers interpolate the last frame with itself, so it is held instead of
        // reading past the data.
        if (next >= frames) next = loop ? 0 : index;
        double nextLeft = 0;
        double nextRight = 0;
        sampleAt(next, nextLeft, nextRight);
        const double t = fraction * kFractionScale;
        left += (nextLeft - left) * t;
        right += (nextRight - right) * t;
      }
      // Voices add into the same sums; clipping happens only once, in `mix`.
      sums[2 * i] += left * gainLeft;
      sums[2 * i + 1] += right * gainRight;
      position += step;
      // A buffer played once stops as soon as its last frame has been played.
      if (!loop && (position >> kFractionBits) >= frames) {
        playing = false;
        // The position is parked at the end so `position` reports the full length.
        position = static_cast<std::uint64_t>(frames) << kFractionBits;
        return;
      }
    }
  }
};

CSoundMixer::CSoundMixer() = default;
CSoundMixer::~CSoundMixer() = default;

CSoundMixer::BufferId CSoundMixer::createBuffer(const SPcmFormat& format, std::size_t bytes) {
  if ((format.bitsPerSample != 8 && format.bitsPerSample != 16) ||
      (format.channels != 1 && format.channels != 2) || format.sampleRate == 0 ||
      bytes < format.blockSize())
    return 0;
  auto voice = std::make_unique<SVoice>();
  voice->format = format;
  voice->frames = bytes / format.blockSize();
  // Unwritten bytes are silence: 0x80 for unsigned 8-bit data, 0 for 16-bit.
  voice->data.assign(bytes, format.bitsPerSample == 8 ? 0x80 : 0);
  voice->step = (static_cast<std::uint64_t>(format.sampleRate) << kFractionBits) / kOutputRate;
  // The allocation is done before locking; only the insertion happens under the mutex.
  std::lock_guard<std::mutex> lock(m_mutex);
  const BufferId id = m_nextId++;
  m_voices.emplace(id, std::move(voice));
  return id;
}

void CSoundMixer::releaseBuffer(BufferId buffer) {
  std::unique_ptr<SVoice> released;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_voices.find(buffer);
    if (found == m_voices.end()) return;
    // Moved out under the lock, the voice is destroyed when `released` goes out of scope.
    released = std::move(found->second);
    m_voices.erase(found);
  }
  // The bytes are freed outside the lock, so the audio thread never waits for it.
}

CSoundMixer::SVoice* CSoundMixer::find(BufferId buffer) {
  auto found = m_voices.find(buffer);
  return found == m_voices.end() ? nullptr : found->second.get();
}

bool CSoundMixer::write(BufferId buffer, std::size_t offset, const void* data, std::size_t bytes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  SVoice* voice = find(buffer);
  // Checks `bytes > size - offset` after `offset ≤ size`, so a huge `bytes` cannot wrap the sum;
  // true means nothing was written.
  if (voice == nullptr || offset > voice->data.size() || bytes > voice->data.size() - offset)
    return true;
  if (bytes > 0) std::memcpy(voice->data.data() + offset, data, bytes);
  return false;
}

void CSoundMixer::play(BufferId buffer, bool loop) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (SVoice* voice = find(buffer)) {
    voice->loop = loop;
    // Position is not reset here; starting again from the beginning relies on a prior
    // `setPosition`.
    voice->playing = true;
  }
}

void CSoundMixer::stop(BufferId buffer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (SVoice* voice = find(buffer)) voice->playing = false;
}

void CSoundMixer::setPosition(BufferId buffer, std::size_t bytes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Converts bytes to whole frames, clamped to the buffer length; the fraction is cleared.
  if (SVoice* voice = find(buffer))
    voice->position =
        static_cast<std::uint64_t>(std::min(bytes / voice->format.blockSize(), voice->frames))
        << kFractionBits;
}

std::size_t CSoundMixer::position(BufferId buffer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  SVoice* voice = find(buffer);
  if (voice == nullptr) return 0;
  // A looping buffer wraps its position lazily, on the next mix; report it wrapped already.
  std::size_t frame = static_cast<std::size_t>(voice->position >> kFractionBits);
  frame =
      voice->loop && voice->frames != 0 ? frame % voice->frames : std::min(frame, voice->frames);
  return frame * voice->format.blockSize();
}

bool CSoundMixer::isPlaying(BufferId buffer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  SVoice* voice = find(buffer);
  return voice != nullptr && voice->playing;
}

void CSoundMixer::setVolume(BufferId buffer, std::int32_t millibels) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (SVoice* voice = find(buffer)) {
    voice->volume = std::clamp(millibels, -10000, 0);
    voice->updateGains();
  }
}

void CSoundMixer::setPan(BufferId buffer, std::int32_t millibels) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (SVoice* voice = find(buffer)) {
    voice->pan = std::clamp(millibels, -10000, 10000);
    voice->updateGains();
  }
}

void CSoundMixer::mix(std::int16_t* samples, std::size_t frames) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Room for one chunk of stereo sums on the stack, so `mix` allocates nothing.
  double sums[2 * kChunkFrames];
  while (frames > 0) {
    const std::size_t count = std::min(frames, kChunkFrames);
    std::fill(sums, sums + 2 * count, 0.0);
    for (auto& entry : m_voices)
      if (entry.second->playing) entry.second->mixInto(sums, count);
    for (std::size_t i = 0; i < 2 * count; ++i)
      samples[i] = static_cast<std::int16_t>(std::clamp(std::lrint(sums[i]), -32768L, 32767L));
    samples += 2 * count;
    frames -= count;
  }
}

std::size_t CSoundMixer::bufferCount() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_voices.size();
}

}  // namespace velmora
