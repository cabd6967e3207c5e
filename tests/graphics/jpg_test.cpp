// CJpg: colour and greyscale pictures, the alpha mask picture, and damaged, foreign or oversized
// data.
#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/jpg.h"
#include "image_test_files.h"

namespace velmora::testing {
namespace {

// Flat 8x8 blocks survive JPEG at quality 100 almost unchanged; one step either way is allowed.
void expectNear(const Bytes& actual, const Bytes& expected) {
  // Sizes must match before the bytes are compared. An ASSERT inside a void helper returns only
  // from this helper, so the calling test keeps running.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    // The uint8_t operands are promoted to int, so the difference is signed. For example, 198
    // against 200 gives -2, whose absolute value 2 lies within the limit of 3.
    EXPECT_LE(std::abs(actual[i] - expected[i]), 3) << "byte " << i;
  }
}

// A picture of `blocksWide` x `blocksHigh` flat 8x8 blocks; block (bx, by) has sample
// value(bx, by, component).
Bytes blocks(int width, int height, int components, int (*value)(int, int, int)) {
  // Samples are interleaved pixel by pixel, so sample (x, y, c) lands at index (y * width + x) *
  // components + c.
  Bytes samples;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < components; ++c) {
        // x / 8 and y / 8 pick the block, so every pixel of one 8x8 block gets the same value.
        samples.push_back(static_cast<std::uint8_t>(value(x / 8, y / 8, c)));
      }
    }
  }
  return samples;
}

int colourValue(int bx, int by, int c) {
  static const int kColours[4][3] = {{200, 40, 60}, {30, 180, 90}, {20, 60, 220}, {128, 128, 128}};
  // (bx + 2 * by) % 4 gives each block of a 16x16 picture its own colour: block (0,0) gets entry
  // 0, (1,0) gets 1, (0,1) gets 2 and (1,1) gets 3.
  return kColours[(bx + 2 * by) % 4][c];
}

int greyValue(int bx, int by, int) {
  // For a 16x16 picture the blocks hold 40 at (0,0), 100 at (1,0), 140 at (0,1) and 200 at (1,1).
  return 40 + 60 * bx + 100 * by;
}

Bytes colourJpeg(int width = 16, int height = 16) {
  return encodeJpeg(width, height, 3, blocks(width, height, 3, colourValue));
}

Bytes greyJpeg(int width = 16, int height = 16) {
  return encodeJpeg(width, height, 1, blocks(width, height, 1, greyValue));
}

TEST(JpgTest, ColourPictureBecomesRgb32InBgrOrder) {
  CJpg jpg;
  CSurface surface;
  const Bytes data = colourJpeg();
  // decode returns false on success and true on failure.
  ASSERT_FALSE(jpg.decode(surface, data.data(), data.size()));
  EXPECT_EQ(surface.getFormat(), Rgb32);
  EXPECT_EQ(surface.getWidth(), 16);
  EXPECT_EQ(surface.getHeight(), 16);
  for (int by = 0; by < 2; ++by) {
    for (int bx = 0; bx < 2; ++bx) {
      // The sample point lies inside its block, away from the block edges. The first three bytes
      // are compared as B, G, R, and the fourth byte is not checked.
      const Bytes pixel = pixelBytes(surface, bx * 8 + 3, by * 8 + 4);
      expectNear(Bytes(pixel.begin(), pixel.begin() + 3),
                 Bytes{static_cast<std::uint8_t>(colourValue(bx, by, 2)),
                       static_cast<std::uint8_t>(colourValue(bx, by, 1)),
                       static_cast<std::uint8_t>(colourValue(bx, by, 0))});
    }
  }
}

TEST(JpgTest, GreyscalePictureBecomesGray8) {
  CJpg jpg;
  CSurface surface;
  const Bytes data = greyJpeg(16, 8);
  ASSERT_FALSE(jpg.decode(surface, data.data(), data.size()));
  EXPECT_EQ(surface.getFormat(), Gray8);
  EXPECT_EQ(surface.getWidth(), 16);
  EXPECT_EQ(surface.getHeight(), 8);
  // Pixel (12, 5) lies in block (1, 0), which holds 40 + 60 * 1 = 100.
  expectNear(pixelBytes(surface, 12, 5), Bytes{100});
}

TEST(JpgTest, MaskPictureBecomesTheAlphaChannel) {
  CJpg jpg;
  CSurface surface;
  const Bytes colour = colourJpeg();
  const Bytes mask = greyJpeg();
  // The mask's pointer and size follow the picture's. The mask's grey value becomes each pixel's
  // alpha.
  ASSERT_FALSE(jpg.decode(surface, colour.data(), colour.size(), mask.data(), mask.size()));
  EXPECT_EQ(surface.getFormat(), Argb32);
  for (int by = 0; by < 2; ++by) {
    for (int bx = 0; bx < 2; ++bx) {
      const Bytes pixel = pixelBytes(surface, bx * 8 + 5, by * 8 + 2);
      // All four bytes are checked here. Byte three is the grey block value of the mask at the
      // same block, for example 100 for block (1, 0).
      expectNear(pixel, Bytes{static_cast<std::uint8_t>(colourValue(bx, by, 2)),
                              static_cast<std::uint8_t>(colourValue(bx, by, 1)),
                              static_cast<std::uint8_t>(colourValue(bx, by, 0)),
                              static_cast<std::uint8_t>(greyValue(bx, by, 0))});
    }
  }
}

TEST(JpgTest, RefusedCombinations) {
  const Bytes colour = colourJpeg();
  const Bytes grey = greyJpeg();
  const Bytes cmyk = encodeJpeg(8, 8, 4, Bytes(8 * 8 * 4, 100));
  // The mask is refused both when it has fewer rows and when it has more columns, so only a mask
  // with the picture's size is accepted.
  const Bytes smallerMask = greyJpeg(16, 8);
  const Bytes widerMask = greyJpeg(24, 16);
  struct Case {
    const char* name;
    const Bytes* data;
    const Bytes* mask;
  } cases[] = {
      {"CMYK picture", &cmyk, nullptr},
      {"greyscale picture with a mask", &grey, &grey},
      {"mask with fewer rows", &colour, &smallerMask},
      {"mask with more columns", &colour, &widerMask},
      {"CMYK mask", &colour, &cmyk},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    // A fresh decoder and surface for each case keep one refusal from affecting the next.
    CJpg jpg;
    CSurface surface;
    // A null mask pointer with size 0 means no mask. Every case must fail, which means decode
    // returns true.
    EXPECT_TRUE(jpg.decode(surface, item.data->data(), item.data->size(),
                           item.mask ? item.mask->data() : nullptr,
                           item.mask ? item.mask->size() : 0));
  }
}

TEST(JpgTest, DataMustStartWithTheStartOfImageMarker) {
  CJpg jpg;
  CSurface surface;
  const Bytes colour = colourJpeg();
  // A null pointer with a nonzero length must be refused rather than read.
  EXPECT_TRUE(jpg.decode(surface, nullptr, 10));
  // One byte is too short to hold the two-byte start marker.
  EXPECT_TRUE(jpg.decode(surface, colour.data(), 1));
  Bytes png{0x89, 'P', 'N', 'G', 0, 0, 0, 0};
  EXPECT_TRUE(jpg.decode(surface, png.data(), png.size()));
  // A mask that is no JPEG fails too.
  EXPECT_TRUE(jpg.decode(surface, colour.data(), colour.size(), png.data(), png.size()));
}

TEST(JpgTest, EveryPrefixAndCorruptionIsHandled) {
  const Bytes colour = colourJpeg();
  const Bytes mask = greyJpeg();
  CJpg jpg;
  // The loop runs up to and including the full length, so the complete data is tested too.
  for (std::size_t length = 0; length <= colour.size(); ++length) {
    const Bytes prefix(colour.begin(), colour.begin() + static_cast<std::ptrdiff_t>(length));
    CSurface surface;
    // libjpeg completes a picture whose entropy data ends early, so a long prefix may load;
    // whatever loads has the full size.
    if (!jpg.decode(surface, prefix.data(), prefix.size())) {
      EXPECT_EQ(surface.getWidth(), 16) << length;
      EXPECT_EQ(surface.getHeight(), 16) << length;
    } else {
      // Only a strict prefix may fail; the full data must decode.
      EXPECT_LT(length, colour.size());
    }
  }
  // (An empty mask would be no mask at all, so the prefixes start at one byte.)
  for (std::size_t length = 1; length < mask.size(); ++length) {
    const Bytes prefix(mask.begin(), mask.begin() + static_cast<std::ptrdiff_t>(length));
    CSurface surface;
    // Whenever a truncated mask is still accepted, the result must be the alpha format.
    if (!jpg.decode(surface, colour.data(), colour.size(), prefix.data(), prefix.size())) {
      EXPECT_EQ(surface.getFormat(), Argb32) << length;
    }
  }
  for (std::size_t at = 0; at < colour.size(); ++at) {
    Bytes damaged = colour;
    // XOR with 0xA5 flips four bits of one byte in each pass.
    damaged[at] ^= 0xA5;
    CSurface surface;
    // Damage may or may not be detected; decoding it must only never read out of bounds.
    (void)jpg.decode(surface, damaged.data(), damaged.size());
  }
}

TEST(JpgTest, SidesLongerThanTheSurfaceLimitFail) {
  CJpg jpg;
  for (int width : {16384, 16385}) {
    const Bytes wide = encodeJpeg(width, 1, 1, Bytes(width, 90));
    CSurface surface;
    // The expected result is width > 16384, so 16384 must decode and 16385 must fail.
    EXPECT_EQ(jpg.decode(surface, wide.data(), wide.size()), width > 16384) << width;
  }
}

TEST(JpgTest, AFailedSurfaceAllocationFailsTheDecode) {
  CJpg jpg;
  CFailingSurface surface;
  surface.failCreate = true;
  const Bytes colour = colourJpeg();
  // With failCreate set, create reports failure by returning true, and decode must pass that
  // failure on.
  EXPECT_TRUE(jpg.decode(surface, colour.data(), colour.size()));
}

TEST(JpgTest, LoadReadsTheWholeFile) {
  CJpg jpg;
  CSurface surface;
  CMemoryFile file(greyJpeg());
  // load takes the whole file through the CFile interface and decodes it like decode does.
  ASSERT_FALSE(jpg.load(&surface, file));
  EXPECT_EQ(surface.getFormat(), Gray8);
  CMemoryFile notJpeg(Bytes{'8', 'B', 'P', 'S'});
  // A file starting with the PSD signature is not a JPEG, so load fails.
  EXPECT_TRUE(jpg.load(&surface, notJpeg));
}

}  // namespace
}  // namespace velmora::testing
