/*
 * Allocates and narrows CMemory views. A zero length allocates nothing, so data() returns nullptr.
 * slice copies the view and shares its array.
 */
#include "files/memory.h"

#include <cstring>

namespace velmora {

CMemory::CMemory(std::size_t length)
    : m_bytes(length ? std::make_shared<std::uint8_t[]>(length) : nullptr), m_length(length) {}

CMemory CMemory::copyOf(const void* data, std::size_t length) {
  CMemory memory(length);
  if (length) std::memcpy(memory.data(), data, length);
  return memory;
}

CMemory CMemory::slice(std::size_t offset, std::size_t length) const {
  CMemory view = *this;
  // On a 10-byte view, slice(8, 5) gives offset 8 with length 2. slice(12, 1) gives an empty view
  // at the end.
  if (offset > m_length) offset = m_length;
  if (length > m_length - offset) length = m_length - offset;
  view.m_offset = m_offset + offset;
  view.m_length = length;
  return view;
}

}  // namespace velmora
