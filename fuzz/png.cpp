// Fuzz target: the PNG reader on raw bytes, once streaming from the file and once from the
// whole file in memory; both must agree on the result and on every pixel.
#include <stdio.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "graphics/png.h"

namespace {

// A file object over a copy of the fuzzer's bytes.
class CMemoryFile : public velmora::CFile {
 public:
  CMemoryFile(const std::uint8_t* data, std::size_t size) : m_bytes(data, data + size) {
    std::FILE* stream = ::fmemopen(m_bytes.data(), m_bytes.size(), "rb");
    if (stream) m_stream.reset(stream, [](std::FILE* file) { std::fclose(file); });
  }

 private:
  std::vector<std::uint8_t> m_bytes;
};

// Large pictures are refused as if memory had run out, which keeps each run fast and exercises
// the failed-allocation path.
class CCappedSurface : public velmora::CSurface {
 public:
  bool create(std::int32_t width, std::int32_t height, std::int32_t format,
              std::uint32_t flags) override {
    if (static_cast<std::int64_t>(width) * height > (1 << 22)) return true;
    return CSurface::create(width, height, format, flags);
  }
};

}  // namespace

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
