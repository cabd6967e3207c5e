// The window arithmetic: placing and fitting a requested client size into the desktop, which
// edge a resize dragged, and the aspect-locked resize.
#include <gtest/gtest.h>

#include "app/window_geometry.h"

namespace velmora {
namespace {

TEST(WindowPlacement, RequestedSizeIsCentredWhenItFits) {
  SWindowPlacement placement;
  ASSERT_TRUE(placeRequested(kCentred, kCentred, 800, 600, 16, 39, 1024, 768, placement));
  EXPECT_EQ(placement, (SWindowPlacement{(1024 - 816) / 2, (768 - 639) / 2, 800, 600}));
  ASSERT_TRUE(placeRequested(5, kCentred, 1008, 729, 16, 39, 1024, 768, placement))
      << "exactly the desktop";
  EXPECT_EQ(placement, (SWindowPlacement{5, 0, 1008, 729}));
  EXPECT_FALSE(placeRequested(kCentred, kCentred, 1009, 600, 16, 39, 1024, 768, placement))
      << "one pixel too wide with its frame";
  EXPECT_FALSE(placeRequested(kCentred, kCentred, 0x7FFFFFF0, 600, 0x40, 0, 1024, 768, placement))
      << "a size near the int limit must not wrap into fitting";
  EXPECT_FALSE(placeRequested(kCentred, kCentred, 0, 600, 0, 0, 1024, 768, placement));
}

struct SFitCase {
  const char* what;
  std::int32_t width, height, frameWidth, frameHeight, desktopWidth, desktopHeight;
  bool fits;
  SWindowPlacement expected;
};

TEST(WindowPlacement, FitKeepsTheAspectAndCentresAlongTheFreeAxis) {
  const SFitCase cases[] = {
      // 16:9 on a 4:3 desktop with a caption frame: the width drives, 1008 / (1280 / 720)
      // = 567, centred vertically at x 0.
      {"wide game, 4:3 desktop", 1280, 720, 16, 39, 1024, 768, true, {0, 81, 1008, 567}},
      // A portrait game: the height drives, 0.75 * 729 + 0.5 = 547.25, centred horizontally.
      {"tall game", 600, 800, 16, 39, 1024, 768, true, {(1024 - 563) / 2, 0, 547, 729}},
      {"no frame", 1920, 1080, 0, 0, 1280, 1024, true, {0, (1024 - 720) / 2, 1280, 720}},
      {"frame larger than the desktop", 800, 600, 1100, 39, 1024, 768, false, {}},
      {"empty request", 800, 0, 0, 0, 1024, 768, false, {}},
  };
  for (const SFitCase& c : cases) {
    SWindowPlacement placement;
    EXPECT_EQ(fitToDesktop(c.width, c.height, c.frameWidth, c.frameHeight, c.desktopWidth,
                           c.desktopHeight, placement),
              c.fits)
        << c.what;
    if (c.fits) {
      EXPECT_EQ(placement, c.expected) << c.what;
    }
  }
}

TEST(WindowResize, DraggedEdgeFromTheMovedSides) {
  const SWindowRect current{100, 100, 900, 700};
  const struct {
    SWindowRect proposed;
    EWindowEdge edge;
  } cases[] = {
      {{50, 100, 900, 700}, kEdgeLeft},       {{100, 100, 950, 700}, kEdgeRight},
      {{100, 90, 900, 700}, kEdgeTop},        {{50, 90, 900, 700}, kEdgeTopLeft},
      {{100, 90, 950, 700}, kEdgeTopRight},   {{100, 100, 900, 750}, kEdgeBottom},
      {{50, 100, 900, 750}, kEdgeBottomLeft}, {{100, 100, 950, 750}, kEdgeBottomRight},
      {{100, 100, 900, 700}, kEdgeNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(draggedEdge(current, c.proposed), c.edge)
        << c.proposed.left << "," << c.proposed.top << "," << c.proposed.right << ","
        << c.proposed.bottom;
  }
}

struct SLockCase {
  const char* what;
  EWindowEdge edge;
  SWindowRect proposed;
  bool heightDrivenBefore;
  SWindowRect expected;
  bool heightDrivenAfter;
};

TEST(WindowResize, LockedAspectFollowsTheDrivingDimension) {
  // An 800 x 600 client area without a frame, so dx = dy = 1.
  const SWindowRect current{100, 100, 900, 700};
  const float aspect = 800.0f / 600.0f;
  const SLockCase cases[] = {
      // Width drives: 900 / (4 / 3) = 675 rows; the bottom follows.
      {"right edge", kEdgeRight, {100, 100, 1000, 700}, false, {100, 100, 1000, 775}, false},
      // The top edge moves for the top corners, so the dragged corner stays under the pointer.
      {"top-left corner", kEdgeTopLeft, {0, 0, 900, 700}, false, {0, 25, 900, 700}, false},
      // Only the bottom moved: the height drives, 700 * 4 / 3 = 933 columns; the right follows.
      {"bottom edge", kEdgeBottom, {100, 100, 900, 800}, false, {100, 100, 1033, 800}, true},
      // After the height drove, a corner that moves the bottom keeps the height driving, and
      // the left edge follows for the left corners.
      {"bottom-left after height",
       kEdgeBottomLeft,
       {0, 100, 900, 800},
       true,
       {-33, 100, 900, 800},
       true},
      // ... until only a horizontal edge moves.
      {"left edge after height", kEdgeLeft, {0, 100, 900, 700}, true, {0, 100, 900, 775}, false},
      // The top and bottom edges alone leave a width-driven rectangle's height as dragged.
      {"top edge while width drives",
       kEdgeTop,
       {50, 50, 900, 700},
       false,
       {50, 50, 900, 700},
       false},
  };
  for (const SLockCase& c : cases) {
    bool heightDriven = c.heightDrivenBefore;
    EXPECT_EQ(lockAspect(c.edge, current, c.proposed, 0, 0, aspect, heightDriven), c.expected)
        << c.what;
    EXPECT_EQ(heightDriven, c.heightDrivenAfter) << c.what;
  }
}

TEST(WindowResize, LockedAspectCountsTheFrame) {
  // A 800 x 600 client area in a 16 x 39 frame; dragging the right edge 100 pixels gives a
  // 900 x 675 client area.
  bool heightDriven = false;
  const SWindowRect locked = lockAspect(kEdgeRight, {0, 0, 816, 639}, {0, 0, 916, 639}, 16, 39,
                                        800.0f / 600.0f, heightDriven);
  EXPECT_EQ(locked, (SWindowRect{0, 0, 916, 714}));
  EXPECT_EQ(locked.width() - 16, 900);
  EXPECT_EQ(locked.height() - 39, 675);
}

TEST(WindowResize, UnusableAspectLeavesTheRectangleAlone) {
  bool heightDriven = false;
  const SWindowRect proposed{0, 0, 500, 500};
  EXPECT_EQ(lockAspect(kEdgeRight, {0, 0, 400, 400}, proposed, 0, 0, 0.0f, heightDriven), proposed);
  EXPECT_EQ(lockAspect(kEdgeRight, {0, 0, 400, 400}, proposed, 0, 0, 1e-30f, heightDriven).bottom,
            0x7FFFFFFF)
      << "a height beyond the int range is clamped, not undefined";
}

}  // namespace
}  // namespace velmora
