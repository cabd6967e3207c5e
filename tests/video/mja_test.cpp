// The MJA player: the first frame at opening, the clock started by the first update, frame
// timing, the end with and without looping, and mask pictures.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/surface.h"
#include "video/mja.h"
#include "video_test_support.h"

namespace velmora {
namespace {

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

struct SPlayer {
  std::int64_t now = 5000;
  std::shared_ptr<CSurface> surface = std::make_shared<CSurface>();
  CMja mja{[this] { return now; }};

  bool open(const std::vector<std::uint8_t>& bytes, bool loop) {
    return mja.open(surface, std::make_shared<testing::CBytesFile>(bytes), loop);
  }
  // Runs one update at `at` ms after 5000 and gives the colour in the middle of the picture.
  std::int64_t at(std::int64_t ms) {
    now = 5000 + ms;
    mja.update();
    return surface->getPixel(CPoint(4, 4));
  }
};

TEST(Mja, ThreeFramesAtTenPerSecondPlayOnceFromTheFirstUpdate) {
  SPlayer player;
  ASSERT_FALSE(player.open(testing::solidMja(10, {kRed, kGreen, kBlue}), false));
  // Frame 0 is shown at opening; the first update only starts the clock.
  EXPECT_TRUE(testing::nearColour(player.surface->getPixel(CPoint(4, 4)), kRed));
  EXPECT_EQ(player.surface->getFormat(), Rgb32);
  struct SStep {
    std::int64_t ms;
    std::uint32_t colour;
    bool playing;
  };
  // The clock starts at the update at 0 ms.
  const SStep steps[] = {{0, kRed, true},     {99, kRed, true},    {100, kGreen, true},
                         {199, kGreen, true}, {200, kBlue, false}, {900, kBlue, false}};
  for (const SStep& step : steps) {
    SCOPED_TRACE(step.ms);
    EXPECT_TRUE(testing::nearColour(player.at(step.ms), step.colour));
    EXPECT_EQ(player.mja.isPlaying(), step.playing);
  }
}

TEST(Mja, ALoopingPlayerShowsItsLastFrameOnceAndStartsAgain) {
  SPlayer player;
  ASSERT_FALSE(player.open(testing::solidMja(10, {kRed, kGreen, kBlue}), true));
  player.at(0);
  EXPECT_TRUE(testing::nearColour(player.at(250), kBlue));
  EXPECT_TRUE(player.mja.isPlaying());
  // The timing restarted at 250: the next update shows the first frame again.
  EXPECT_TRUE(testing::nearColour(player.at(260), kRed));
  EXPECT_TRUE(testing::nearColour(player.at(360), kGreen));
}

TEST(Mja, MasksBecomeTheAlphaChannelUnlessTheirSizeDiffers) {
  const std::vector<std::uint8_t> picture = testing::solidJpeg(8, 8, kGreen);
  const std::vector<std::uint8_t> mask = testing::solidJpeg(8, 8, 255, 1, true);
  const std::vector<std::uint8_t> wrongMask = testing::solidJpeg(4, 8, 255, 1);
  SPlayer player;
  ASSERT_FALSE(player.open(buildMja(10, {picture, picture}, {mask, wrongMask}), false));
  ASSERT_EQ(player.surface->getFormat(), Argb32);
  EXPECT_GT((player.surface->getPixel(CPoint(1, 4)) >> 24) & 0xFF, 0xF0);
  EXPECT_LT((player.surface->getPixel(CPoint(6, 4)) >> 24) & 0xFF, 0x10);
  player.at(0);
  player.at(100);
  // The second frame's mask is smaller than its picture: the frame shows without it.
  EXPECT_EQ(player.surface->getFormat(), Rgb32);
  EXPECT_TRUE(testing::nearColour(player.surface->getPixel(CPoint(6, 4)), kGreen));
}

TEST(Mja, AFrameThatDoesNotDecodeKeepsTheTiming) {
  const std::vector<std::uint8_t> good = testing::solidJpeg(8, 8, kRed);
  SPlayer player;
  ASSERT_FALSE(player.open(buildMja(10, {good, {1, 2, 3}, good}, {}), false));
  player.at(0);
  EXPECT_TRUE(testing::nearColour(player.at(150), kRed));
  EXPECT_EQ(player.mja.shownFrame(), 1);
  player.at(200);
  EXPECT_FALSE(player.mja.isPlaying());
}

}  // namespace
}  // namespace velmora
