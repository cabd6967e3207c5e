// Fuzz target: the PSD composite reader on raw bytes, through the loader (file, header,
// sections) with the white-matte switch taken from the input's last byte.
#include <stdio.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/psd_loader.h"
#include "image_fuzz_support.h"

using velmora::fuzzing::CCappedSurface;
using velmora::fuzzing::CMemoryFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  velmora::CPsdLoader loader;
  loader.setRemoveMatte((data[size - 1] & 1) == 0);
  CMemoryFile file(data, size);
  CCappedSurface surface;
  loader.load(&surface, file);
  return 0;
}
