#include "graphics/surface.h"

#include <cstring>
#include <new>

namespace velmora {

namespace {

// Rows are aligned for the vector compositing routines; unaligned access would work too, but
// aligned rows keep a whole-surface copy on full cache lines.
constexpr std::align_val_t kStorageAlignment{64};

}  // namespace

CSurface::~CSurface() {
  freeStorage();
}

void CSurface::freeStorage() {
  if (m_bits) ::operator delete[](m_bits, kStorageAlignment);
  m_bits = nullptr;
}

bool CSurface::create(std::int32_t width, std::int32_t height, std::int32_t format,
                      std::uint32_t flags) {
  freeStorage();
  m_flags = flags;
  m_format = format;
  if (!isSupportedFormat(format)) {
    // The size stays recorded, so getByteSize still answers for the failed request.
    m_width = width;
    m_height = height;
    return true;
  }
  m_width = 0;
  m_height = 0;
  if (!isAllowedSurfaceSize(width, height)) return true;
  const std::int64_t bytes = static_cast<std::int64_t>(bytesPerPixelOf(format)) * width * height;
  // Even an empty surface gets a (tiny) array, so that "has storage" means "was created".
  void* storage = ::operator new[](static_cast<std::size_t>(bytes > 0 ? bytes : 1),
                                   kStorageAlignment, std::nothrow);
  if (!storage) return true;
  m_bits = static_cast<std::uint8_t*>(storage);
  m_width = width;
  m_height = height;
  return false;
}

std::uint8_t* CSurface::getLine(std::int32_t y) {
  if (!m_bits || y < 0 || y >= m_height) return nullptr;
  return m_bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(getPitch());
}

const std::uint8_t* CSurface::getLine(std::int32_t y) const {
  return const_cast<CSurface*>(this)->getLine(y);
}

std::int64_t CSurface::getPixel(const CPoint& point) const {
  if (point.x < 0 || point.x >= m_width) return -1;
  const std::uint8_t* row = getLine(point.y);
  if (!row) return -1;
  if (m_format == Gray8) return row[point.x];
  std::uint32_t word;
  std::memcpy(&word, row + static_cast<std::size_t>(point.x) * 4, 4);
  return word;
}

void CSurface::fill(std::uint32_t value) {
  if (!m_bits) return;
  const std::size_t pixels = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
  if (m_format == Gray8) {
    std::memset(m_bits, static_cast<int>(value & 0xFF), pixels);
    return;
  }
  auto* words = reinterpret_cast<std::uint32_t*>(m_bits);
  for (std::size_t i = 0; i < pixels; ++i) words[i] = value;
}

void CSurface::clear() {
  if (m_bits) std::memset(m_bits, 0, static_cast<std::size_t>(getByteSize()));
}

}  // namespace velmora
