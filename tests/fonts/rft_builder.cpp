/*
 * Builds small .rft files and PNG glyph images in memory for the font tests. encode copies packed
 * samples into a CSurface one line at a time and saves the surface as PNG. buildRft makes a zeroed
 * buffer that ends just past the index pair of the variant's last code, and writes the four
 * signature bytes at its start. For each entry, in ascending code order, it then writes the
 * entry's offset and length into that code's pair and appends the entry's bytes. A failing create
 * or save gives an empty vector.
 */
#include "rft_builder.h"

#include <cstring>

#include "fonts/rft_format.h"
#include "graphics/png.h"

namespace velmora::testing {

namespace {

Bytes encode(int width, int height, std::int32_t format, const Bytes& samples) {
  CSurface surface;
  if (surface.create(width, height, format, 0)) return {};
  // The samples must be packed with no row padding: 3x2 Argb32 needs 3*4*2 = 24 bytes.
  const std::size_t rowBytes = std::size_t(width) * bytesPerPixelOf(format);
  for (int y = 0; y < height; ++y) {
    std::memcpy(surface.getLine(y), samples.data() + y * rowBytes, rowBytes);
  }
  Bytes png;
  CPng writer;
  if (writer.save(surface, png, 6, {})) return {};
  return png;
}

void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  // Little-endian: 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

Bytes coveragePng(int width, int height, const Bytes& samples) {
  return encode(width, height, Gray8, samples);
}

Bytes colourPng(int width, int height, const Bytes& samples) {
  return encode(width, height, Argb32, samples);
}

Bytes buildRft(const std::string& signature, bool unicode,
               const std::map<std::uint32_t, Bytes>& entries) {
  const std::int32_t variant = signature == "rft0"   ? kRftVariant0
                               : signature == "rft3" ? kRftVariant3
                                                     : kRftVariant1;
  // Sizes the index to cover every range of the variant, so a code with no entry keeps the pair
  // (0, 0).
  const std::uint32_t lastCode = variant == kRftVariant3 && unicode ? 0xFFFF : 0xF9FC;
  const std::uint32_t indexEnd = *rftIndexPosition(variant, unicode, lastCode) + 8;
  Bytes file(indexEnd, 0);
  std::memcpy(file.data(), signature.data(), 4);
  for (const auto& [code, entry] : entries) {
    const auto position = rftIndexPosition(variant, unicode, code);
    if (!position) continue;
    // The offset is the current file size, so the first entry starts right at indexEnd and each
    // later one follows the previous.
    put32(file, *position, static_cast<std::uint32_t>(file.size()));
    put32(file, *position + 4, static_cast<std::uint32_t>(entry.size()));
    file.insert(file.end(), entry.begin(), entry.end());
  }
  return file;
}

}  // namespace velmora::testing
