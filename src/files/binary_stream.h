// CBinaryStream: a growable write buffer made of chunks, and a bounded read cursor over one
// flat buffer. The serializer writes records into it and decodes records out of it; the read
// side never reads outside its buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/memory.h"

namespace velmora {

class CBinaryStream {
 public:
  // Appends bytes. With separateChunk the bytes go into a chunk of their own of exactly that
  // size, which keeps large payloads from being copied into an ever-doubling chunk.
  void write(const void* data, std::size_t count, bool separateChunk = false);

  // Joins everything written into one buffer, makes it the read buffer and returns it.
  CMemory flatten();

  // Drops the write side and starts reading `memory` from position 0.
  void setReadBuffer(const CMemory& memory);

  // Copies `count` bytes when that many remain and advances; otherwise copies nothing, leaves
  // the position unchanged and returns false.
  bool read(void* destination, std::size_t count);

  // Moves the read position; false (and no move) when it lies beyond the buffer.
  bool seekRead(std::size_t position);

  void clear();

  std::size_t written() const { return m_written; }
  std::size_t readPosition() const { return m_readPosition; }
  std::size_t readRemaining() const { return m_readBuffer.size() - m_readPosition; }
  const CMemory& readBuffer() const { return m_readBuffer; }

 private:
  std::vector<CMemory> m_chunks;
  std::size_t m_written = 0;         // bytes written in all chunks
  std::size_t m_writtenInChunk = 0;  // bytes used in the last chunk
  std::size_t m_freeInChunk = 0;     // capacity left in the last chunk
  CMemory m_readBuffer;
  std::size_t m_readPosition = 0;
};

}  // namespace velmora
