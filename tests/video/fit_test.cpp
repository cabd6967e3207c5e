// Where the full-window movie's picture goes in the window: letterboxed to its aspect ratio.
#include <gtest/gtest.h>

#include "video/video.h"

namespace velmora {
namespace {

TEST(FitPicture, KeepsTheAspectRatioCentredOnTheOtherAxis) {
  struct SCase {
    double aspect;
    int width, height;
    int left, top, shownWidth, shownHeight;
  };
  const SCase cases[] = {
      {16.0 / 9.0, 800, 600, 0, 75, 800, 450},   // wider than the window: bars above and below
      {4.0 / 3.0, 1280, 720, 160, 0, 960, 720},  // narrower: bars left and right
      {4.0 / 3.0, 800, 600, 0, 0, 800, 600},     // the same shape fills the window
      {1.0, 7, 4, 1, 0, 4, 4},                   // halves truncate
  };
  for (const SCase& c : cases) {
    const CRect rect = fitPicture(c.aspect, c.width, c.height);
    EXPECT_EQ(rect.getLeft(), c.left);
    EXPECT_EQ(rect.getTop(), c.top);
    EXPECT_EQ(rect.getWidth(), c.shownWidth);
    EXPECT_EQ(rect.getHeight(), c.shownHeight);
  }
}

}  // namespace
}  // namespace velmora
