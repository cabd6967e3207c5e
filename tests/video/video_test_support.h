// Helpers of the video tests: solid-colour JPEG pictures and MJA files made with the library's
// own writer, and a file object over bytes in memory.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>

#include <cstdint>
#include <vector>

#include "files/file.h"
#include "video/mja_writer.h"

namespace velmora::testing {

// A file object reading `bytes` (kept by the object; at least one byte).
class CBytesFile : public CFile {
 public:
  explicit CBytesFile(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {
    std::FILE* stream = ::fmemopen(m_bytes.data(), m_bytes.size(), "rb");
    if (stream) m_stream.reset(stream, [](std::FILE* file) { std::fclose(file); });
  }

 private:
  std::vector<std::uint8_t> m_bytes;
};

// A JPEG of width x height filled with 0xRRGGBB (components 3) or a grey level (components 1);
// with `split`, the left half is `colour` and the right half 0.
inline std::vector<std::uint8_t> solidJpeg(int width, int height, std::uint32_t colour,
                                           int components = 3, bool split = false) {
  SRawPicture picture;
  picture.width = width;
  picture.height = height;
  picture.components = components;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t value = split && x >= width / 2 ? 0 : colour;
      if (components == 1) {
        picture.pixels.push_back(static_cast<std::uint8_t>(value));
      } else {
        picture.pixels.push_back(static_cast<std::uint8_t>(value >> 16));
        picture.pixels.push_back(static_cast<std::uint8_t>(value >> 8));
        picture.pixels.push_back(static_cast<std::uint8_t>(value));
      }
    }
  }
  std::vector<std::uint8_t> out;
  EXPECT_FALSE(encodeJpeg(picture, 95, out));
  return out;
}

// An MJA file of solid frames of 8 x 8 pixels, one per colour.
inline std::vector<std::uint8_t> solidMja(std::uint32_t framesPerSecond,
                                          const std::vector<std::uint32_t>& colours) {
  std::vector<std::vector<std::uint8_t>> pictures;
  for (std::uint32_t colour : colours) pictures.push_back(solidJpeg(8, 8, colour));
  return buildMja(framesPerSecond, pictures, {});
}

// The B, G, R of a surface pixel as 0xRRGGBB, each channel within `tolerance` of the expected
// value (JPEG is lossy).
inline bool nearColour(std::int64_t pixel, std::uint32_t expected, int tolerance = 6) {
  if (pixel < 0) return false;
  for (int shift = 0; shift < 24; shift += 8) {
    const int got = static_cast<int>((pixel >> shift) & 0xFF);
    const int want = static_cast<int>((expected >> shift) & 0xFF);
    if (got - want > tolerance || want - got > tolerance) return false;
  }
  return true;
}

}  // namespace velmora::testing
