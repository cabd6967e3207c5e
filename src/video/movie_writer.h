// Writing short movies with libavcodec and libavformat: Motion JPEG pictures in an AVI file, one
// solid colour per frame. The generator tool and the tests make the movies the full-window
// player is checked with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// The sample rate of the sound a movie gets with a tone: mono 16-bit PCM.
constexpr std::int32_t kMovieToneRate = 22050;

// Writes `colours.size()` frames (0xRRGGBB each, filling the whole picture) of width x height
// at `framesPerSecond` to `path`. With `toneHz` above 0 the movie also gets a sound stream: a
// sine of that frequency at a quarter of full scale, as long as the pictures. True on failure.
[[nodiscard]] bool writeSolidMovie(const std::string& path, std::int32_t width, std::int32_t height,
                                   std::int32_t framesPerSecond,
                                   const std::vector<std::uint32_t>& colours,
                                   std::int32_t toneHz = 0);

}  // namespace velmora
