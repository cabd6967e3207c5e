/*
 * Wraps a save block in an envelope and strips it again. The envelope holds three magic bytes, a
 * type byte at offset 3 and the format version as four little-endian bytes at offsets 4 to 7. The
 * block follows at kSaveEnvelopeSize. unwrapSaveFile accepts only files whose magic matches and
 * whose version falls in the same hundred as kSaveFormatVersion.
 */
#include "engine/save_envelope.h"

#include <cstring>

namespace velmora {

namespace {

constexpr char kMagic[3] = {'B', 'O', 'W'};

}  // namespace

CMemory wrapSaveFile(ESaveFileType type, const CMemory& block) {
  CMemory file(kSaveEnvelopeSize + block.size());
  std::uint8_t* out = file.data();
  std::memcpy(out, kMagic, sizeof kMagic);
  out[3] = static_cast<std::uint8_t>(type);
  // The lowest byte comes first: byte i holds bits 8i to 8i+7 of the version.
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(kSaveFormatVersion >> (8 * i));
  if (!block.empty()) std::memcpy(out + kSaveEnvelopeSize, block.data(), block.size());
  return file;
}

bool unwrapSaveFile(const CMemory& bytes, std::uint8_t& type, CMemory& block) {
  // A file shorter than the envelope is refused before any byte is read.
  if (bytes.size() < kSaveEnvelopeSize) return false;
  const std::uint8_t* in = bytes.data();
  if (std::memcmp(in, kMagic, sizeof kMagic) != 0) return false;
  const std::uint32_t version = std::uint32_t(in[4]) | std::uint32_t(in[5]) << 8 |
                                std::uint32_t(in[6]) << 16 | std::uint32_t(in[7]) << 24;
  // Every version of the 1000 series shares the envelope and the field ids.
  if (version / 100 != kSaveFormatVersion / 100) return false;
  // The type byte is not checked here; loadFileBytes decides what an unknown type does.
  type = in[3];
  // A file exactly the envelope's size yields an empty block.
  block = bytes.slice(kSaveEnvelopeSize, bytes.size() - kSaveEnvelopeSize);
  return true;
}

}  // namespace velmora
