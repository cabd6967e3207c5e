// CSdlAudioSink: the window's sound device, one SDL audio device at 44100 Hz, 16-bit stereo,
// whose callback (on SDL's audio thread) pulls the mix.
#pragma once

#include <SDL.h>

#include "platform/audio_sink.h"

namespace velmora {

class CSdlAudioSink final : public IAudioSink {
 public:
  CSdlAudioSink() = default;
  ~CSdlAudioSink() override { stop(); }
  CSdlAudioSink(const CSdlAudioSink&) = delete;
  CSdlAudioSink& operator=(const CSdlAudioSink&) = delete;

  [[nodiscard]] bool start(MixFunction mix) override;
  void stop() override;

 private:
  static void callback(void* self, Uint8* stream, int bytes);

  MixFunction m_mix;
  SDL_AudioDeviceID m_device = 0;
  bool m_subsystem = false;
};

}  // namespace velmora
