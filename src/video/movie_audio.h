// IMovieAudio: where the sound of a full-window movie goes. The movie decodes its audio stream
// and hands the samples over as interleaved 16-bit PCM; the sound subsystem mixes them once it
// implements this. Without an output the movie does not decode its sound at all.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

class IMovieAudio {
 public:
  virtual ~IMovieAudio() = default;
  // A movie with sound starts; its samples come at `sampleRate` with `channels` channels.
  virtual void begin(std::int32_t sampleRate, std::int32_t channels) = 0;
  // `frames` sample frames (frames x channels values), in the order they are to be heard.
  virtual void write(const std::int16_t* samples, std::size_t frames) = 0;
  // The movie ended or was stopped: whatever was handed over and not yet heard is dropped.
  virtual void end() = 0;
};

}  // namespace velmora
