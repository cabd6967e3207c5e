#include "files/binary_stream.h"

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {
constexpr std::size_t kMinimumChunk = 1024;
}

void CBinaryStream::write(const void* data, std::size_t count, bool separateChunk) {
  if (count == 0) return;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (separateChunk) {
    if (!m_chunks.empty()) m_chunks.back() = m_chunks.back().slice(0, m_writtenInChunk);
    m_chunks.push_back(CMemory::copyOf(bytes, count));
    m_written += count;
    m_writtenInChunk = count;
    m_freeInChunk = 0;
    return;
  }
  // Fill what is left of the current chunk first.
  std::size_t now = std::min(count, m_freeInChunk);
  if (now) {
    std::memcpy(m_chunks.back().data() + m_writtenInChunk, bytes, now);
    m_writtenInChunk += now;
    m_freeInChunk -= now;
    m_written += now;
    bytes += now;
    count -= now;
  }
  if (count == 0) return;
  // A new chunk twice the size of the previous one, but large enough for the rest of the write.
  if (!m_chunks.empty()) m_chunks.back() = m_chunks.back().slice(0, m_writtenInChunk);
  std::size_t capacity = std::max({m_writtenInChunk * 2, count, kMinimumChunk});
  m_chunks.emplace_back(capacity);
  std::memcpy(m_chunks.back().data(), bytes, count);
  m_writtenInChunk = count;
  m_freeInChunk = capacity - count;
  m_written += count;
}

CMemory CBinaryStream::flatten() {
  if (m_chunks.empty()) {
    setReadBuffer(CMemory());
    return CMemory();
  }
  // Earlier chunks were cut to their used length when they were closed; the last one is still
  // open for writing, so only its used part is copied.
  CMemory joined(m_written);
  std::size_t at = 0;
  for (std::size_t i = 0; i < m_chunks.size(); ++i) {
    std::size_t used = i + 1 == m_chunks.size() ? m_writtenInChunk : m_chunks[i].size();
    if (used) std::memcpy(joined.data() + at, m_chunks[i].data(), used);
    at += used;
  }
  m_readBuffer = joined;
  m_readPosition = 0;
  return joined;
}

void CBinaryStream::setReadBuffer(const CMemory& memory) {
  m_chunks.clear();
  m_written = m_writtenInChunk = m_freeInChunk = 0;
  m_readBuffer = memory;
  m_readPosition = 0;
}

bool CBinaryStream::read(void* destination, std::size_t count) {
  if (count > readRemaining()) return false;
  if (count) std::memcpy(destination, m_readBuffer.data() + m_readPosition, count);
  m_readPosition += count;
  return true;
}

bool CBinaryStream::seekRead(std::size_t position) {
  if (position > m_readBuffer.size()) return false;
  m_readPosition = position;
  return true;
}

void CBinaryStream::clear() {
  setReadBuffer(CMemory());
}

}  // namespace velmora
