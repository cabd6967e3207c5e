// The rule mask of a wipe: full coverage up to threshold - vague, none from threshold + vague,
// and a linear soft band in between whose steps are truncated.
#include <gtest/gtest.h>

#include <cstdint>

#include "display/transition.h"
#include "graphics/surface.h"

namespace velmora {
namespace {

constexpr std::int32_t kWidestVague = 2147483647 - 255;

TEST(RuleMask, ValuesAcrossTheBandForVague0And64) {
  struct Case {
    std::int32_t threshold, vague;
    std::uint8_t rule;
    std::uint8_t expected;
  };
  const Case cases[] = {
      // A hard edge: the rule value equal to the threshold is already covered.
      {100, 0, 100, 255},
      {100, 0, 101, 0},
      {-1, 0, 0, 0},  // the start of a hard wipe shows none of the new scene
      {255, 0, 255, 255},
      // vague 64 around 100: low 36, high 164, 2 mask values per rule value.
      {100, 64, 36, 255},
      {100, 64, 37, 254},
      {100, 64, 100, 128},
      {100, 64, 163, 2},
      {100, 64, 164, 0},
      // The tween runs from -vague to 255 + vague: all old scene at its start, all new at its end.
      {-64, 64, 0, 0},
      {319, 64, 255, 255},
      {0, 64, 0, 128},
      // A step that is no power of two: 256 / 6 as a float, products truncated.
      {10, 3, 8, 213},
      {10, 3, 12, 42},
      // The widest edge trans allows (2^31 - 256) at both ends of its tween and near the end,
      // where the float product rounds up to 256 and must stay the full byte.
      {-kWidestVague, kWidestVague, 0, 0},
      {kWidestVague + 255, kWidestVague, 255, 255},
      {kWidestVague + 254, kWidestVague, 255, 255},
  };
  for (const Case& c : cases) {
    CSurface rule;
    CSurface mask;
    ASSERT_FALSE(rule.create(1, 1, Gray8, 0));
    ASSERT_FALSE(mask.create(1, 1, Gray8, 0));
    rule.getLine(0)[0] = c.rule;
    mask.getLine(0)[0] = 77;
    computeRuleMask(rule, mask, c.threshold, c.vague);
    EXPECT_EQ(mask.getPixel({0, 0}), c.expected)
        << "rule " << int(c.rule) << " threshold " << c.threshold << " vague " << c.vague;
  }
}

TEST(RuleMask, A32BitMaskGetsTheValueInItsAlphaByteOnly) {
  CSurface rule;
  CSurface mask;
  ASSERT_FALSE(rule.create(3, 1, Gray8, 0));
  ASSERT_FALSE(mask.create(2, 1, Argb32, 0));  // narrower: the third rule pixel is not used
  rule.getLine(0)[0] = 10;
  rule.getLine(0)[1] = 200;
  rule.getLine(0)[2] = 0;
  mask.fill(0x00123456u);
  computeRuleMask(rule, mask, 100, 0);
  EXPECT_EQ(mask.getPixel({0, 0}), 0xFF123456);
  EXPECT_EQ(mask.getPixel({1, 0}), 0x00123456);
}

}  // namespace
}  // namespace velmora
