/*
 * Plays uncompressed PCM WAV files by reading them straight from the file. `open` checks the
 * RIFF/WAVE header, finds the "fmt " chunk and checks it, then finds the "data" chunk and notes
 * where its samples start and how many bytes are actually there. `read` copies bytes up to the end
 * of the data, tracking its own position. When the data runs out, it switches once to the "_b"
 * loop part in the same way as the Vorbis source. `rewind` seeks back to the start of the data.
 */
#include "sound/wave.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace velmora {

namespace {

constexpr std::uint32_t kMinimumRate = 8000;
constexpr std::uint32_t kMaximumRate = 192000;

// RIFF stores integers little-endian: the bytes 0x34 0x12 give 0x1234.
std::uint16_t le16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t le32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
         (static_cast<std::uint32_t>(bytes[2]) << 16) |
         (static_cast<std::uint32_t>(bytes[3]) << 24);
}

bool readExactly(CFile& file, void* buffer, std::size_t count) {
  return file.read(buffer, count) == count;
}

// Skips a chunk's body and the pad byte RIFF puts after an odd-sized one.
bool skipChunk(CFile& file, std::uint32_t size) {
  // The body is padded to an even size: a 5-byte chunk skips 6 bytes.
  const std::int64_t padded = static_cast<std::int64_t>(size) + (size & 1U);
  return file.seek(padded, SEEK_CUR) == 0;
}

// Reads chunk headers until `id`; its size in `size`. False when the file ends first.
bool findChunk(CFile& file, const char* id, std::uint32_t& size) {
  // Only moves forward, so chunks before the wanted one (for example "LIST") are skipped, and a
  // "data" chunk placed before "fmt " is passed over and never found.
  std::uint8_t header[8];
  for (;;) {
    if (!readExactly(file, header, sizeof header)) return false;
    size = le32(header + 4);
    if (std::memcmp(header, id, 4) == 0) return true;
    if (!skipChunk(file, size)) return false;
  }
}

struct SWaveFormat {
  std::uint32_t sampleRate = 0;
  std::uint16_t bitsPerSample = 0;
  std::uint16_t channels = 0;
};

bool readFormat(CFile& file, SWaveFormat& format) {
  std::uint32_t size = 0;
  if (!findChunk(file, "fmt ", size) || size < 16) return false;
  std::uint8_t fields[16];
  if (!readExactly(file, fields, sizeof fields)) return false;
  const std::uint16_t tag = le16(fields);
  format.channels = le16(fields + 2);
  format.sampleRate = le32(fields + 4);
  const std::uint32_t byteRate = le32(fields + 8);
  const std::uint16_t blockAlign = le16(fields + 12);
  format.bitsPerSample = le16(fields + 14);
  // Only format tag 1 (plain PCM) is accepted.
  if (tag != 1) return false;
  if (format.channels != 1 && format.channels != 2) return false;
  if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return false;
  if (format.sampleRate < kMinimumRate || format.sampleRate > kMaximumRate) return false;
  const std::uint32_t bytesPerSample = format.bitsPerSample / 8U;
  // Both derived fields must match: 16-bit stereo at 44100 needs a byte rate of 176400 and a block
  // align of 4.
  if (byteRate != format.channels * format.sampleRate * bytesPerSample) return false;
  if (blockAlign != format.channels * bytesPerSample) return false;
  // The rest of "fmt " (an extension of a longer header) and its pad byte.
  return skipChunk(file, size - 16);
}

}  // namespace

bool CWave::open(std::shared_ptr<CFile> file) {
  if (!file || file->seek(0, SEEK_SET) != 0) return true;
  std::uint8_t riff[12];
  if (!readExactly(*file, riff, sizeof riff)) return true;
  if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return true;
  SWaveFormat format;
  if (!readFormat(*file, format)) return true;
  std::uint32_t dataSize = 0;
  if (!findChunk(*file, "data", dataSize)) return true;
  // Data begins right after the "data" chunk header that `findChunk` just read.
  const std::int64_t dataStart = file->tell();
  const std::int64_t fileSize = file->size();
  if (dataStart < 0 || fileSize < dataStart) return true;
  // A header claiming more data than the file holds is cut to what is there: 1000 claimed with 600
  // left gives 600.
  dataSize = static_cast<std::uint32_t>(std::min<std::int64_t>(dataSize, fileSize - dataStart));

  // Members are assigned only after every check has passed, so a failed open leaves the source
  // unchanged.
  m_file = std::move(file);
  m_sampleRate = format.sampleRate;
  m_bitsPerSample = format.bitsPerSample;
  m_channels = format.channels;
  m_dataSize = dataSize;
  m_dataStart = dataStart;
  m_position = 0;
  m_continuationTried = false;
  m_opened = true;
  return false;
}

std::int32_t CWave::read(void* buffer, std::int32_t bytes) {
  // Returns 0 when not open, where the Vorbis source returns -1.
  if (!m_opened || bytes <= 0) return 0;
  auto* out = static_cast<std::uint8_t*>(buffer);
  const std::uint32_t wanted =
      std::min<std::uint32_t>(static_cast<std::uint32_t>(bytes), m_dataSize - m_position);
  const std::size_t got = wanted == 0 ? 0 : m_file->read(out, wanted);
  // A file that ends before its data does ends the data there.
  m_position = got < wanted ? m_dataSize : m_position + static_cast<std::uint32_t>(got);
  std::int32_t total = static_cast<std::int32_t>(got);
  if (total < bytes && m_position == m_dataSize && !m_continuationTried) {
    const std::shared_ptr<CFile> intro = m_file;
    if (continueWithLoopPart(*this, intro)) {
      m_continuationTried = true;
      return total;
    }
    // The loop part has no further continuation, so its own end returns at the check above without
    // switching again.
    total += read(out + total, bytes - total);
  }
  return total;
}

void CWave::rewind() {
  if (!m_opened) return;
  // The seek result is not checked.
  m_file->seek(m_dataStart, SEEK_SET);
  m_position = 0;
  m_continuationTried = false;
}

std::uint32_t CWave::getContinuationSize() {
  // Computed once and cached, as in the Vorbis source.
  if (m_continuationSize < 0) {
    CWave probe;
    m_continuationSize = m_file ? static_cast<std::int32_t>(std::min<std::uint32_t>(
                                      loopPartSize(probe, *m_file), 0x7FFFFFFF))
                                : 0;
  }
  return static_cast<std::uint32_t>(m_continuationSize);
}

}  // namespace velmora
