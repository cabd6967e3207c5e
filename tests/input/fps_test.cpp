#include "input/fps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fake_clock.h"

namespace velmora {
namespace {

TEST(FpsTest, PeriodIsIntegerDivisionOfTheRate) {
  CFakeClock clock(1000);
  CFps fps(clock, 0);
  EXPECT_EQ(fps.rate(), 60u);
  EXPECT_EQ(fps.period(), 17066);
  fps.setRate(30);
  EXPECT_EQ(fps.period(), 34133);
}

TEST(FpsTest, FirstFrameIsOnTimeWithoutWaiting) {
  CFakeClock clock(1000);
  CFps fps(clock);
  fps.pace();
  EXPECT_FALSE(fps.late());
  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_EQ(fps.frameTimeMs(), 1000u);
  EXPECT_EQ(fps.lastFrameTime(), 1000 * 1024);
}

// A frame whose work takes 5 ms sleeps out the rest of the 16.67 ms period; the fraction the
// whole-millisecond sleep cannot express is carried into the next frame.
TEST(FpsTest, EarlyFrameSleepsTheRemainderAndCarriesTheFraction) {
  CFakeClock clock(1000);
  CFps fps(clock);
  fps.pace();
  clock.advance(5);
  fps.pace();
  ASSERT_EQ(clock.sleeps, std::vector<std::uint32_t>{11});
  EXPECT_FALSE(fps.late());
  EXPECT_EQ(fps.frameTimeMs(), 1016u);
  // remaining = 17066 - 5 * 1024 = 11946; slept 11 ms = 11264 units.
  EXPECT_EQ(fps.carry(), 11946 - 11264);
}

// With no work at all, the sleeps alternate so that 60 frames take one second.
TEST(FpsTest, IdleFramesKeepSixtyPerSecond) {
  CFakeClock clock(5000);
  CFps fps(clock);
  fps.pace();
  for (int frame = 0; frame < 60; ++frame) {
    fps.pace();
    EXPECT_FALSE(fps.late());
  }
  // 60 periods are 1023960 units: 999.96 ms, of which whole milliseconds were slept.
  EXPECT_EQ(fps.frameTimeMs(), 5999u);
  for (std::uint32_t sleep : clock.sleeps) {
    EXPECT_TRUE(sleep == 16 || sleep == 17) << sleep;
  }
}

TEST(FpsTest, OverrunFramesAreUpdatedButNotDrawnUntilTheScheduleIsMet) {
  CFakeClock clock(1000);
  CFps fps(clock);
  fps.pace();
  clock.advance(40);  // one frame takes 40 ms, two and a half periods
  std::vector<bool> late;
  for (int frame = 0; frame < 4; ++frame) {
    fps.pace();
    late.push_back(fps.late());
  }
  EXPECT_EQ(late, (std::vector<bool>{true, true, false, false}));
  // Late frames do not move the last-frame time: the on-time frame is due at three periods.
  ASSERT_EQ(clock.sleeps.size(), 2u);
  EXPECT_EQ(clock.sleeps[0], static_cast<std::uint32_t>((3 * 17066 - 40 * 1024) / 1024));
  // Late frames still report the time they were read at.
  EXPECT_GE(fps.frameTimeMs(), 1040u);
}

TEST(FpsTest, LessThanOneMillisecondEarlyDoesNotSleep) {
  CFakeClock clock(1000);
  CFps fps(clock);
  fps.pace();
  clock.advance(16);  // 17066 - 16384 = 682 units early
  fps.pace();
  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_FALSE(fps.late());
  EXPECT_EQ(fps.carry(), 682);
  EXPECT_EQ(fps.lastFrameTime(), 1016 * 1024);
}

TEST(FpsTest, OversleepIsTakenFromTheNextFrame) {
  CFakeClock clock(1000);
  CFps fps(clock);
  fps.pace();
  clock.overshoot = 2;
  fps.pace();  // asks for 16 ms, gets 18
  EXPECT_EQ(fps.frameTimeMs(), 1018u);
  EXPECT_EQ(fps.carry(), 17066 - 18 * 1024);
  clock.overshoot = 0;
  fps.pace();
  ASSERT_EQ(clock.sleeps.size(), 2u);
  EXPECT_EQ(clock.sleeps[1], static_cast<std::uint32_t>((2 * 17066 - 18 * 1024) / 1024));
}

TEST(FpsTest, StallOfMoreThanASecondRestartsPacing) {
  CFakeClock clock(1000);
  CFps fps(clock);
  fps.pace();
  clock.advance(1000);  // 1024000 units: just over the limit
  fps.pace();
  EXPECT_FALSE(fps.late());
  EXPECT_EQ(fps.carry(), 0);
  EXPECT_EQ(fps.lastFrameTime(), 2000 * 1024);
  EXPECT_TRUE(clock.sleeps.empty());

  // A stall just under the limit is caught up with late frames instead.
  clock.advance(999);
  fps.pace();
  EXPECT_TRUE(fps.late());
}

TEST(FpsTest, FreeRunningNeitherWaitsNorSkipsDrawing) {
  CFakeClock clock(1000);
  CFps fps(clock);
  fps.pace();
  fps.setFreeRunning(true);
  for (int frame = 0; frame < 3; ++frame) {
    clock.advance(1);
    fps.pace();
    EXPECT_FALSE(fps.late());
    EXPECT_EQ(fps.frameTimeMs(), 1001u + frame);
  }
  EXPECT_TRUE(clock.sleeps.empty());
  // Back to pacing: the first paced frame starts over.
  fps.setFreeRunning(false);
  clock.advance(1);
  fps.pace();
  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_EQ(fps.lastFrameTime(), 1004 * 1024);
}

// A clock of 0 ms is a valid time, not "not started".
TEST(FpsTest, ClockStartingAtZeroPacesTheSecondFrame) {
  CFakeClock clock(0);
  CFps fps(clock);
  fps.pace();
  fps.pace();
  EXPECT_EQ(clock.sleeps, std::vector<std::uint32_t>{16});
}

// In 32 bits, 1/1024 ms units wrap after about 70 minutes and milliseconds after 49 days; the
// limiter must pace the same way at any time.
TEST(FpsTest, PacingIsTheSameLongAfterThirtyTwoBitTimesWrap) {
  const std::uint64_t starts[] = {1000, (std::uint64_t{1} << 22) - 5, (std::uint64_t{1} << 32) - 20,
                                  std::uint64_t{1} << 42};
  std::vector<std::uint32_t> reference;
  for (std::uint64_t start : starts) {
    CFakeClock clock(start);
    CFps fps(clock);
    fps.pace();
    for (int frame = 0; frame < 40; ++frame) {
      clock.advance(frame % 3 == 0 ? 20 : 3);
      fps.pace();
    }
    EXPECT_EQ(fps.frameTimeMs() - start, clock.now() - start);
    if (reference.empty()) {
      reference = clock.sleeps;
    } else {
      EXPECT_EQ(clock.sleeps, reference) << "start " << start;
    }
  }
}

}  // namespace
}  // namespace velmora
