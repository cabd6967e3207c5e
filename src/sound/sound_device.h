// ISoundDevice: the output buffers the players write PCM into and the device plays, with the
// operations a player needs: create and release a buffer, write a byte range, play once or
// looping, stop, rewind, read the play position and status, and set the volume and pan in
// hundredths of a decibel. CSoundMixer is the implementation; the platform's audio sink pulls
// its mix.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

struct SPcmFormat {
  std::uint32_t sampleRate = 44100;
  std::uint16_t bitsPerSample = 16;
  std::uint16_t channels = 2;

  std::uint32_t blockSize() const { return channels * (bitsPerSample / 8U); }
  std::uint32_t bytesPerSecond() const { return blockSize() * sampleRate; }
};

class ISoundDevice {
 public:
  using BufferId = std::int32_t;

  virtual ~ISoundDevice() = default;
  // A silent, stopped buffer of `bytes` bytes; 0 when the format or size cannot be played.
  virtual BufferId createBuffer(const SPcmFormat& format, std::size_t bytes) = 0;
  virtual void releaseBuffer(BufferId buffer) = 0;
  // Copies `bytes` bytes to `offset`; true when the range is outside the buffer.
  virtual bool write(BufferId buffer, std::size_t offset, const void* data, std::size_t bytes) = 0;
  // From the current position: once (stopping at the end) or wrapping round for ever.
  virtual void play(BufferId buffer, bool loop) = 0;
  virtual void stop(BufferId buffer) = 0;
  virtual void setPosition(BufferId buffer, std::size_t bytes) = 0;
  // The byte offset of the next sample frame the device plays.
  virtual std::size_t position(BufferId buffer) = 0;
  virtual bool isPlaying(BufferId buffer) = 0;
  // 0 … -10000; pan -10000 (left) … 10000 (right): the other side is attenuated by |pan|.
  virtual void setVolume(BufferId buffer, std::int32_t millibels) = 0;
  virtual void setPan(BufferId buffer, std::int32_t millibels) = 0;
};

}  // namespace velmora
