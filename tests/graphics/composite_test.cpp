// Compositing routines: single pixels against values worked out by hand from the blend
// formulas, clipping of blits, Gray8 sources, and every vectorised routine against the plain one
// on seeded random rows.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/composite.h"
#include "graphics/surface.h"

namespace velmora {
namespace {

struct PixelCase {
  const char* name;
  std::int32_t targetFormat;
  std::int32_t mode;
  std::int32_t sourceFormat;
  std::int32_t opacity;
  std::uint32_t target;
  std::uint32_t source;
  std::uint32_t expected;
};

// Each expected word is worked out by hand from the formula of its case (channel values in
// the comments are B, G, R, A).
const PixelCase kPixelCases[] = {
    // Rgb32 target, normal mode.
    {"copy writes the whole word", Rgb32, 0, Rgb32, 255, 0x11223344, 0x55667788, 0x55667788},
    // d=0x44,s=0x88: 68 + (128*68 >> 8) = 102 = 0x66; G: 51+(128*68>>8)=85; R: 34+34=68.
    {"rgb at 128 mixes half", Rgb32, 0, Rgb32, 128, 0x11223344, 0x55667788, 0x11445566},
    // Moving down: d=0x88, s=0x44: 136 + (128*-68 >> 8) = 136 - 34 = 102.
    {"rgb at 128 downward", Rgb32, 0, Rgb32, 128, 0x00888888, 0x00444444, 0x00666666},
    // sa=0 skipped entirely.
    {"argb alpha 0 skipped", Rgb32, 0, Argb32, 255, 0x7F102030, 0x00FFFFFF, 0x7F102030},
    // sa=255, s=255, d=0: (255*255) >> 8 = 254; the target's fourth byte stays.
    {"argb alpha 255 is not exact", Rgb32, 0, Argb32, 255, 0x7F000000, 0xFFFFFFFF, 0x7FFEFEFE},
    // sa=128, s=200, d=100: 100 + (100*128 >> 8) = 150.
    {"argb alpha 128", Rgb32, 0, Argb32, 255, 0x00646464, 0x80C8C8C8, 0x00969696},
    // o=128, sa=128, s=0, d=100: (128*-100 >> 8) = -50; (-50*128) >> 8 = -25; 75.
    {"argb alpha and opacity", Rgb32, 0, Argb32, 128, 0x00646464, 0x80000000, 0x004B4B4B},
    // Add.
    {"add clamps", Rgb32, 1, Rgb32, 255, 0x00F01080, 0x00201080, 0x00FF20FF},
    // o=128: d + (128*s >> 8): 0x10 + 0x10 = 0x20, 0xF0 + 0x40 = 0x130 -> 0xFF.
    {"add with opacity", Rgb32, 1, Rgb32, 128, 0x0010F010, 0x00208020, 0x0020FF20},
    // s*sa/256: 200*100/256 = 78; 50 + 78 = 128.
    {"add argb", Rgb32, 1, Argb32, 255, 0x00323232, 0x64C8C8C8, 0x00808080},
    // ((128*200 >> 8) * 100) >> 8 = (100*100) >> 8 = 39; 50 + 39 = 89.
    {"add argb with opacity", Rgb32, 1, Argb32, 128, 0x00323232, 0x64C8C8C8, 0x00595959},
    // Multiply: d*s >> 8. White source: 255*255 >> 8 = 254, 100*255 >> 8 = 99.
    {"multiply white source", Rgb32, 2, Rgb32, 255, 0x00FF6400, 0x00FFFFFF, 0x00FE6300},
    // d=200, s=100: 200*100 >> 8 = 78.
    {"multiply", Rgb32, 2, Rgb32, 255, 0x00C8C8C8, 0x00646464, 0x004E4E4E},
    // o=128: 255 - (128*155 >> 8) = 255 - 77 = 178; 200*178 >> 8 = 139.
    {"multiply with opacity", Rgb32, 2, Rgb32, 128, 0x00C8C8C8, 0x00646464, 0x008B8B8B},
    // sa=0 skipped, so a transparent pixel leaves the target unchanged.
    {"multiply transparent source", Rgb32, 2, Argb32, 255, 0x00C8C8C8, 0x00000000, 0x00C8C8C8},
    // sa=128, s=0: 255 - (255*128 >> 8) = 128; 200*128 >> 8 = 100.
    {"multiply argb", Rgb32, 2, Argb32, 255, 0x00C8C8C8, 0x80000000, 0x00646464},
    // Screen: d + s - s*d/256: 100 + 100 - 39 = 161; 255 + 255 - 254 = 256 -> 255.
    {"screen", Rgb32, 4, Rgb32, 255, 0x006464FF, 0x006464FF, 0x00A1A1FF},
    // o=128: t = 50; 50 + 100 - (5000 >> 8 = 19) = 131.
    {"screen with opacity", Rgb32, 4, Rgb32, 128, 0x00646464, 0x00646464, 0x00838383},
    // Transparent colour key 0: black skipped whatever the alpha byte says.
    {"key skips black", Rgb32, 3, Argb32, 255, 0x00123456, 0xFF000000, 0x00123456},
    {"key copies colour", Rgb32, 3, Argb32, 255, 0x55123456, 0x00010203, 0x55010203},
    // o=128 on a non-key pixel: d + (128*(s-d) >> 8) as in normal mode, alpha ignored.
    {"key with opacity", Rgb32, 3, Argb32, 128, 0x00646464, 0x00C8C8C8, 0x00969696},

    // Argb32 target. Rgb32 source at full opacity: plain copy with alpha 255.
    {"argb target copy", Argb32, 0, Rgb32, 255, 0x00000000, 0x12345678, 0xFF345678},
    // Rgb32 source at o=128 over a transparent target: f=128, ra=128, dd=0, ss=200*128/256=100,
    // colour=100, 100 / (128/255) = 199.21 -> 199.
    {"argb target rgb faded", Argb32, 0, Rgb32, 128, 0x00000000, 0x00C8C8C8, 0x80C7C7C7},
    // Argb32 source sa=255 over transparent: f=255, ra=255, ss=200*255/256=199, colour 199.
    {"argb over transparent", Argb32, 0, Argb32, 255, 0x00000000, 0xFFC8C8C8, 0xFFC7C7C7},
    // sa=128 over opaque d=100: f=128, ra=(255*127 >> 8)+128 = 126+128 = 254;
    // dd=100*255/256=99, ss=200*128/256=100; colour=(127*99 >> 8)+100=49+100=149;
    // 149 / (254/255) = 149.58 -> 149.
    {"argb over opaque", Argb32, 0, Argb32, 255, 0xFF646464, 0x80C8C8C8, 0xFE959595},
    // Add, sa=255 over opaque d=100, s=100: f=255, ra=(255*0>>8)+255=255; B=200;
    // (200*255 >> 8)=199, (199*255 >> 8)=198; second term 0; ss=99, (99*0 >> 8)=0 -> 198.
    {"argb add over opaque", Argb32, 1, Argb32, 255, 0xFF646464, 0xFF646464, 0xFFC6C6C6},
    // Rgb32 source at o=255 over d=100, da=128, multiply: B=100*200/256=78;
    // (78*128 >> 8)=39 + (200*127 >> 8)=99 -> 138, alpha 255.
    {"argb multiply rgb opaque", Argb32, 2, Rgb32, 255, 0x80646464, 0x00C8C8C8, 0xFF8A8A8A},
    {"argb target alpha 0 skipped", Argb32, 4, Argb32, 255, 0x80646464, 0x00C8C8C8, 0x80646464},
    {"argb key skipped", Argb32, 3, Rgb32, 255, 0x80646464, 0x00000000, 0x80646464},
    {"argb key copied", Argb32, 3, Rgb32, 255, 0x80646464, 0x00010101, 0xFF010101},
};

class PixelCaseTest : public ::testing::TestWithParam<PixelCase> {};

TEST_P(PixelCaseTest, MatchesHandComputedValue) {
  const PixelCase& c = GetParam();
  for (bool fast : {false, true}) {
    const CompositeRowFunction row =
        fast ? compositeRow(c.targetFormat, c.mode, c.sourceFormat, c.opacity == 255)
             : referenceCompositeRow(c.targetFormat, c.mode, c.sourceFormat, c.opacity == 255);
    ASSERT_NE(row, nullptr);
    // Nine pixels, so that a vector body and a tail both see the case.
    std::vector<std::uint32_t> target(9, c.target);
    std::vector<std::uint32_t> source(9, c.source);
    row(reinterpret_cast<std::uint8_t*>(target.data()),
        reinterpret_cast<const std::uint8_t*>(source.data()), 9, c.opacity, 0);
    for (std::uint32_t word : target) EXPECT_EQ(word, c.expected) << std::hex << word;
  }
}

INSTANTIATE_TEST_SUITE_P(Compositing, PixelCaseTest, ::testing::ValuesIn(kPixelCases),
                         [](const ::testing::TestParamInfo<PixelCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// Every vectorised routine gives exactly the plain routine's bytes on random rows, for every
// entry of the tables (both targets, all modes, both sources, opaque or not). Colour and alpha
// bytes are drawn with the extremes 0, 1, 254 and 255 over-represented, so the skips, the zero
// result alpha, the opaque target and source, and the clamps are all reached; opacities include
// 1, 128 and 254; lengths (up to 71 pixels) cover the vector bodies, repeated, and the tails.
TEST(CompositeFastPaths, MatchReferenceBitForBit) {
  std::mt19937 random(20261213);
  std::uniform_int_distribution<int> byte(0, 255);
  const auto edgyByte = [&] {
    static const int kEdges[] = {0, 1, 254, 255};
    const int pick = byte(random) % 8;
    return static_cast<std::uint8_t>(pick < 4 ? kEdges[pick] : byte(random));
  };
  for (SimdLevel level : {SimdLevel::kSse2, SimdLevel::kAvx2, SimdLevel::kAvx512}) {
    if (!simdLevelSupported(level)) continue;
    for (std::int32_t targetFormat : {Rgb32, Argb32}) {
      for (std::int32_t mode = 0; mode < kLayerModeCount; ++mode) {
        for (std::int32_t sourceFormat : {Rgb32, Argb32}) {
          for (bool opaque : {true, false}) {
            const CompositeRowFunction fast =
                fastCompositeRow(level, targetFormat, mode, sourceFormat, opaque);
            // Only the Rgb32 row copy has no vectorised form: it is a memory copy already.
            const bool plainCopy =
                targetFormat == Rgb32 && mode == kModeNormal && sourceFormat == Rgb32 && opaque;
            ASSERT_EQ(fast == nullptr, plainCopy)
                << "level " << static_cast<int>(level) << " target " << targetFormat << " mode "
                << mode << " source " << sourceFormat << " opaque " << opaque;
            if (!fast) continue;
            const CompositeRowFunction reference =
                referenceCompositeRow(targetFormat, mode, sourceFormat, opaque);
            for (int trial = 0; trial < 300; ++trial) {
              const int count = 1 + trial % 71;
              // The rows start at varying offsets inside larger buffers (every pixel position
              // within a 64-byte line, now and then one that is not a whole pixel), and the
              // buffers' margins must come out untouched.
              const int targetShift = 4 * (trial % 16) + (trial % 29 == 0 ? 1 : 0);
              const int sourceShift = 4 * (trial / 16 % 16) + (trial % 31 == 0 ? 2 : 0);
              std::vector<std::uint8_t> sourceBuffer((count + 17) * 4);
              std::vector<std::uint8_t> targetBuffer((count + 17) * 4);
              for (auto& b : sourceBuffer) b = edgyByte();
              for (auto& b : targetBuffer) b = edgyByte();
              std::uint8_t* const source = sourceBuffer.data() + sourceShift;
              std::uint8_t* const target = targetBuffer.data() + targetShift;
              // The key is the colour of the first source pixel; about one pixel in eight
              // repeats it.
              const std::uint32_t key = source[0] | (source[1] << 8) | (source[2] << 16);
              for (int i = 1; i < count; ++i)
                if (byte(random) % 8 == 0) std::memcpy(&source[i * 4], &source[0], 3);
              // Every third trial makes the first half a run of transparent source pixels
              // over opaque target pixels, and the rest opaque over opaque, so whole vectors
              // take the early skips.
              if (trial % 3 == 0) {
                for (int i = 0; i < count; ++i) {
                  source[i * 4 + 3] = i < count / 2 ? 0 : 255;
                  target[i * 4 + 3] = 255;
                }
              }
              static const int kOpacities[] = {1, 128, 254};
              const int opacity = opaque           ? 255
                                  : trial % 2 == 0 ? kOpacities[trial / 2 % 3]
                                                   : 1 + byte(random) % 254;
              std::vector<std::uint8_t> expected = targetBuffer;
              reference(expected.data() + targetShift, source, count, opacity, key);
              fast(target, source, count, opacity, key);
              ASSERT_EQ(targetBuffer, expected)
                  << "level " << static_cast<int>(level) << " target " << targetFormat << " mode "
                  << mode << " source " << sourceFormat << " opacity " << opacity << " count "
                  << count << " shifts " << targetShift << "/" << sourceShift;
            }
          }
        }
      }
    }
  }
}

// The un-premultiplying step of the Argb32 blends depends only on the result alpha ra and the
// premultiplied colour, which is always below ra. A faded Rgb32 source over a transparent target
// gives ra = opacity and colour = s * opacity / 256, so a row of every grey level per opacity runs
// every pair (ra 1..254, each colour below it) through the vectorised rows. ra = 255 divides by
// exactly 1 and is reached by the random rows.
TEST(CompositeFastPaths, UnpremultiplyEveryAlphaAndColour) {
  std::vector<std::uint32_t> source(256);
  for (std::uint32_t i = 0; i < 256; ++i) source[i] = i * 0x010101u;
  for (SimdLevel level : {SimdLevel::kSse2, SimdLevel::kAvx2, SimdLevel::kAvx512}) {
    if (!simdLevelSupported(level)) continue;
    const CompositeRowFunction fast = fastCompositeRow(level, Argb32, kModeNormal, Rgb32, false);
    const CompositeRowFunction reference = referenceCompositeRow(Argb32, kModeNormal, Rgb32, false);
    ASSERT_NE(fast, nullptr);
    for (int opacity = 1; opacity < 255; ++opacity) {
      std::vector<std::uint32_t> expected(256, 0), actual(256, 0);
      reference(reinterpret_cast<std::uint8_t*>(expected.data()),
                reinterpret_cast<const std::uint8_t*>(source.data()), 256, opacity, 0);
      fast(reinterpret_cast<std::uint8_t*>(actual.data()),
           reinterpret_cast<const std::uint8_t*>(source.data()), 256, opacity, 0);
      ASSERT_EQ(actual, expected) << "level " << static_cast<int>(level) << " opacity " << opacity;
    }
  }
}

TEST(CompositeBlit, OpacityRoundsHalfUpAndSelectsTheRoutine) {
  EXPECT_EQ(effectiveOpacity(254.4f), 254);
  EXPECT_EQ(effectiveOpacity(254.5f), 255);
  EXPECT_EQ(effectiveOpacity(0.49f), 0);
  EXPECT_EQ(effectiveOpacity(-3.0f), 0);
  EXPECT_EQ(effectiveOpacity(300.0f), 255);
  // At 254 an opaque Rgb32 source is mixed, not copied: 0 + (254 * 255 >> 8) = 253.
  CSurface target, source;
  ASSERT_FALSE(target.create(1, 1, Rgb32, 0));
  ASSERT_FALSE(source.create(1, 1, Rgb32, 0));
  target.fill(0);
  source.fill(0x00FFFFFF);
  blitSurface(target, 0, 0, source, kModeNormal, effectiveOpacity(254.2f), 0);
  EXPECT_EQ(target.getPixel({0, 0}), 0x00FDFDFD);
  blitSurface(target, 0, 0, source, kModeNormal, effectiveOpacity(254.6f), 0);
  EXPECT_EQ(target.getPixel({0, 0}), 0x00FFFFFF);
}

TEST(CompositeBlit, ClipsAgainstBothSurfacesAndSourceRectangle) {
  CSurface target;
  ASSERT_FALSE(target.create(4, 3, Rgb32, 0));
  target.fill(0x00000000);
  CSurface source;
  ASSERT_FALSE(source.create(3, 3, Rgb32, 0));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      std::uint32_t word = 0x00010000u * static_cast<std::uint32_t>(y + 1) + x + 1;
      std::memcpy(source.getLine(y) + x * 4, &word, 4);
    }
  // A rectangle reaching past the source's right and bottom edges, placed partly off the
  // target: only the overlap is drawn.
  blitSurface(target, 2, -1, source, CRect(1, 0, 10, 10), kModeNormal, 255, 0);
  EXPECT_EQ(target.getPixel({2, 0}), 0x00020002);
  EXPECT_EQ(target.getPixel({3, 0}), 0x00020003);
  EXPECT_EQ(target.getPixel({2, 1}), 0x00030002);
  EXPECT_EQ(target.getPixel({1, 0}), 0);
  EXPECT_EQ(target.getPixel({2, 2}), 0);
  // Opacity 0 draws nothing; a rectangle outside the source draws nothing.
  blitSurface(target, 0, 0, source, kModeNormal, 0, 0);
  blitSurface(target, 0, 0, source, CRect(5, 5, 2, 2), kModeNormal, 255, 0);
  EXPECT_EQ(target.getPixel({0, 0}), 0);
}

TEST(CompositeBlit, GraySourceIsReadOneBytePerPixel) {
  CSurface gray;
  ASSERT_FALSE(gray.create(3, 1, Gray8, 0));
  ASSERT_EQ(gray.getPitch(), 3);
  gray.getLine(0)[0] = 0x10;
  gray.getLine(0)[1] = 0x80;
  gray.getLine(0)[2] = 0xFF;
  CSurface target;
  ASSERT_FALSE(target.create(3, 1, Rgb32, 0));
  target.fill(0);
  blitSurface(target, 0, 0, gray, kModeNormal, 255, 0);
  EXPECT_EQ(target.getPixel({0, 0}), 0xFF101010);
  EXPECT_EQ(target.getPixel({1, 0}), 0xFF808080);
  EXPECT_EQ(target.getPixel({2, 0}), 0xFFFFFFFF);
  // Drawn into an Argb32 target with add: d + s per channel, alpha kept at 255.
  CSurface argb;
  ASSERT_FALSE(argb.create(3, 1, Argb32, 0));
  argb.fill(0x00000000);
  blitSurface(argb, 0, 0, gray, kModeNormal, 255, 0);
  EXPECT_EQ(argb.getPixel({1, 0}), 0xFF808080);
}

TEST(CompositeBlit, GrayOrEmptyTargetIsLeftAlone) {
  CSurface gray;
  ASSERT_FALSE(gray.create(2, 2, Gray8, 0));
  gray.fill(7);
  CSurface source;
  ASSERT_FALSE(source.create(2, 2, Rgb32, 0));
  source.fill(0x00FFFFFF);
  blitSurface(gray, 0, 0, source, kModeNormal, 255, 0);
  EXPECT_EQ(gray.getPixel({1, 1}), 7);
  CSurface empty;
  EXPECT_TRUE(empty.create(2, 2, 3, 0));
  blitSurface(empty, 0, 0, source, kModeNormal, 255, 0);
  blitSurface(source, 0, 0, empty, kModeNormal, 255, 0);
  EXPECT_EQ(source.getPixel({0, 0}), 0x00FFFFFF);
}

}  // namespace
}  // namespace velmora
