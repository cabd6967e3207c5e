/*
 * Drives one device buffer from a sound source. `createBuffer` sizes it as two halves of
 * `lengthMs` each, or as the whole sound capped at `kMaximumWholeBytes`. `play` rewinds the source
 * and writes the first range through the staging vector. Each `update` then refills whichever half
 * the device is not reading. When `fill` runs short it pads silence, and a countdown lets queued
 * audio play out before `finish` stops the player and runs the finish action. `close` releases the
 * buffer; it runs before every new buffer and in the destructor.
 */
#include "sound/sound_player.h"

#include <algorithm>
#include <cstring>

#include "sound/decibels.h"

namespace velmora {

std::int32_t CSoundPlayer::CSilence::read(void* buffer, std::int32_t bytes) {
  if (bytes <= 0) return 0;
  // Zero bytes are silence for the 16-bit format it reports, and it always returns the full count,
  // so this source never ends.
  std::memset(buffer, 0, static_cast<std::size_t>(bytes));
  return bytes;
}

CSoundPlayer::~CSoundPlayer() {
  close();
}

bool CSoundPlayer::open(std::shared_ptr<ISound> sound, bool whole) {
  return createBuffer(std::move(sound), whole, 1000);
}

bool CSoundPlayer::createBuffer(std::shared_ptr<ISound> sound, bool whole, std::int32_t lengthMs) {
  // Closing first means a failed open leaves the player with no buffer.
  close();
  if (!sound || lengthMs <= 0) return true;
  SPcmFormat format;
  format.sampleRate = sound->getSampleRate();
  format.bitsPerSample = sound->getBitsPerSample();
  format.channels = sound->getChannels();
  if (format.blockSize() == 0) return true;
  const std::size_t block = format.blockSize();
  // Rounded down to whole blocks: at 176400 bytes per second with 4-byte blocks, 1000 ms gives
  // 176400 and 250 ms gives 44100.
  const std::size_t half = static_cast<std::size_t>(format.bytesPerSecond()) *
                           static_cast<std::size_t>(lengthMs) / 1000 / block * block;
  std::size_t size = 2 * half;
  if (whole) {
    const std::size_t bytes = static_cast<std::size_t>(sound->getDataSize()) +
                              static_cast<std::size_t>(sound->getContinuationSize());
    // Data plus continuation, capped at 64 MiB, rounded down to whole blocks but never below one
    // block.
    size = std::max(block, std::min(bytes, kMaximumWholeBytes) / block * block);
  }
  // Checked for whole buffers too, so a format too slow for one block in `lengthMs` is refused.
  if (half == 0) return true;
  const ISoundDevice::BufferId buffer = m_device.createBuffer(format, size);
  if (buffer == 0) return true;
  m_buffer = buffer;
  m_format = format;
  m_halfSize = half;
  m_bufferSize = size;
  m_sound = std::move(sound);
  m_whole = whole;
  // The device gets the volume and pan already stored, so settings made before opening still
  // apply.
  m_device.setVolume(m_buffer, volumeToMillibels(m_volume));
  m_device.setPan(m_buffer, panToMillibels(m_pan));
  return false;
}

void CSoundPlayer::close() {
  if (m_buffer != 0) m_device.releaseBuffer(m_buffer);
  m_buffer = 0;
  m_state = kStopped;
  m_sound.reset();
  m_staging.clear();
  m_staging.shrink_to_fit();
}

std::int32_t CSoundPlayer::fill(std::size_t bytes, bool looping, bool firstFill, bool& ended) {
  ended = false;
  m_staging.resize(bytes);
  std::size_t done = 0;
  // Counts as just rewound on the first fill because `play` rewinds right before it.
  bool afterRewind = firstFill;
  while (done < bytes) {
    const std::int32_t got =
        m_sound->read(m_staging.data() + done, static_cast<std::int32_t>(bytes - done));
    if (got < 0) return -1;
    // Nothing at all on the first read means there is nothing to play.
    if (got == 0 && firstFill && done == 0) return -1;
    done += static_cast<std::size_t>(got);
    if (done == bytes) break;
    // A loop that yields nothing after a rewind (an empty "_b" file, a truncated stream) would
    // spin here for ever: the sound ends instead.
    if (!looping || m_loopEmpty || (got == 0 && afterRewind)) {
      // The flag stays set until the next `play`, so later refills of this loop end at once.
      if (looping) m_loopEmpty = true;
      std::memset(m_staging.data() + done, m_format.bitsPerSample == 8 ? 0x80 : 0, bytes - done);
      ended = true;
      break;
    }
    m_sound->rewind();
    afterRewind = true;
  }
  return static_cast<std::int32_t>(bytes);
}

bool CSoundPlayer::play(bool loop) {
  if (m_buffer == 0) return true;
  // A player already running reports success without restarting.
  if (m_state != kStopped) return false;
  const std::size_t range = m_whole ? m_bufferSize : m_halfSize;
  m_sound->rewind();
  m_loopEmpty = false;
  m_endCountdown = 0;
  bool ended = false;
  if (fill(range, loop, true, ended) < 0 || m_device.write(m_buffer, 0, m_staging.data(), range)) {
    // After a failed first fill the buffer is gone; the player must be opened again before it can
    // play.
    close();
    return true;
  }
  // Ending already on the first fill starts the countdown at 2, so the second refill after it
  // finishes.
  if (ended) m_endCountdown = 2;
  if (m_whole) {
    // The whole sound is in the buffer, so it no longer needs the staging copy.
    m_staging.clear();
    m_staging.shrink_to_fit();
  }
  // Only a whole buffer played once plays once on the device and stops itself; streaming buffers
  // loop on the device while their halves are rewritten.
  m_device.play(m_buffer, !(m_whole && !loop));
  m_state = loop ? kLooping : kPlayingOnce;
  // The first half was written; the second is filled on the first `update`, while the device still
  // reads the first.
  m_nextHalfIsSecond = true;
  return false;
}

void CSoundPlayer::countDownToEnd() {
  if (m_endCountdown == 0) {
    m_endCountdown = 2;
    return;
  }
  if (--m_endCountdown == 0) finish();
}

void CSoundPlayer::finish() {
  stop();
  // The action may reach this player again (a handler that stops the sound): run a copy.
  if (m_finishAction) {
    // Reassigning or clearing the action from inside it would destroy the function while it runs.
    const FinishAction action = m_finishAction;
    action();
  }
}

void CSoundPlayer::update() {
  if (m_state == kStopped || m_buffer == 0) return;
  if (m_whole) {
    // The device clears its playing flag after the last frame of a buffer played once.
    if (!m_device.isPlaying(m_buffer)) finish();
    return;
  }
  const std::size_t position = m_device.position(m_buffer);
  // Returns while the device is still inside the half due for refilling.
  if (m_nextHalfIsSecond ? position >= m_halfSize : position < m_halfSize) return;
  const bool looping = m_state == kLooping;
  bool ended = false;
  if (fill(m_halfSize, looping, false, ended) < 0) {
    // A read error stops the player without running the finish action.
    stop();
    return;
  }
  m_device.write(m_buffer, m_nextHalfIsSecond ? m_halfSize : 0, m_staging.data(), m_halfSize);
  m_nextHalfIsSecond = !m_nextHalfIsSecond;
  if (ended) countDownToEnd();
}

void CSoundPlayer::stop() {
  if (m_state == kStopped) return;
  m_state = kStopped;
  if (m_buffer != 0) {
    m_device.stop(m_buffer);
    // Rewinding the device position lets the next `play` start from the beginning.
    m_device.setPosition(m_buffer, 0);
  }
}

void CSoundPlayer::setVolume(std::int32_t volume) {
  m_volume = volume;
  // Without a buffer the value is only stored, and `createBuffer` applies it later.
  if (m_buffer != 0) m_device.setVolume(m_buffer, volumeToMillibels(volume));
}

void CSoundPlayer::setPan(std::int32_t pan) {
  m_pan = pan;
  if (m_buffer != 0) m_device.setPan(m_buffer, panToMillibels(pan));
}

}  // namespace velmora
