// The envelope around every file of the save directory (saveg.dat, system.dat, save files):
//
//   "BOW" | type byte ('G' global, 'X' system, 'S' save) | u32 version (1000) | indexed block
//
// Writers always put 1000; readers accept any version of the 1000 series (1000 to 1099), so a
// later engine that only adds fields can still be read.
#pragma once

#include <cstdint>

#include "files/memory.h"

namespace velmora {

enum class ESaveFileType : std::uint8_t {
  Global = 'G',
  System = 'X',
  Game = 'S',
};

constexpr std::size_t kSaveEnvelopeSize = 8;
constexpr std::uint32_t kSaveFormatVersion = 1000;

// The whole file: the envelope followed by `block`.
CMemory wrapSaveFile(ESaveFileType type, const CMemory& block);

// Checks the envelope of a file's bytes. On success (true) `type` holds the type byte as read
// (it may be one this engine does not know) and `block` views the bytes after the envelope.
// Fails when the file is shorter than the envelope, the magic is not "BOW" or the version is
// outside 1000-1099; the outputs are then untouched.
bool unwrapSaveFile(const CMemory& bytes, std::uint8_t& type, CMemory& block);

}  // namespace velmora
