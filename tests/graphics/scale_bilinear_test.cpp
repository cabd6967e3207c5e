// The screenshot scaler: the 16.16 walk with 65535 as the unit (which puts positions just below
// whole pixels), right and bottom neighbours clamped to the source rectangle, byte-wise 8-bit
// interpolation, and the halving below half size.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/scale_bilinear.h"
#include "graphics/surface.h"

namespace velmora {
namespace {

void makeGrayRow(CSurface& surface, const std::vector<std::uint8_t>& values) {
  EXPECT_FALSE(surface.create(static_cast<std::int32_t>(values.size()), 1, Gray8, 0));
  for (std::size_t i = 0; i < values.size(); ++i) surface.getLine(0)[i] = values[i];
}

std::vector<std::uint8_t> rowOf(const CSurface& surface, std::int32_t y = 0) {
  const std::uint8_t* line = surface.getLine(y);
  return std::vector<std::uint8_t>(line, line + surface.getPitch());
}

// The one-dimensional walk written out from the formula, for rows of one byte per pixel.
std::vector<std::uint8_t> referenceRow(const std::vector<std::uint8_t>& source,
                                       std::int32_t width) {
  const std::int64_t step = static_cast<std::int64_t>(source.size()) * 65535 / width;
  std::vector<std::uint8_t> out;
  for (std::int32_t i = 0; i < width; ++i) {
    const std::int64_t position = i * step;
    const std::size_t x0 = static_cast<std::size_t>(position >> 16);
    const std::size_t x1 = x0 + 1 < source.size() ? x0 + 1 : source.size() - 1;
    const std::uint32_t f = static_cast<std::uint32_t>(position >> 8) & 0xFF;
    out.push_back(static_cast<std::uint8_t>((source[x0] * (256 - f) + source[x1] * f) >> 8));
  }
  return out;
}

TEST(ScaleBilinear, RowsFollowTheFixedPointWalk) {
  struct Case {
    std::vector<std::uint8_t> source;
    std::int32_t width;
    std::vector<std::uint8_t> expected;
  };
  const Case cases[] = {
      // Step 32767: positions 0, 0+127/256, 0+255/256, 1+127/256 (right neighbour clamped).
      {{0, 255}, 4, {0, 126, 254, 255}},
      // The same size is not a copy: from the second pixel on, each position lies 1/256 short.
      {{0, 255, 0, 255}, 4, {0, 254, 0, 254}},
      {{10, 20, 30}, 3, {10, 19, 29}},
      // Shrinking by exactly half takes one direct step (no halving).
      {{0, 100, 200, 50}, 2, {0, 199}},
      // Below half: 8 -> 4 (direct), then 4 -> 3.
      {{0, 40, 80, 120, 160, 200, 240, 250},
       3,
       referenceRow(referenceRow({0, 40, 80, 120, 160, 200, 240, 250}, 4), 3)},
      // Two halvings: 16 -> 8 -> 4, then 4 -> 3.
      {{0, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224, 240},
       3,
       referenceRow(referenceRow(referenceRow({0, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176,
                                               192, 208, 224, 240},
                                              8),
                                 4),
                    3)},
  };
  for (const Case& c : cases) {
    CSurface source;
    makeGrayRow(source, c.source);
    CSurface destination;
    ASSERT_FALSE(destination.create(c.width, 1, Gray8, 0));
    ASSERT_FALSE(scaleBilinear(0, 0, source.getWidth(), 1, 0, 0, c.width, 1, source, destination));
    EXPECT_EQ(rowOf(destination), c.expected) << "to width " << c.width;
  }
}

TEST(ScaleBilinear, InterpolatesEachByteOfA32BitPixelAcrossRowsAndColumns) {
  // 2 x 2 Rgb32 with each channel different, enlarged to 3 x 3 (step 43690: fractions 0, 170,
  // 85 with integer parts 0, 0, 1).
  CSurface source;
  ASSERT_FALSE(source.create(2, 2, Rgb32, 0));
  const std::uint32_t pixels[2][2] = {{0x00000000u, 0x00FF0000u}, {0x000000FFu, 0x0000FF00u}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x)
      reinterpret_cast<std::uint32_t*>(source.getLine(y))[x] = pixels[y][x];
  }
  CSurface destination;
  ASSERT_FALSE(destination.create(3, 3, Rgb32, 0));
  ASSERT_FALSE(scaleBilinear(0, 0, 2, 2, 0, 0, 3, 3, source, destination));

  const std::uint32_t fractions[3] = {0, 170, 85};
  const std::int32_t columns[3] = {0, 0, 1};
  auto mix = [](std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    return (a * (256 - f) + b * f) >> 8;
  };
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      // The right and bottom neighbours are column and row 1 at every position.
      const int x0 = columns[i], x1 = 1;
      const int y0 = columns[j], y1 = 1;
      std::uint32_t expected = 0;
      for (int b = 0; b < 4; ++b) {
        auto byteOf = [&](std::uint32_t word) { return (word >> (8 * b)) & 0xFF; };
        const std::uint32_t top = mix(byteOf(pixels[y0][x0]), byteOf(pixels[y0][x1]), fractions[i]);
        const std::uint32_t bottom =
            mix(byteOf(pixels[y1][x0]), byteOf(pixels[y1][x1]), fractions[i]);
        expected |= mix(top, bottom, fractions[j]) << (8 * b);
      }
      EXPECT_EQ(static_cast<std::uint32_t>(destination.getPixel({i, j})), expected)
          << "at " << i << "," << j;
    }
  }
}

TEST(ScaleBilinear, NeighboursStayInsideTheSourceRectangle) {
  // A 2 x 2 rectangle of 100 inside a frame of 255: the right and bottom neighbours never
  // reach the frame, as the bars around a capture must not bleed into a saved screenshot (the
  // first row and column take 1/256 of the frame, which the 8-bit steps round away).
  CSurface source;
  ASSERT_FALSE(source.create(4, 4, Gray8, 0));
  source.fill(255);
  for (int y = 1; y <= 2; ++y) source.getLine(y)[1] = source.getLine(y)[2] = 100;
  CSurface destination;
  ASSERT_FALSE(destination.create(5, 5, Gray8, 0));
  ASSERT_FALSE(scaleBilinear(1, 1, 2, 2, 0, 0, 5, 5, source, destination));
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(destination.getPixel({x, y}), 100) << x << "," << y;
  }
}

TEST(ScaleBilinear, FirstSampleOfAnInsetRectangleStartsJustBeforeIt) {
  // A letterboxed capture: bars of 0 around a rectangle whose first row and column are 255 and
  // whose others are 0. At the same size the walk starts at origin - 1 + 255/256, so the first
  // row and column are (0 * 1 + 255 * 255) >> 8 = 254: the rectangle's first line with 1/256
  // of the bar. Clamping that top-left pixel into the rectangle would read the first line with
  // weight 1/256 and the second with 255/256 instead, giving 0.
  CSurface source;
  ASSERT_FALSE(source.create(6, 6, Gray8, 0));
  source.fill(0);
  for (int i = 1; i <= 4; ++i) source.getLine(1)[i] = source.getLine(i)[1] = 255;
  CSurface destination;
  ASSERT_FALSE(destination.create(4, 4, Gray8, 0));
  ASSERT_FALSE(scaleBilinear(1, 1, 4, 4, 0, 0, 4, 4, source, destination));
  // Row 0 runs along the first line; its first pixel also mixes in the bar's corner.
  EXPECT_EQ(rowOf(destination, 0), (std::vector<std::uint8_t>{253, 254, 254, 254}));
  for (int y = 1; y < 4; ++y) EXPECT_EQ(destination.getPixel({0, y}), 254) << "row " << y;
  EXPECT_EQ(destination.getPixel({1, 1}), 0);
}

TEST(ScaleBilinear, DestinationOffsetAndClippingKeepTheWalk) {
  CSurface source;
  makeGrayRow(source, {0, 255});
  CSurface destination;
  ASSERT_FALSE(destination.create(4, 1, Gray8, 0));
  destination.fill(7);
  // The rectangle starts one pixel left of the surface: its first pixel is skipped, the others
  // land where a whole rectangle would put them.
  ASSERT_FALSE(scaleBilinear(0, 0, 2, 1, -1, 0, 4, 1, source, destination));
  EXPECT_EQ(rowOf(destination), (std::vector<std::uint8_t>{126, 254, 255, 7}));
}

TEST(ScaleBilinear, RefusesWhatItCannotScale) {
  CSurface gray;
  makeGrayRow(gray, {1, 2});
  CSurface rgb;
  ASSERT_FALSE(rgb.create(2, 1, Rgb32, 0));
  CSurface empty;
  EXPECT_TRUE(scaleBilinear(0, 0, 2, 1, 0, 0, 2, 1, gray, rgb));   // pixel sizes differ
  EXPECT_TRUE(scaleBilinear(0, 0, 0, 1, 0, 0, 2, 1, gray, rgb));   // empty source
  EXPECT_TRUE(scaleBilinear(5, 0, 2, 1, 0, 0, 2, 1, rgb, rgb));    // source off the surface
  EXPECT_TRUE(scaleBilinear(0, 0, 2, 1, 0, 0, 2, 1, empty, rgb));  // no storage
}

}  // namespace
}  // namespace velmora
