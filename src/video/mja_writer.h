// Writing MJA videos: pictures encoded as JPEG with libjpeg, optionally each with a greyscale
// mask picture, packed one record after another behind the MJA header. The generator tool, the
// tests and the benchmark make their videos with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// A picture to encode: width x height pixels, 3 bytes (R, G, B) or 1 byte (grey) each, rows
// top-down without gaps.
struct SRawPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t components = 3;
  std::vector<std::uint8_t> pixels;
};

// Encodes a picture as a baseline JPEG of the given quality (1-100). True on failure.
[[nodiscard]] bool encodeJpeg(const SRawPicture& picture, int quality,
                              std::vector<std::uint8_t>& out);

// The bytes of an MJA file. `masks` is empty (no mask flag) or holds one encoded greyscale JPEG
// per picture.
std::vector<std::uint8_t> buildMja(std::uint32_t framesPerSecond,
                                   const std::vector<std::vector<std::uint8_t>>& pictures,
                                   const std::vector<std::vector<std::uint8_t>>& masks);

// Writes bytes to a disk file; true on failure.
[[nodiscard]] bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace velmora
