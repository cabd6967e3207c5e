// CMemory: a shared byte array seen through an offset and a length. Copies share the bytes, so
// a loader can hand a view of part of a buffer (say, past a 5-byte header) to the next stage
// without copying it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace velmora {

class CMemory {
 public:
  CMemory() = default;
  // A new zero-filled array of `length` bytes, viewed whole.
  explicit CMemory(std::size_t length);

  static CMemory copyOf(const void* data, std::size_t length);

  std::uint8_t* data() { return m_bytes ? m_bytes.get() + m_offset : nullptr; }
  const std::uint8_t* data() const { return m_bytes ? m_bytes.get() + m_offset : nullptr; }
  std::size_t size() const { return m_length; }
  bool empty() const { return m_length == 0; }

  // A view of part of this view sharing the same array. The range is clamped to this view.
  CMemory slice(std::size_t offset, std::size_t length) const;

 private:
  std::shared_ptr<std::uint8_t[]> m_bytes;
  std::size_t m_offset = 0;
  std::size_t m_length = 0;
};

}  // namespace velmora
