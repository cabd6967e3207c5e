// velmora-image-diff: compares two PNG pictures pixel by pixel, as the end-to-end suites compare
// screenshots with their goldens. The colour must match exactly; alpha is compared only where
// both pictures have it.
//
// Usage: velmora-image-diff [-tolerance N] EXPECTED.png ACTUAL.png
// With a tolerance every channel may differ by up to N (0..255), for pictures drawn by another
// renderer whose bilinear sampling may round differently.
// Exit code 0 when equal; 1 with the first differing pixel (or the sizes) on standard error;
// 2 when a picture cannot be read.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/file.h"
#include "graphics/png.h"
#include "graphics/surface.h"

namespace {

using velmora::CFile;
using velmora::CPng;
using velmora::CPoint;
using velmora::CSurface;

bool readPicture(const char* path, CSurface& surface) {
  CFile file;
  if (file.open(path)) {
    std::fprintf(stderr, "velmora-image-diff: cannot open %s\n", path);
    return false;
  }
  CPng png;
  if (png.load(&surface, file)) {
    std::fprintf(stderr, "velmora-image-diff: %s is no PNG picture this engine reads\n", path);
    return false;
  }
  return true;
}

// The pixel as 0xAARRGGBB; pictures without alpha count as opaque.
std::uint32_t wordAt(const CSurface& surface, std::int32_t x, std::int32_t y) {
  const auto value = static_cast<std::uint32_t>(surface.getPixel(CPoint(x, y)));
  switch (surface.getFormat()) {
    case velmora::Gray8:
      return 0xFF000000u | (value & 0xFFu) * 0x010101u;
    case velmora::Rgb32:
      return 0xFF000000u | (value & 0xFFFFFFu);
    default:
      return value;
  }
}

// Whether every channel of the two words differs by at most `tolerance`.
bool within(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int difference =
        static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu);
    if (difference > tolerance || -difference > tolerance) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int tolerance = 0;
  if (argc == 5 && std::strcmp(argv[1], "-tolerance") == 0) {
    char* end = nullptr;
    const long value = std::strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || value < 0 || value > 255) {
      std::fprintf(stderr, "velmora-image-diff: the tolerance must be 0..255\n");
      return 2;
    }
    tolerance = static_cast<int>(value);
    argv += 2;
    argc -= 2;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: velmora-image-diff [-tolerance N] EXPECTED.png ACTUAL.png\n");
    return 2;
  }
  CSurface expected, actual;
  if (!readPicture(argv[1], expected) || !readPicture(argv[2], actual)) return 2;
  if (expected.getWidth() != actual.getWidth() || expected.getHeight() != actual.getHeight()) {
    std::fprintf(stderr, "velmora-image-diff: sizes differ: expected %dx%d, actual %dx%d\n",
                 expected.getWidth(), expected.getHeight(), actual.getWidth(), actual.getHeight());
    return 1;
  }
  long differing = 0;
  for (std::int32_t y = 0; y < expected.getHeight(); ++y) {
    for (std::int32_t x = 0; x < expected.getWidth(); ++x) {
      const std::uint32_t want = wordAt(expected, x, y);
      const std::uint32_t got = wordAt(actual, x, y);
      if (within(want, got, tolerance)) continue;
      if (differing++ == 0)
        std::fprintf(stderr,
                     "velmora-image-diff: first difference at (%d, %d): expected %08X, actual "
                     "%08X\n",
                     x, y, want, got);
    }
  }
  if (differing == 0) return 0;
  std::fprintf(stderr, "velmora-image-diff: %ld pixels differ\n", differing);
  return 1;
}
