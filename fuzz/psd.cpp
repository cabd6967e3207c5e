// Fuzz target: the PSD composite reader on raw bytes, through the loader (file, header,
// sections) with the white-matte switch taken from the input's last byte.
#include <stdio.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/psd_loader.h"

namespace {

class CMemoryFile : public velmora::CFile {
 public:
  CMemoryFile(const std::uint8_t* data, std::size_t size) : m_bytes(data, data + size) {
    std::FILE* stream = ::fmemopen(m_bytes.data(), m_bytes.size(), "rb");
    if (stream) m_stream.reset(stream, [](std::FILE* file) { std::fclose(file); });
  }

 private:
  std::vector<std::uint8_t> m_bytes;
};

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
  velmora::CPsdLoader loader;
  loader.setRemoveMatte((data[size - 1] & 1) == 0);
  CMemoryFile file(data, size);
  CCappedSurface surface;
  loader.load(&surface, file);
  return 0;
}
