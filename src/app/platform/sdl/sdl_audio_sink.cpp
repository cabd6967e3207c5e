#include "app/platform/sdl/sdl_audio_sink.h"

#include <cstdint>

namespace velmora {

bool CSdlAudioSink::start(MixFunction mix) {
  stop();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return true;
  m_subsystem = true;
  m_mix = std::move(mix);
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = kChannels;
  // About 23 ms a callback: short enough for a fade to sound smooth, long enough not to starve.
  wanted.samples = 1024;
  wanted.callback = callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // No format changes allowed: SDL converts to whatever the hardware wants.
  m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (m_device == 0) {
    stop();
    return true;
  }
  SDL_PauseAudioDevice(m_device, 0);
  return false;
}

void CSdlAudioSink::stop() {
  if (m_device != 0) SDL_CloseAudioDevice(m_device);
  m_device = 0;
  m_mix = nullptr;
  if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  m_subsystem = false;
}

void CSdlAudioSink::callback(void* self, Uint8* stream, int bytes) {
  auto* sink = static_cast<CSdlAudioSink*>(self);
  const std::size_t frames = static_cast<std::size_t>(bytes) / (kChannels * sizeof(std::int16_t));
  sink->m_mix(reinterpret_cast<std::int16_t*>(stream), frames);
}

}  // namespace velmora
