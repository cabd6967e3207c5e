// Fuzz target: the PNG reader on raw bytes, once streaming from the file and once from the
// whole file in memory; both must agree on the result and on every pixel.
#include <stdio.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "graphics/png.h"
#include "image_fuzz_support.h"

using velmora::fuzzing::CCappedSurface;
using velmora::fuzzing::CMemoryFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  velmora::CPng png;
  CMemoryFile streamed(data, size);
  CCappedSurface first;
  const bool firstFailed = png.load(&first, streamed);

  png.setReadWholeFile(true);
  CMemoryFile whole(data, size);
  CCappedSurface second;
  const bool secondFailed = png.load(&second, whole);
  if (firstFailed != secondFailed) std::abort();
  if (!firstFailed &&
      (first.getFormat() != second.getFormat() || first.getByteSize() != second.getByteSize() ||
       std::memcmp(first.getBits(), second.getBits(),
                   static_cast<std::size_t>(first.getByteSize())) != 0)) {
    std::abort();
  }
  return 0;
}
