// Small sound files made by the tests: WAV files with any header fields and extra chunks, Ogg
// Vorbis tones from libvorbisenc, and PCM helpers.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../../tools/velmora-sound-gen/vorbis_encode.h"

namespace velmora::testing {

inline void put16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

inline void put32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::string chunk(const std::string& id, const std::string& body) {
  std::string out = id;
  put32(out, static_cast<std::uint32_t>(body.size()));
  out += body;
  if (body.size() % 2 == 1) out += '\0';
  return out;
}

struct SWaveLayout {
  std::uint16_t format = 1;
  std::uint16_t channels = 2;
  std::uint32_t rate = 44100;
  std::uint16_t bits = 16;
  // 0: computed from the others.
  std::uint32_t byteRate = 0;
  std::uint16_t blockAlign = 0;
  std::string before{};   // chunks before "fmt "
  std::string between{};  // chunks between "fmt " and "data"
  std::string data{};
  // Nonzero: the size written in the "data" header instead of the real one.
  std::uint32_t claimedDataSize = 0;
};

inline std::string fmtBody(const SWaveLayout& layout) {
  const std::uint16_t block = static_cast<std::uint16_t>(layout.channels * layout.bits / 8);
  std::string body;
  put16(body, layout.format);
  put16(body, layout.channels);
  put32(body, layout.rate);
  put32(body, layout.byteRate != 0 ? layout.byteRate : layout.rate * block);
  put16(body, layout.blockAlign != 0 ? layout.blockAlign : block);
  put16(body, layout.bits);
  return body;
}

inline std::string waveFile(const SWaveLayout& layout) {
  std::string dataChunk = "data";
  put32(dataChunk, layout.claimedDataSize != 0 ? layout.claimedDataSize
                                               : static_cast<std::uint32_t>(layout.data.size()));
  dataChunk += layout.data;
  const std::string body =
      "WAVE" + layout.before + chunk("fmt ", fmtBody(layout)) + layout.between + dataChunk;
  std::string out = "RIFF";
  put32(out, static_cast<std::uint32_t>(body.size()));
  return out + body;
}

inline std::string pcm16(const std::vector<std::int16_t>& samples) {
  std::string out;
  for (std::int16_t s : samples) put16(out, static_cast<std::uint16_t>(s));
  return out;
}

// A 16-bit WAV file of the interleaved samples.
inline std::string wave16(const std::vector<std::int16_t>& samples, std::uint16_t channels,
                          std::uint32_t rate = 44100) {
  SWaveLayout layout;
  layout.channels = channels;
  layout.rate = rate;
  layout.data = pcm16(samples);
  return waveFile(layout);
}

// `frames` sample frames of a sine tone of `hertz` at `amplitude`, on every channel.
inline std::vector<std::int16_t> tone(std::size_t frames, int channels, double hertz,
                                      double amplitude, int rate = 44100) {
  std::vector<std::int16_t> out;
  for (std::size_t i = 0; i < frames; ++i) {
    const double value = amplitude * std::sin(2 * M_PI * hertz * static_cast<double>(i) / rate);
    for (int c = 0; c < channels; ++c) out.push_back(static_cast<std::int16_t>(std::lrint(value)));
  }
  return out;
}

// A ramp: frame i holds the value `start` + i on every channel (wrapping in 16 bits).
inline std::vector<std::int16_t> ramp(std::size_t frames, int channels, int start = 1) {
  std::vector<std::int16_t> out;
  for (std::size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      out.push_back(static_cast<std::int16_t>(start + static_cast<int>(i)));
  return out;
}

inline std::string oggFile(const std::vector<std::int16_t>& samples, int channels,
                           int rate = 44100) {
  std::vector<std::uint8_t> bytes;
  if (encodeVorbis(samples, channels, rate, 0.4f, bytes)) return {};
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace velmora::testing
