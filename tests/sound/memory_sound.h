// A sound source over bytes in memory for the player tests, which can also behave like a loop
// part that turned out empty or like a source that fails.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "sound/sound_source.h"

namespace velmora::testing {

class CMemorySound : public ISound {
 public:
  explicit CMemorySound(std::string bytes) : m_bytes(std::move(bytes)) {}

  bool open(std::shared_ptr<CFile> /*file*/) override { return true; }
  std::int32_t read(void* buffer, std::int32_t bytes) override {
    if (failReads) return -1;
    if (rewound && emptyAfterRewind) return 0;
    const std::size_t count =
        std::min(static_cast<std::size_t>(bytes), m_bytes.size() - m_position);
    std::memcpy(buffer, m_bytes.data() + m_position, count);
    m_position += count;
    return static_cast<std::int32_t>(count);
  }
  void rewind() override {
    if (m_position != 0) rewound = true;
    m_position = 0;
  }
  std::uint32_t getSampleRate() override { return 44100; }
  std::uint16_t getBitsPerSample() override { return 16; }
  std::uint16_t getChannels() override { return 2; }
  std::uint32_t getDataSize() override { return static_cast<std::uint32_t>(m_bytes.size()); }
  std::uint32_t getContinuationSize() override { return 0; }

  bool emptyAfterRewind = false;
  bool failReads = false;
  bool rewound = false;

 private:
  std::string m_bytes;
  std::size_t m_position = 0;
};

}  // namespace velmora::testing
