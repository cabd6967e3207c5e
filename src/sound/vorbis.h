// CVorbis: Ogg Vorbis files, read into memory whole and decoded on demand through libvorbisfile.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "files/file.h"
#include "sound/sound_source.h"

namespace velmora {

class CVorbis final : public ISound {
 public:
  CVorbis();
  ~CVorbis() override;
  CVorbis(const CVorbis&) = delete;
  CVorbis& operator=(const CVorbis&) = delete;

  // Reads the whole file and opens a decoder over the bytes. Streams with more than two
  // channels or a rate outside 8000 to 192000 are refused like undecodable ones.
  [[nodiscard]] bool open(std::shared_ptr<CFile> file) override;
  // Little-endian signed 16-bit samples; -1 when not open. A decoding error ends the stream.
  std::int32_t read(void* buffer, std::int32_t bytes) override;
  // Reopens the decoder over the bytes it holds.
  void rewind() override;
  std::uint32_t getSampleRate() override { return m_sampleRate; }
  std::uint16_t getBitsPerSample() override { return 16; }
  std::uint16_t getChannels() override { return m_channels; }
  std::uint32_t getDataSize() override { return m_dataSize; }
  std::uint32_t getContinuationSize() override;

  // The decoder over the compressed bytes (its memory cursor and libvorbisfile's handle).
  struct SDecoder;

 private:
  std::shared_ptr<CFile> m_file;
  std::unique_ptr<SDecoder> m_decoder;
  std::uint32_t m_sampleRate = 0;
  std::uint16_t m_channels = 0;
  std::uint32_t m_dataSize = 0;
  std::int32_t m_continuationSize = -1;
  bool m_ended = false;
  bool m_continuationTried = false;
};

}  // namespace velmora
