// CWave: RIFF WAVE files with integer PCM, streamed from the file object without decoding.
#pragma once

#include <cstdint>
#include <memory>

#include "files/file.h"
#include "sound/sound_source.h"

namespace velmora {

class CWave final : public ISound {
 public:
  // Checks the file's RIFF structure and its "fmt " chunk: integer PCM (format 1), one or two
  // channels, 8 or 16 bits, 8000 to 192000 samples a second, a byte rate and block size that
  // agree with them. Odd-sized chunks are followed by a pad byte, which is skipped. A "data"
  // chunk that claims more bytes than the file holds is cut to what is there.
  [[nodiscard]] bool open(std::shared_ptr<CFile> file) override;
  // 0 when not open.
  std::int32_t read(void* buffer, std::int32_t bytes) override;
  void rewind() override;
  std::uint32_t getSampleRate() override { return m_sampleRate; }
  std::uint16_t getBitsPerSample() override { return m_bitsPerSample; }
  std::uint16_t getChannels() override { return m_channels; }
  std::uint32_t getDataSize() override { return m_dataSize; }
  std::uint32_t getContinuationSize() override;

 private:
  std::shared_ptr<CFile> m_file;
  bool m_opened = false;
  std::uint32_t m_sampleRate = 0;
  std::uint16_t m_bitsPerSample = 0;
  std::uint16_t m_channels = 0;
  std::uint32_t m_dataSize = 0;
  std::int32_t m_continuationSize = -1;
  std::int64_t m_dataStart = 0;
  std::uint32_t m_position = 0;
  // Set when the end was reached and no loop part could be moved to, so that every later read
  // at the end does not look for the "_b" file again; cleared by rewind.
  bool m_continuationTried = false;
};

}  // namespace velmora
