// Links: hovering pulses the highlight, a click runs the action once and disables the links.
#include <gtest/gtest.h>

#include "text/linkable_one_char.h"
#include "text_test_support.h"

namespace velmora::testing {
namespace {

// The link holds only あい; う, printed after endLink, is outside it. Characters are 24 wide, so x 5
// falls on あ, x 30 on い and x 60 on う.
TEST(TextLinks, AClickRunsTheActionOnceAndDisablesEveryLink) {
  CTextFixture f;
  int runs = 0;
  f.layer->beginLink([&runs] { ++runs; });
  ASSERT_GE(f.layer->print("あい"), 0);
  f.layer->endLink();
  ASSERT_GE(f.layer->print("う"), 0);
  ASSERT_EQ(f.layer->getLinks().size(), 1u);
  EXPECT_EQ(f.layer->getLinks()[0]->characters.size(), 2u);
  // Every pointerInput below is followed by a drawPass before any state is checked.
  f.layer->drawPass(CMatrix2D(), 255.0f);

  // Hovering the first character starts the pulse.
  f.layer->pointerInput(5.0f, 20.0f, false);
  f.layer->drawPass(CMatrix2D(), 255.0f);
  auto* first = f.layer->getLinks()[0]->characters[0];
  EXPECT_TRUE(first->hovered);
  EXPECT_TRUE(f.layer->getLinks()[0]->highlighted);
  EXPECT_NE(first->getHighlightTween(), 0);
  // The first update starts the tween clock; 251 is 250 ms later, where the pulse has reached
  // alpha 64.
  f.tweens.update(1);
  f.tweens.update(251);
  EXPECT_EQ(first->getHighlight()->getAlpha(), 64);

  // Text outside the link does not answer.
  f.layer->pointerInput(60.0f, 20.0f, true);
  f.layer->drawPass(CMatrix2D(), 255.0f);
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(f.layer->getLinks()[0]->highlighted);

  // A click on い runs the action and then disables every link.
  f.layer->pointerInput(30.0f, 20.0f, true);
  f.layer->drawPass(CMatrix2D(), 255.0f);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(f.layer->getLinkEnabled());
  // While links are disabled, a second click runs nothing and the highlight is back at 0.
  f.layer->pointerInput(30.0f, 20.0f, true);
  f.layer->drawPass(CMatrix2D(), 255.0f);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(first->getHighlight()->getAlpha(), 0);

  // enableLinks re-arms the links, so the next click runs the action a second time.
  f.layer->enableLinks();
  f.layer->pointerInput(30.0f, 20.0f, true);
  f.layer->drawPass(CMatrix2D(), 255.0f);
  EXPECT_EQ(runs, 2);
}

TEST(TextLinks, LeavingALinkLetsThePulseRunOutToNothing) {
  CTextFixture f;
  f.layer->beginLink([] {});
  ASSERT_GE(f.layer->print("あ"), 0);
  f.layer->drawPass(CMatrix2D(), 255.0f);
  f.layer->pointerInput(5.0f, 20.0f, false);
  f.layer->drawPass(CMatrix2D(), 255.0f);
  auto* c = f.layer->getLinks()[0]->characters[0];
  f.tweens.update(1);
  f.tweens.update(201);  // rising
  // The pointer leaves while the pulse is still rising; the tween keeps running until it falls to
  // 0.
  f.layer->pointerInput(100.0f, 100.0f, false);
  f.layer->drawPass(CMatrix2D(), 255.0f);
  // Updates run from 300 to 1600 in 100 ms steps, enough for the pulse to end and its tween to be
  // removed.
  for (std::uint32_t now = 300; now <= 1600; now += 100) f.tweens.update(now);
  EXPECT_EQ(c->getHighlight()->getAlpha(), 0);
  EXPECT_EQ(f.tweens.getTween(c->getHighlightTween()), nullptr);
}

// layout closes the open link, so い, printed afterwards, joins no link. clearPage both closes the
// link and drops every recorded link.
TEST(TextLinks, LayoutAndClearPageCloseTheOpenLink) {
  CTextFixture f;
  f.layer->beginLink([] {});
  ASSERT_GE(f.layer->print("あ"), 0);
  f.layer->layout();
  EXPECT_FALSE(f.layer->isLinkOpen());
  ASSERT_GE(f.layer->print("い"), 0);
  EXPECT_EQ(f.layer->getLinks()[0]->characters.size(), 1u);
  f.layer->beginLink([] {});
  f.layer->clearPage();
  EXPECT_FALSE(f.layer->isLinkOpen());
  EXPECT_TRUE(f.layer->getLinks().empty());
}

}  // namespace
}  // namespace velmora::testing
