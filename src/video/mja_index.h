// The frame table of an MJA video: a 3-byte signature "MJA", a flags byte (bit 0: every frame
// carries a mask picture), the frame rate as a little-endian uint32, then frame records to the end
// of the file, each a uint32 size and that many bytes of colour JPEG, and with the mask flag a
// second size and greyscale JPEG. The file is outside data: every size is checked against the
// bytes that remain, and a record that does not fit ends the table there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

class CFile;

constexpr std::uint8_t kMjaFlagMask = 1;
// The table ends after this many frames (about 38 hours at 30 frames a second), so that a file
// of empty records cannot make a table several times its own size.
constexpr std::size_t kMjaMaxFrames = std::size_t{1} << 22;

struct SMjaFrame {
  // File position of the colour JPEG (just after its size field).
  std::int64_t position = 0;
  std::uint32_t colourSize = 0;
  std::uint32_t maskSize = 0;
};

struct SMjaIndex {
  std::uint8_t flags = 0;
  std::uint32_t framesPerSecond = 0;
  std::vector<SMjaFrame> frames;
  std::uint32_t largestColour = 0;
  std::uint32_t largestMask = 0;

  bool hasMasks() const { return (flags & kMjaFlagMask) != 0; }
};

// Reads the header and the frame table of the open file from its current position. True (the
// file is of an unsupported format) when the signature is missing, the frame rate is cut off or
// 0, or no whole frame record follows.
[[nodiscard]] bool readMjaIndex(CFile& file, SMjaIndex& index);

}  // namespace velmora
