// Shared pieces of the image decoder fuzz targets: a file object over the fuzzer's bytes, and a
// surface that refuses large pictures as if memory had run out, which keeps each run fast and
// exercises the failed-allocation path.
#pragma once

#include <stdio.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/file.h"
#include "graphics/surface.h"

namespace velmora::fuzzing {

class CMemoryFile : public CFile {
 public:
  CMemoryFile(const std::uint8_t* data, std::size_t size) : m_bytes(data, data + size) {
    std::FILE* stream = ::fmemopen(m_bytes.data(), m_bytes.size(), "rb");
    if (stream) m_stream.reset(stream, [](std::FILE* file) { std::fclose(file); });
  }

 private:
  std::vector<std::uint8_t> m_bytes;
};

class CCappedSurface : public CSurface {
 public:
  bool create(std::int32_t width, std::int32_t height, std::int32_t format,
              std::uint32_t flags) override {
    if (static_cast<std::int64_t>(width) * height > (1 << 22)) return true;
    return CSurface::create(width, height, format, flags);
  }
};

}  // namespace velmora::fuzzing
