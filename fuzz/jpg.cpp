// Fuzz target: CJpg::decode on raw bytes. The first byte chooses whether the input is split
// into a colour picture and a mask picture (at the offset given by the next two bytes); each
// part is copied into a buffer of exactly its size, so a read past either is caught.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/jpg.h"
#include "image_fuzz_support.h"

using velmora::fuzzing::CCappedSurface;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const bool withMask = (data[0] & 1) != 0;
  std::size_t split = size - 3;
  if (withMask) split = (static_cast<std::size_t>(data[1]) << 8 | data[2]) % (size - 2);
  const std::vector<std::uint8_t> colour(data + 3, data + 3 + split);
  const std::vector<std::uint8_t> mask(data + 3 + split, data + size);
  velmora::CJpg jpg;
  CCappedSurface surface;
  if (withMask) {
    jpg.decode(surface, colour.data(), colour.size(), mask.data(), mask.size());
  } else {
    jpg.decode(surface, colour.data(), colour.size());
  }
  return 0;
}
