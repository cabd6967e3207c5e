// Reveal ordinals and the tweens transition items make.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "text/text_tween.h"
#include "text_test_support.h"

namespace velmora::testing {
namespace {

// Three ruby characters over two body characters step by 2/3 of a body ordinal, so ruby spans the
// body's reveal time. Block ordinals are the first body ordinal of each block: 0 for 漢字 and 2 for
// あ.
TEST(TextOrdinals, RubyIsRevealedInTheTimeOfItsBody) {
  CTextFixture f;
  ASSERT_GE(f.layer->addUnit("漢字", "かんじ"), 0);
  ASSERT_GE(f.layer->print("あ"), 0);
  std::vector<double> body, ruby, blocks;
  f.layer->collectOrdinals(0, body, ruby, blocks);
  EXPECT_EQ(body, (std::vector<double>{0, 1, 2}));
  ASSERT_EQ(ruby.size(), 3u);
  EXPECT_DOUBLE_EQ(ruby[0], 0.0);
  EXPECT_DOUBLE_EQ(ruby[1], 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(ruby[2], 4.0 / 3.0);
  EXPECT_EQ(blocks, (std::vector<double>{0, 2}));
  // From the first sequence of "あ" (漢, 字, か, ん, じ came before it): only its ordinal, but
  // block ordinals still count from the page start.
  f.layer->collectOrdinals(5, body, ruby, blocks);
  EXPECT_EQ(body, (std::vector<double>{0}));
  EXPECT_TRUE(ruby.empty());
  EXPECT_EQ(blocks, (std::vector<double>{0, 2}));
}

// One transition item, with the value of its target at rest, right after the start and after the
// tween has finished.
struct STweenCase {
  const char* name;
  CTextTweenInfo info;
  std::int32_t before;  // the value at rest
  std::int32_t atOnce;  // right after startTransitions
  std::int32_t atEnd;   // after the tween ran
};

// Every item runs for 100 ms, which the update at 1000 below easily outlasts.
CTextTweenInfo item(std::int32_t target, std::int32_t diff, bool out) {
  CTextTweenInfo info;
  info.target = target;
  info.diff = diff;
  info.time = 100;
  info.out = out;
  return info;
}

class TextTweenTest : public ::testing::TestWithParam<STweenCase> {};

// An in item jumps to rest plus diff and tweens back to rest; an out item stays at rest and tweens
// to rest plus diff. in_top shows this: the body rests at y 8 below the ruby band, starts at 0 and
// returns to 8.
TEST_P(TextTweenTest, InItemsStartMovedAndComeBackOutItemsLeave) {
  const STweenCase& c = GetParam();
  CTextFixture f;
  ASSERT_GE(f.layer->print("あい"), 0);
  f.layer->layout();
  const CTextLayer::COneChar& second = *f.layer->getLines()[0]->blocks[1]->body[0];
  const CTextLayer::COneBlock& block = *f.layer->getLines()[0]->blocks[1];
  auto value = [&](const IDisplayObject& o) {
    switch (c.info.target) {
      case kTextTweenLeft:
        return o.getLeft();
      case kTextTweenTop:
        return o.getTop();
      case kTextTweenAlpha:
        return o.getAlpha();
      case kTextTweenXScale:
        return o.getXScale();
      case kTextTweenYScale:
        return o.getYScale();
      default:
        return o.getRotate();
    }
  };
  // Entire items move the second block, which rests at x 24, instead of its character.
  const IDisplayObject& target = c.info.entire ? static_cast<const IDisplayObject&>(block) : second;
  EXPECT_EQ(value(target), c.before);
  f.layer->startTransitions({c.info}, true);
  EXPECT_EQ(value(target), c.atOnce);
  EXPECT_FALSE(f.layer->isInTransitionDone());
  f.tweens.update(1);
  // The first update starts the clock, and the second is far past the 100 ms run.
  f.tweens.update(1000);
  EXPECT_EQ(value(target), c.atEnd);
  EXPECT_TRUE(f.layer->isInTransitionDone());
  EXPECT_EQ(f.layer->getRevealedCount(), 2);
}

CTextTweenInfo entire(CTextTweenInfo info) {
  info.entire = true;
  return info;
}

INSTANTIATE_TEST_SUITE_P(
    Items, TextTweenTest,
    ::testing::Values(
        STweenCase{"in_alpha", item(kTextTweenAlpha, -255, false), 255, 0, 255},
        STweenCase{"out_alpha", item(kTextTweenAlpha, -255, true), 255, 255, 0},
        STweenCase{"in_left", item(kTextTweenLeft, 10, false), 0, 10, 0},
        STweenCase{"in_top", item(kTextTweenTop, -8, false), 8, 0, 8},
        STweenCase{"out_xscale", item(kTextTweenXScale, 65536, true), 65536, 65536, 131072},
        STweenCase{"in_rotate", item(kTextTweenRotate, 90, false), 0, 90, 0},
        STweenCase{"entire_in_left", entire(item(kTextTweenLeft, 100, false)), 24, 124, 24},
        STweenCase{"entire_out_yscale", entire(item(kTextTweenYScale, -32768, true)), 65536, 65536,
                   32768}),
    [](const ::testing::TestParamInfo<STweenCase>& info) { return std::string(info.param.name); });

// Reads each in tween's delay in list order, using -1 when the tween is not a 32-bit integer
// tween.
std::vector<std::int32_t> delays(CTextFixture& f) {
  std::vector<std::int32_t> result;
  for (std::int32_t id : f.layer->getInTweens()) {
    auto* tween = dynamic_cast<TTween<std::int32_t>*>(f.tweens.getTween(id));
    result.push_back(tween != nullptr ? tween->delay() : -1);
  }
  return result;
}

// Delay is ordinal times 30. The second start appends tweens for only the two new characters,
// counting from 0. After clearPage, two body characters under four ruby characters give ruby
// ordinals 0, 0.5, 1 and 1.5, so the ruby delays are 0, 15, 30 and 45.
TEST(TextReveal, EachCharacterWaitsItsOrdinalTimesTheDelay) {
  CTextFixture f;
  CTextTweenInfo fade = item(kTextTweenAlpha, -255, false);
  fade.delay = 30;
  ASSERT_GE(f.layer->print("あいう"), 0);
  f.layer->startTransitions({fade}, true);
  EXPECT_EQ(delays(f), (std::vector<std::int32_t>{0, 30, 60}));
  // Only the new characters are revealed next time, from ordinal 0 again.
  ASSERT_GE(f.layer->print("えお"), 0);
  f.layer->startTransitions({fade}, true);
  EXPECT_EQ(delays(f), (std::vector<std::int32_t>{0, 30, 60, 0, 30}));
  // Ruby characters wait by their fractional ordinals (rounded toward zero).
  f.layer->clearPage();
  ASSERT_GE(f.layer->addUnit("漢字", "かんじよ"), 0);
  f.layer->startTransitions({fade}, true);
  EXPECT_EQ(delays(f), (std::vector<std::int32_t>{0, 30, 0, 15, 30, 45}));
}

// The delays are the ordinals 0–9 times 10, just shuffled, so sorting them must give the plain
// sequence.
TEST(TextReveal, RandomDelayShufflesTheOrdinals) {
  CTextFixture f;
  CTextTweenInfo fade = item(kTextTweenAlpha, -255, false);
  fade.delay = 10;
  fade.randomdelay = true;
  ASSERT_GE(f.layer->print("あいうえおかきくけこ"), 0);
  f.layer->startTransitions({fade}, true);
  std::vector<std::int32_t> got = delays(f);
  std::vector<std::int32_t> sorted = got;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::int32_t>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
  EXPECT_NE(got, sorted);  // the fixed seed gives a shuffled order
}

// DEL makes a zero-width block with no glyph, so only a and b get in tweens.
TEST(TextReveal, CharactersWithoutAGlyphAreSkipped) {
  CTextFixture f;
  ASSERT_GE(f.layer->print("a\x7F"
                           "b"),
            0);
  const auto& blocks = f.layer->getLines()[0]->blocks;
  ASSERT_EQ(blocks.size(), 3u);  // "a", DEL, "b": DEL ends the word
  EXPECT_EQ(blocks[1]->width, 0);
  f.layer->startTransitions({item(kTextTweenAlpha, -255, false)}, true);
  EXPECT_EQ(f.layer->getInTweens().size(), 2u);
}

// Starting the fade sets alpha to 0 at once. A re-layout while the fade is running must keep that
// tweened value. finishInTransitions then jumps to 255 and empties the in list.
TEST(TextReveal, FinishingJumpsToTheEndAndALaterLayoutKeepsTweenedValues) {
  CTextFixture f;
  ASSERT_GE(f.layer->print("あ"), 0);
  f.layer->startTransitions({item(kTextTweenAlpha, -255, false)}, true);
  const CTextLayer::COneChar& c = *f.layer->getLines()[0]->blocks[0]->body[0];
  EXPECT_EQ(c.getAlpha(), 0);
  // New text lays the page out again while the first character still fades in.
  ASSERT_GE(f.layer->print("い"), 0);
  f.layer->layout();
  EXPECT_EQ(c.getAlpha(), 0);
  f.layer->finishInTransitions();
  EXPECT_EQ(c.getAlpha(), 255);
  EXPECT_TRUE(f.layer->getInTweens().empty());
}

}  // namespace
}  // namespace velmora::testing
