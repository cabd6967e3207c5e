#include "video/mja_index.h"

#include <algorithm>

#include "files/file.h"

namespace velmora {

namespace {

std::uint32_t littleEndian32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Reads a size field that must lie wholly before `end`; false at the end of the data.
bool readSize(CFile& file, std::int64_t end, std::uint32_t& size) {
  const std::int64_t at = file.tell();
  if (at < 0 || end - at < 4) return false;
  std::uint8_t bytes[4];
  if (file.read(bytes, 4) != 4) return false;
  size = littleEndian32(bytes);
  return true;
}

}  // namespace

bool readMjaIndex(CFile& file, SMjaIndex& index) {
  index = SMjaIndex();
  std::uint8_t header[8];
  if (file.read(header, 4) != 4 || header[0] != 'M' || header[1] != 'J' || header[2] != 'A')
    return true;
  index.flags = header[3];
  if (file.read(header + 4, 4) != 4) return true;
  index.framesPerSecond = littleEndian32(header + 4);
  // A rate of 0 would make every frame last forever (a division by zero in the timing).
  if (index.framesPerSecond == 0) return true;

  const std::int64_t end = file.size();
  if (end < 0) return true;
  while (index.frames.size() < kMjaMaxFrames) {
    SMjaFrame frame;
    if (!readSize(file, end, frame.colourSize)) break;
    frame.position = file.tell();
    if (frame.colourSize > end - frame.position) break;
    if (file.seek(frame.colourSize, 1) != 0) break;
    if (index.hasMasks()) {
      if (!readSize(file, end, frame.maskSize)) break;
      if (frame.maskSize > end - file.tell()) break;
      if (file.seek(frame.maskSize, 1) != 0) break;
    }
    index.frames.push_back(frame);
    index.largestColour = std::max(index.largestColour, frame.colourSize);
    index.largestMask = std::max(index.largestMask, frame.maskSize);
  }
  // With no frame there is nothing to show, not even a first picture.
  return index.frames.empty();
}

}  // namespace velmora
