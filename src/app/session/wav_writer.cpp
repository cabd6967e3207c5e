/*
 * Streams interleaved 16-bit stereo samples to a file whose 44-byte header is rewritten after open
 * and after each append, with m_dataBytes carrying the data size between calls. Each header write
 * seeks to the start and then back to the end, so the next append lands after the data.
 */
#include "app/session/wav_writer.h"

#include <algorithm>
#include <limits>

namespace velmora {

namespace {

constexpr std::uint32_t kRate = 44100;
constexpr std::uint16_t kChannels = 2;
constexpr std::uint16_t kBits = 16;
constexpr std::uint32_t kHeaderBytes = 44;

// Little-endian order, as RIFF fields need, whatever the host order.
void put16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

CWavWriter::~CWavWriter() {
  close();
}

bool CWavWriter::open(const std::string& path) {
  close();
  m_file = std::fopen(path.c_str(), "wb");
  if (m_file == nullptr) return true;
  m_dataBytes = 0;
  return writeHeader();
}

bool CWavWriter::writeHeader() {
  std::uint8_t header[kHeaderBytes] = {
      'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 0,   0,   0, 0, 0, 0,
      0,   0,   0,   0,   0, 0, 0, 0, 0,   0,   0,   0,   0,   0,   'd', 'a', 't', 'a', 0, 0, 0, 0};
  // Bytes per sample frame: 2 channels times 2 bytes is 4, so the byte rate is 44100 * 4 = 176400.
  const std::uint16_t block = kChannels * kBits / 8;
  // The RIFF size counts everything after its own 8 bytes: 36 plus the data bytes.
  put32(header + 4, kHeaderBytes - 8 + m_dataBytes);
  put32(header + 16, 16);
  put16(header + 20, 1);
  put16(header + 22, kChannels);
  put32(header + 24, kRate);
  put32(header + 28, kRate * block);
  put16(header + 32, block);
  put16(header + 34, kBits);
  put32(header + 40, m_dataBytes);
  if (std::fseek(m_file, 0, SEEK_SET) != 0) return true;
  if (std::fwrite(header, 1, sizeof header, m_file) != sizeof header) return true;
  if (std::fseek(m_file, 0, SEEK_END) != 0) return true;
  return std::fflush(m_file) != 0;
}

bool CWavWriter::append(const std::int16_t* samples, std::size_t frames) {
  if (m_file == nullptr) return true;
  const std::size_t bytes = frames * kChannels * sizeof(std::int16_t);
  // A RIFF size is 32 bits: past about 6 hours the sound is not recorded any further.
  if (bytes > std::numeric_limits<std::uint32_t>::max() - kHeaderBytes - m_dataBytes) return true;
  std::uint8_t chunk[4096];
  std::size_t done = 0;
  const std::size_t values = frames * kChannels;
  while (done < values) {
    // sizeof chunk / 2 = 2048 values per fwrite, each converted to little-endian in the buffer
    // first.
    const std::size_t count = std::min(values - done, sizeof chunk / 2);
    for (std::size_t i = 0; i < count; ++i)
      put16(chunk + 2 * i, static_cast<std::uint16_t>(samples[done + i]));
    if (std::fwrite(chunk, 2, count, m_file) != count) return true;
    done += count;
  }
  m_dataBytes += static_cast<std::uint32_t>(bytes);
  return writeHeader();
}

void CWavWriter::close() {
  if (m_file == nullptr) return;
  writeHeader();
  std::fclose(m_file);
  m_file = nullptr;
}

}  // namespace velmora
