// IAudioSink: where the mixed sound goes. The window backend hands the mix to the sound device
// (SDL's audio callback pulls it); a headless run pulls one frame's worth of samples per frame in
// virtual time and can write them to a WAV file. The format is fixed: 44100 sample frames a
// second, 16-bit signed, stereo, interleaved left then right.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace velmora {

class IAudioSink {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 2;

  // Fills `frames` stereo sample frames (2 × `frames` values) with the mix.
  using MixFunction = std::function<void(std::int16_t* samples, std::size_t frames)>;

  virtual ~IAudioSink() = default;
  // Starts pulling the mix from `mix`. True on failure (no device); the game then plays silently.
  [[nodiscard]] virtual bool start(MixFunction mix) = 0;
  // Stops pulling; `mix` is not called after this returns.
  virtual void stop() = 0;
};

// A sink without a device: it starts, and never asks for samples.
class CNullAudioSink : public IAudioSink {
 public:
  [[nodiscard]] bool start(MixFunction /*mix*/) override { return false; }
  void stop() override {}
};

}  // namespace velmora
