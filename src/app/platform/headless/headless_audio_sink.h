// CHeadlessAudioSink: the sound device of a headless run. Time is virtual, so the mix is pulled
// once per frame, after the frame's update: by the end of frame n exactly floor(n × 44100 / 60)
// sample frames have been mixed. With a WAV path every sample is written to that file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/session/wav_writer.h"
#include "platform/audio_sink.h"

namespace velmora {

class CHeadlessAudioSink final : public IAudioSink {
 public:
  // True when the WAV file cannot be created.
  [[nodiscard]] bool writeTo(const std::string& path) { return m_writer.open(path); }

  [[nodiscard]] bool start(MixFunction mix) override;
  void stop() override;

  // Mixes frame `frame`'s share of samples (frames are numbered from 1).
  void mixFrame(std::uint32_t frame);
  // The sample frames due by the end of frame `frame`.
  static std::uint64_t samplesBy(std::uint32_t frame) {
    return static_cast<std::uint64_t>(frame) * kSampleRate / 60;
  }

 private:
  MixFunction m_mix;
  CWavWriter m_writer;
  std::vector<std::int16_t> m_samples;
};

}  // namespace velmora
