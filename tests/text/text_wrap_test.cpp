// Wrapping, kinsoku (hanging, pulling down, carrying), ASCII words and indents.
#include <gtest/gtest.h>

#include <string>

#include "text/kinsoku.h"
#include "text_test_support.h"

namespace velmora::testing {
namespace {

struct SWrapCase {
  const char* name;
  bool hung;
  std::string text;
  std::string lines;  // lineSummary after printing
};

class TextWrapTest : public ::testing::TestWithParam<SWrapCase> {};

TEST_P(TextWrapTest, LinesHoldTheExpectedBlocks) {
  const SWrapCase& c = GetParam();
  CTextFixture f;
  CTextProperty property = f.layer->getProperty();
  property.hung = c.hung;
  f.layer->setProperty(property);
  EXPECT_GE(f.layer->print(c.text), 0);
  EXPECT_EQ(lineSummary(*f.layer), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Kinsoku, TextWrapTest,
    ::testing::Values(
        SWrapCase{"wraps_at_width", true, "あいうえおかきくけこさ", "..........|."},
        SWrapCase{"full_line_stays", true, "あいうえおかきくけこ", ".........."},
        // "。" hangs past the right edge instead of starting the next line.
        SWrapCase{"hangs_stop", true, "あいうえおかきくけこ。", "..........h|"},
        // With hanging off, the last block of the full line comes down with "。".
        SWrapCase{"pulls_down_without_hanging", false, "あいうえおかきくけこ。", ".........|.h"},
        // 「 at the end of a full line moves on with the block after it.
        SWrapCase{"carries_open_bracket", true, "あいうえおかきくけ「こ", ".........|f."},
        // Two openers go together.
        SWrapCase{"carries_two_openers", true, "あいうえおかきく「「こ", "........|ff."},
        // After an explicit line break a closing mark is no longer head-prohibited.
        SWrapCase{"no_prohibition_after_new_line", true, "あ\n。", ".|."},
        // A second hanging mark is pulled down with its line's last block.
        SWrapCase{"second_stop_pulls_down", true, "あいうえおかきくけこ。。", ".........|.hh"}),
    [](const ::testing::TestParamInfo<SWrapCase>& info) { return std::string(info.param.name); });

TEST(TextKinsoku, ShiftJisHangsTheFullWidthStop) {
  CTextFixture f(0);
  EXPECT_GE(f.layer->print(sjis("あいうえおかきくけこ。")), 0);
  EXPECT_EQ(lineSummary(*f.layer), "..........h|");
  EXPECT_EQ(f.layer->getLines()[0]->width, 264);
}

TEST(TextKinsoku, DefaultSetsFollowTheEncoding) {
  EXPECT_EQ(defaultHeadSet(0).count(sjis("。")), 1u);
  EXPECT_EQ(defaultHeadSet(2).count("。"), 1u);
  EXPECT_EQ(defaultFootSet(2).count("「"), 1u);
  EXPECT_EQ(defaultHeadSet(2).count("!"), 1u);
  EXPECT_EQ(defaultFootSet(2).count("("), 1u);
  EXPECT_EQ(defaultHeadSet(2).count("「"), 0u);
  // A set given is taken as it is; an empty one stands for the defaults.
  CTextFixture f;
  f.layer->setProhibit({"a"}, {});
  EXPECT_EQ(f.layer->getHeadSet(), std::set<std::string>{"a"});
  EXPECT_EQ(f.layer->getFootSet(), defaultFootSet(2));
}

TEST(TextScanning, AScannerStopsAtTheEndWhenTheLastByteLeadsACharacter) {
  // The text is copied into a buffer of exactly its size, so a read past it is caught.
  struct SCase {
    int encoding;
    std::string text;
    std::size_t characters;
  };
  for (const SCase& c : {SCase{2, "\xE3\x81\x82\xE3", 2}, SCase{2, "a\xF0\x9F", 2},
                         SCase{0, "\x82\xA0\x82", 2}, SCase{1, "\xA4", 1}}) {
    std::vector<char> bytes(c.text.begin(), c.text.end());
    const std::string_view text(bytes.data(), bytes.size());
    EXPECT_EQ(splitCharacters(text, c.encoding).size(), c.characters) << c.text;
    std::size_t units = 0;
    for (std::size_t at = 0; at < text.size(); ++units)
      at += printUnitLength(text, at, c.encoding, 1023);
    EXPECT_EQ(units, c.characters);
    CTextFixture f(c.encoding);
    EXPECT_GE(f.layer->print(text), 0);
  }
}

TEST(TextWords, AsciiWordsAreUnitsThatNeverSplit) {
  CTextFixture f;
  // One-byte glyphs are 12 wide: "aaaaaaaaaa " is 132, the 15-letter word (180) goes whole to
  // the next line.
  EXPECT_GE(f.layer->print("aaaaaaaaaa bbbbbbbbbbbbbbb"), 0);
  EXPECT_EQ(lineSummary(*f.layer), "..|.");
  EXPECT_EQ(f.layer->getLines()[1]->width, 180);
}

TEST(TextWords, AWordWiderThanTheLineIsRefusedAndReported) {
  CTextFixture f;
  std::size_t stop = 0;
  const std::string text = "ab " + std::string(21, 'x') + " cd";
  EXPECT_EQ(f.layer->print(text, &stop), CTextLayer::kUnitTooWide);
  EXPECT_EQ(stop, 3u);
  // The units before it stay; the character count is what it was before the word.
  EXPECT_EQ(f.layer->getCharacterCount(), 3);
  EXPECT_EQ(lineSummary(*f.layer), "..");
}

TEST(TextWords, AVeryLongWordIsCutAfter1023Bytes) {
  CTextFixture f;
  CTextProperty property = f.layer->getProperty();
  property.width = 20000;
  f.layer->setProperty(property);
  EXPECT_EQ(f.layer->print(std::string(1030, 'w')), 1030);
  ASSERT_EQ(f.layer->getLines()[0]->blocks.size(), 2u);
  EXPECT_EQ(f.layer->getLines()[0]->blocks[0]->body.size(), 1023u);
  EXPECT_EQ(f.layer->getLines()[0]->blocks[1]->body.size(), 7u);
}

TEST(TextIndent, WrappedLinesStartAfterTheOpenerUntilTheCloser) {
  CTextFixture f;
  f.layer->setIndent({{"「", "」"}}, 0, false);
  EXPECT_GE(f.layer->print("「あいうえおかきくけこさしす」せそたちつてとなにぬねの"), 0);
  const auto& lines = f.layer->getLines();
  ASSERT_GE(lines.size(), 3u);
  // Line 2 starts with a spacer as wide as 「; after 」 the next wrap has none.
  EXPECT_EQ(lineSummary(*f.layer), "f.........|s....h....|........");
  EXPECT_EQ(lines[1]->blocks[0]->width, 24);
  EXPECT_EQ(f.layer->getIndentDepth(), 0u);
}

TEST(TextIndent, RangeAndNestDecideWhetherAnOpenerIndents) {
  struct SCase {
    std::int32_t range;
    bool nest;
    std::string text;
    std::size_t depth;
  };
  for (const SCase& c : {SCase{3, false, "あい「", 1}, SCase{3, false, "あいう「", 0},
                         SCase{0, false, "「あ「い", 1}, SCase{0, true, "「あ「い", 2}}) {
    CTextFixture f;
    f.layer->setIndent({{"「", "」"}}, c.range, c.nest);
    EXPECT_GE(f.layer->print(c.text), 0);
    EXPECT_EQ(f.layer->getIndentDepth(), c.depth) << c.text;
  }
}

TEST(TextIndent, AnOpenerNeverCarriesOntoALineOfOnlyTheSpacer) {
  CTextFixture f;
  f.layer->setIndent({{"「", "」"}}, 0, false);
  // Line 1 holds the spacer and a second 「; the ruby block after it (200 wide) does not fit.
  // Carrying 「 would leave the spacer alone and start the same line again and again.
  EXPECT_GE(f.layer->print("「あいうえおかきくけ「"), 0);
  EXPECT_EQ(lineSummary(*f.layer), "f.........|sf");
  std::string ruby;
  for (int i = 0; i < 25; ++i) ruby += "か";
  EXPECT_GE(f.layer->addUnit("あ", ruby), 0);
  EXPECT_EQ(lineSummary(*f.layer), "f.........|sf|s.");
}

TEST(TextIndent, AnIndentTooWideForTheNextBlockIsAbandoned) {
  CTextFixture f;
  f.layer->setIndent({{"「", "」"}}, 0, false);
  EXPECT_GE(f.layer->print("あいうえおかきくけ「"), 0);  // the indent would be 240
  EXPECT_EQ(f.layer->getIndentDepth(), 1u);
  EXPECT_GE(f.layer->print("こ"), 0);
  EXPECT_EQ(f.layer->getIndentDepth(), 0u);
  EXPECT_EQ(lineSummary(*f.layer), ".........|f.");
}

}  // namespace
}  // namespace velmora::testing
