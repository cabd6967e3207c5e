// Pages: overflow, what an overflow carries to the next page, and clearing.
#include <gtest/gtest.h>

#include <string>

#include "text_test_support.h"

namespace velmora::testing {
namespace {

void setHeight(CTextFixture& f, std::int32_t height) {
  CTextProperty property = f.layer->getProperty();
  property.height = height;
  f.layer->setProperty(property);
}

TEST(TextOverflow, ABlockBelowThePageHeightStopsThePrint) {
  CTextFixture f;
  setHeight(f, 70);  // two lines of 32
  std::string text;
  for (int i = 0; i < 30; ++i) text += "あ";
  std::size_t stop = 0;
  EXPECT_EQ(f.layer->print(text, &stop), CTextLayer::kPageFull);
  // The 21st character failed; 20 stay and the count is theirs.
  EXPECT_EQ(stop, 20u * 3u);
  EXPECT_EQ(f.layer->getCharacterCount(), 20);
  EXPECT_EQ(lineSummary(*f.layer), "..........|..........|");
}

TEST(TextOverflow, ABlockThatOverflowsIsNotPlacedEvenWithWidthLeft) {
  CTextFixture f;
  setHeight(f, 40);
  ASSERT_EQ(f.layer->print("あ"), 1);
  CTextProperty property = f.layer->getProperty();
  property.size = 40;  // 48 high
  f.layer->setProperty(property);
  EXPECT_EQ(f.layer->print("い"), CTextLayer::kPageFull);
  EXPECT_EQ(lineSummary(*f.layer), ".");
  EXPECT_EQ(f.layer->getCharacterCount(), 1);
}

TEST(TextOverflow, ABlockTallerThanAnEmptyPageIsRefusedNotRequeued) {
  // A new page could never take it, so the overflow is "does not fit" (-1).
  CTextFixture f;
  setHeight(f, 10);
  std::size_t stop = 99;
  EXPECT_EQ(f.layer->print("あ", &stop), CTextLayer::kUnitTooWide);
  EXPECT_EQ(stop, 0u);
  EXPECT_EQ(f.layer->getCharacterCount(), 0);
  // Below empty lines the same block is "page full": a new page has room for it.
  setHeight(f, 40);
  EXPECT_EQ(f.layer->print("\nあ"), CTextLayer::kPageFull);
}

TEST(TextOverflow, BlocksCarriedByTheOverflowingWrapOpenTheNextPage) {
  CTextFixture f;
  setHeight(f, 64);
  // Line 2 ends with 「; こ wraps, 「 goes along and the new line is below the page.
  std::size_t stop = 0;
  const std::string text = "あいうえおかきくけこあいうえおかきくけ「こ";
  EXPECT_EQ(f.layer->print(text, &stop), CTextLayer::kPageFull);
  EXPECT_EQ(text.substr(stop), "こ");
  EXPECT_EQ(lineSummary(*f.layer), "..........|.........|");
  ASSERT_EQ(f.layer->getCarriedBlocks().size(), 1u);
  f.layer->clearPage();
  EXPECT_TRUE(f.layer->getCarriedBlocks().empty());
  EXPECT_EQ(lineSummary(*f.layer), "f");
  EXPECT_EQ(f.layer->getLines()[0]->blocks[0]->firstSequence(), 0);
  EXPECT_EQ(f.layer->getCharacterCount(), 1);
  // The rest of the text follows it on the new page.
  EXPECT_EQ(f.layer->print(text.substr(stop)), 2);
  EXPECT_EQ(lineSummary(*f.layer), "f.");
}

TEST(TextOverflow, NoBlockIsPulledDownBelowThePage) {
  CTextFixture f;
  CTextProperty property = f.layer->getProperty();
  property.height = 80;
  property.hung = false;
  f.layer->setProperty(property);
  ASSERT_EQ(f.layer->print("あいうえおかきく"), 8);
  property.size = 40;  // a 48-pixel block ends the first line
  f.layer->setProperty(property);
  ASSERT_EQ(f.layer->print("け"), 9);
  property.size = 24;
  f.layer->setProperty(property);
  // "。" cannot take "け" along: the second line (from 48) has room for 32, not 48. The mark
  // starts the line instead of losing "け".
  EXPECT_EQ(f.layer->print("。"), 10);
  EXPECT_EQ(lineSummary(*f.layer), ".........|h");
}

TEST(TextPage, ClearingAnUntouchedPageDoesNothing) {
  CTextFixture f;
  CTextTweenInfo fade;
  fade.target = kTextTweenAlpha;
  fade.diff = -255;
  fade.time = 100;
  fade.out = true;
  f.layer->clearPage({fade});
  EXPECT_TRUE(f.layer->getOutTweens().empty());
  EXPECT_TRUE(f.layer->getOldLines().empty());
  EXPECT_EQ(f.layer->getLines().size(), 1u);
}

TEST(TextPage, ClearingPlaysTheOutListOnTheOldText) {
  CTextFixture f;
  ASSERT_EQ(f.layer->print("あい\nう"), 3);
  CTextTweenInfo fade;
  fade.target = kTextTweenAlpha;
  fade.diff = -255;
  fade.time = 100;
  fade.out = true;
  f.layer->clearPage({fade});
  EXPECT_EQ(f.layer->getOutTweens().size(), 3u);
  EXPECT_EQ(f.layer->getOldLines().size(), 2u);
  EXPECT_FALSE(f.layer->isOutTransitionDone());
  EXPECT_EQ(f.layer->getCharacterCount(), 0);
  EXPECT_EQ(f.layer->getLines().size(), 1u);
  f.tweens.update(10);
  f.tweens.update(200);
  EXPECT_TRUE(f.layer->isOutTransitionDone());
  EXPECT_EQ(f.layer->getOldLines()[0]->blocks[0]->body[0]->getAlpha(), 0);
  // Without a list the old text goes at once.
  f.layer->print("え");
  f.layer->clearPage();
  EXPECT_TRUE(f.layer->getOldLines().empty());
}

TEST(TextPage, AnIndentSurvivesThePageBreak) {
  CTextFixture f;
  f.layer->setIndent({{"「", "」"}}, 0, false);
  ASSERT_GE(f.layer->print("あ「い"), 0);
  f.layer->clearPage();
  EXPECT_EQ(lineSummary(*f.layer), "s");
  EXPECT_EQ(f.layer->getLines()[0]->blocks[0]->width, 48);
}

}  // namespace
}  // namespace velmora::testing
