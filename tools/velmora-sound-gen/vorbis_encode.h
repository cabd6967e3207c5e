// Encodes 16-bit PCM as Ogg Vorbis with libvorbisenc (variable bit rate at a quality), for the
// demo's sounds and for test fixtures.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

// `samples` interleaved, `channels` 1 or 2. False on success.
bool encodeVorbis(const std::vector<std::int16_t>& samples, int channels, int rate, float quality,
                  std::vector<std::uint8_t>& out);

}  // namespace velmora
