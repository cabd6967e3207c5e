// The parts of a Photoshop document the engine reads: the fixed header and the merged
// composite image at the end of the file. Everything works on bytes already in memory and never
// reads outside them; rows are clamped to the picture's width and to the data present.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/surface.h"

namespace velmora {

// The fixed part of the file header, 26 bytes, big-endian.
constexpr std::size_t kPsdHeaderSize = 26;

struct PsdHeader {
  std::int32_t channels = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Checks the signature "8BPS", 3 or 4 channels, 8 bits per channel and the RGB colour mode, and
// that the picture has an accepted size. True on failure.
[[nodiscard]] bool parsePsdHeader(const std::uint8_t* bytes, std::size_t size, PsdHeader& header);

// Decodes the composite image section (the 2-byte compression code and the planar image data
// after it) into `surface`, which must already have the header's size (Rgb32 for 3 channels,
// Argb32 for 4). Missing data leaves pixels at 0. With `removeMatte`, semi-transparent pixels of
// a 4-channel image are un-blended from the white they were stored over; pictures without any
// alpha end up opaque. True for an unknown compression or a truncated row-length table.
bool decodePsdComposite(const PsdHeader& header, const std::uint8_t* data, std::size_t size,
                        bool removeMatte, ISurface& surface);

}  // namespace velmora
