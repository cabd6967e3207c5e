// Test pictures made on the spot: PNGs written with libpng, JPEGs with libjpeg's compressor and
// PSDs with a small writer, plus a file object over bytes in memory and a surface whose
// allocation can be made to fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "files/file.h"
#include "graphics/surface.h"

namespace velmora::testing {

using Bytes = std::vector<std::uint8_t>;

// A PNG as libpng takes it: raw rows in the file's own sample layout.
struct PngPicture {
  int width = 1;
  int height = 1;
  int colourType = 0;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<Bytes> rows;
  Bytes palette;  // R, G, B triples
  Bytes transparency;
  std::vector<std::pair<std::string, std::string>> texts;
  bool compressTexts = false;
};
Bytes encodePng(const PngPicture& picture);

// A JPEG of `components` (1 grey, 3 RGB, 4 CMYK) from interleaved samples, quality 100.
Bytes encodeJpeg(int width, int height, int components, const Bytes& samples);

// A PSD's fields; the image section is given ready-made (compression code and data) so tests
// can write damaged data.
struct PsdPicture {
  std::string signature = "8BPS";
  int channels = 3;
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  int depth = 8;
  int mode = 3;
  Bytes colourModeData;
  Bytes imageResources;
  Bytes layerInformation;
  Bytes imageSection;
};
Bytes encodePsd(const PsdPicture& picture);
// Planar rows (channel-major, each `width` bytes) as an uncompressed image section.
Bytes psdRawSection(const std::vector<Bytes>& planeRows);
// An image section with compression 1 from the byte-count table entries and the packed rows.
Bytes psdPackBitsSection(const std::vector<std::uint16_t>& counts, const Bytes& packed);
// Packs one row with PackBits: runs of 3 or more equal bytes as repeats, the rest as literals.
Bytes packBits(const Bytes& row);

// Reads and writes files in memory; positions and sizes behave like a disk file.
class CMemoryFile : public CFile {
 public:
  explicit CMemoryFile(Bytes bytes, std::string name = "memory");

 private:
  Bytes m_bytes;
};

// A memory surface whose create can be made to fail, as when the system refuses the memory.
class CFailingSurface : public CSurface {
 public:
  bool failCreate = false;
  bool create(std::int32_t width, std::int32_t height, std::int32_t format,
              std::uint32_t flags) override {
    if (failCreate) return true;
    return CSurface::create(width, height, format, flags);
  }
};

// The 4 bytes of pixel (x, y) of a 4-byte surface, or the 1 byte of a Gray8 one.
Bytes pixelBytes(const ISurface& surface, int x, int y);

}  // namespace velmora::testing
