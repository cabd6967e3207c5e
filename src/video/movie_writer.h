// Writing short movies with libavcodec and libavformat: Motion JPEG pictures in an AVI file, one
// solid colour per frame. The generator tool and the tests make the movies the full-window
// player is checked with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// Writes `colours.size()` frames (0xRRGGBB each, filling the whole picture) of width x height
// at `framesPerSecond` to `path`. True on failure.
[[nodiscard]] bool writeSolidMovie(const std::string& path, std::int32_t width, std::int32_t height,
                                   std::int32_t framesPerSecond,
                                   const std::vector<std::uint32_t>& colours);

}  // namespace velmora
