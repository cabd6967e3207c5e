// TTween<int> and CTweenQueue driven frame by frame with a setter that records every value.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "display/tween.h"

namespace velmora {
namespace {

// Collects every value a tween writes and counts completion calls. It must outlive its tweens,
// since their callbacks capture this.
struct SRecorder {
  std::vector<int> values;
  int completions = 0;

  std::unique_ptr<TTween<int>> tween(double from, double to, int duration, int delay = 0) {
    auto made = std::make_unique<TTween<int>>([this](int value) { values.push_back(value); }, from,
                                              to, duration, delay);
    made->setCompletion([this] { ++completions; });
    return made;
  }
  // The -9999 sentinel matches the one expectSteps uses for a frame that wrote nothing.
  int last() const { return values.empty() ? -9999 : values.back(); }
};

// Runs updates at the given frame times and returns the value written by each (or -9999 when a
// frame wrote nothing) and whether the tween reported its end.
struct SStep {
  std::uint32_t now;
  int value;
  bool ended;
};

// Compares the value count before and after each update to tell whether that frame wrote. When one
// frame writes several values, only the last is checked.
void expectSteps(SRecorder& recorder, ITween& tween, const std::vector<SStep>& steps) {
  for (const SStep& step : steps) {
    const std::size_t before = recorder.values.size();
    const bool ended = tween.update(step.now);
    const int written = recorder.values.size() > before ? recorder.last() : -9999;
    EXPECT_EQ(step.value, written) << "now=" << step.now;
    EXPECT_EQ(step.ended, ended) << "now=" << step.now;
  }
}

TEST(Tween, MovementsFrameByFrame) {
  struct SCase {
    const char* name;
    double from, to;
    int duration, delay, repeat, yoyo;
    std::vector<SStep> steps;
    int completions;
  };
  // Worked numbers from the expectations. Plain: the first update (1000) is the start, so 1250
  // writes 100·250/1000 = 25. Delay 500: 1600 is 100 ms past it, 5 + 100·0.1 = 15. Yoyo 1: 2250 is
  // 250 ms into the return leg, 75. Late frames: 3500 is 1500 ms past the end at 2000, so the
  // repetition restarts there and 3800 gives 30. 2300 is only 300 ms late, so the cadence holds
  // and 3100 gives 10. Truncation: 1100 gives -2.7, written -2.
  const SCase cases[] = {
      {"plain move starts at the first frame and ends on time",
       0,
       100,
       1000,
       0,
       0,
       0,
       {{1000, 0, false},
        {1250, 25, false},
        {1999, 99, false},
        {2000, 100, true},
        {2100, -9999, true}},
       1},
      {"duration 0 writes the end value at the first frame after the start",
       10,
       20,
       0,
       0,
       0,
       0,
       {{1000, 10, false}, {1016, 20, true}},
       1},
      {"a delay keeps writing from until it has passed",
       5,
       105,
       1000,
       500,
       0,
       0,
       {{1000, 5, false}, {1200, 5, false}, {1500, 5, false}, {1600, 15, false}, {2500, 105, true}},
       1},
      {"yoyo 1 goes there and back and ends at from",
       0,
       100,
       1000,
       0,
       0,
       1,
       {{1000, 0, false},
        {1500, 50, false},
        {2000, 100, false},
        {2250, 75, false},
        {3000, 0, true}},
       1},
      {"yoyo 2 ends at to",
       0,
       100,
       1000,
       0,
       0,
       2,
       {{1000, 0, false},
        {2000, 100, false},
        {3000, 0, false},
        {3400, 40, false},
        {4000, 100, true}},
       1},
      {"repeat 2 runs three times",
       0,
       100,
       1000,
       0,
       2,
       0,
       {{1000, 0, false},
        {2000, 0, false},
        {2500, 50, false},
        {3100, 10, false},
        {4000, 100, true}},
       1},
      {"a frame 1.5 durations late restarts the repetition now",
       0,
       100,
       1000,
       0,
       -1,
       0,
       {{1000, 0, false}, {3500, 0, false}, {3800, 30, false}, {4700, 20, false}},
       0},
      {"a frame exactly one duration late restarts now",
       0,
       100,
       1000,
       0,
       -1,
       0,
       {{1000, 0, false}, {3000, 0, false}, {3500, 50, false}},
       0},
      {"a frame less than a duration late keeps the cadence",
       0,
       100,
       1000,
       0,
       -1,
       0,
       {{1000, 0, false}, {2300, 30, false}, {3100, 10, false}, {3999, 99, false}},
       0},
      {"values truncate toward zero",
       0,
       -27,
       1000,
       0,
       0,
       0,
       {{1000, 0, false}, {1100, -2, false}, {1990, -26, false}},
       0},
      {"duration 0 that repeats writes its end value without dividing by zero",
       3,
       9,
       0,
       0,
       2,
       0,
       {{1000, 3, false}, {1016, 9, false}, {1032, 9, false}, {1048, 9, true}},
       1},
      {"duration 0 yoyo swaps ends without dividing by zero",
       3,
       9,
       0,
       0,
       0,
       1,
       {{1000, 3, false}, {1016, 3, false}, {1032, 3, true}},
       1},
  };
  // Each case gets a fresh recorder and tween, so completion counts never carry over. Repeat and
  // yoyo are set before the first update.
  for (const SCase& item : cases) {
    SCOPED_TRACE(item.name);
    SRecorder recorder;
    auto tween = recorder.tween(item.from, item.to, item.duration, item.delay);
    tween->setRepeat(item.repeat);
    tween->setYoyo(item.yoyo);
    expectSteps(recorder, *tween, item.steps);
    EXPECT_EQ(item.completions, recorder.completions);
  }
}

// Negative repeat or yoyo means endless: about 5800 updates 17 ms apart never report an end or a
// completion, and yoyo() still reads -1 afterwards.
TEST(Tween, EndlessLoopNeverEnds) {
  SRecorder recorder;
  auto tween = recorder.tween(0, 100, 300);
  tween->setRepeat(-1);
  for (std::uint32_t now = 1000; now < 100000; now += 17) ASSERT_FALSE(tween->update(now));
  EXPECT_EQ(0, recorder.completions);
  auto yoyo = recorder.tween(0, 100, 300);
  yoyo->setYoyo(-1);
  for (std::uint32_t now = 1000; now < 100000; now += 17) ASSERT_FALSE(yoyo->update(now));
  EXPECT_EQ(-1, yoyo->yoyo());
}

// At the halfway point the eased fraction, not the linear 50, decides the written value.
TEST(Tween, EaseIsAppliedToTheElapsedTime) {
  SRecorder recorder;
  auto tween = recorder.tween(0, 100, 1000);
  tween->setEase(kEaseOutBounce);
  tween->update(1000);
  tween->update(1500);
  EXPECT_EQ(76, recorder.last());
}

TEST(Tween, FinishWritesTheFinalValueOnceAndStopWritesNothing) {
  struct SCase {
    int yoyo, repeat;
    int finalValue;
  } const cases[] = {{0, 0, 100}, {1, 0, 0}, {2, 0, 100}, {3, 0, 0}, {-1, 0, 100}, {0, -1, 100}};
  for (const SCase& item : cases) {
    SCOPED_TRACE(item.yoyo);
    SRecorder recorder;
    auto tween = recorder.tween(0, 100, 1000);
    tween->setYoyo(item.yoyo);
    tween->setRepeat(item.repeat);
    tween->update(1000);
    tween->finish();
    EXPECT_EQ(item.finalValue, recorder.last());
    EXPECT_EQ(1, recorder.completions);
    const std::size_t written = recorder.values.size();
    tween->finish();
    tween->stop();
    // After finishing, further finish, stop and update calls write nothing and add no completion,
    // while update keeps reporting ended.
    EXPECT_TRUE(tween->update(5000));
    EXPECT_EQ(written, recorder.values.size());
    EXPECT_EQ(1, recorder.completions);
  }
  SRecorder recorder;
  auto tween = recorder.tween(0, 100, 1000);
  tween->update(1000);
  // Stop writes nothing and suppresses the completion, and a finish after it is ignored.
  tween->stop();
  tween->finish();
  EXPECT_TRUE(tween->update(1500));
  EXPECT_EQ(std::vector<int>{0}, recorder.values);
  EXPECT_EQ(0, recorder.completions);
}

TEST(Tween, CompletionThatReachesItsOwnTweenRunsOnce) {
  SRecorder recorder;
  auto tween = recorder.tween(0, 10, 100);
  TTween<int>* self = tween.get();
  // The completion reaches back into its own tween; the test expects it to run once and the value
  // to stay at the end value 10.
  tween->setCompletion([&] {
    ++recorder.completions;
    self->finish();
    self->stop();
  });
  tween->update(1000);
  EXPECT_TRUE(tween->update(1100));
  EXPECT_EQ(1, recorder.completions);
  EXPECT_EQ(10, recorder.last());
}

TEST(TweenQueue, MembersRunInOrderAndAnEndedMemberHandsOverTheSameFrame) {
  SRecorder recorder;
  CTweenQueue queue;
  queue.append(recorder.tween(0, 10, 100));
  queue.append(recorder.tween(20, 30, 0));
  queue.append(recorder.tween(40, 50, 100));
  // Frame 1000 starts the first member; 1100 ends it, runs the zero-length second to its start
  // value and so on: each hand-over happens within the same frame.
  expectSteps(recorder, queue,
              {{1000, 0, false},
               {1050, 5, false},
               {1100, 20, false},
               {1116, 40, false},
               {1166, 45, false},
               {1216, 50, true},
               {1300, -9999, true}});
  // At 1100 the first member writes 10 before the second writes 20, and at 1116 the second writes
  // 30 before the third writes 40. Only the last of these was checked above.
  EXPECT_EQ((std::vector<int>{0, 5, 10, 20, 30, 40, 45, 50}), recorder.values);
  EXPECT_EQ(3, recorder.completions);
}

// A queue with no members reports ended on its first update.
TEST(TweenQueue, EmptyQueueHasEnded) {
  CTweenQueue queue;
  EXPECT_TRUE(queue.update(1000));
}

TEST(TweenQueue, FinishAndStopReachEveryMemberInOrder) {
  SRecorder recorder;
  CTweenQueue queue;
  queue.append(recorder.tween(0, 10, 100));
  queue.append(recorder.tween(20, 30, 100));
  queue.update(1000);
  queue.finish();
  // The second member never started, so finish writes only its end value 30, never its from value
  // 20. Both members complete.
  EXPECT_EQ((std::vector<int>{0, 10, 30}), recorder.values);
  EXPECT_EQ(2, recorder.completions);
  EXPECT_TRUE(queue.update(1050));
  queue.stop();
  EXPECT_EQ(2, recorder.completions);

  SRecorder stopped;
  CTweenQueue other;
  other.append(stopped.tween(0, 10, 100));
  other.append(stopped.tween(20, 30, 100));
  other.update(1000);
  other.stop();
  other.finish();
  EXPECT_TRUE(other.update(1050));
  // Stopping the queue after one frame leaves only the first member's start value, and the later
  // finish changes nothing.
  EXPECT_EQ(std::vector<int>{0}, stopped.values);
  EXPECT_EQ(0, stopped.completions);
}

TEST(TweenQueue, MemberCompletionMayEndTheQueueItIsIn) {
  // Deleting the target from a member's completion stops the whole sequence while that member is
  // still inside its update; the queue must outlive the call and end cleanly.
  for (bool finishInstead : {false, true}) {
    SRecorder recorder;
    CTweenQueue queue;
    auto first = recorder.tween(0, 10, 100);
    first->setCompletion([&] {
      ++recorder.completions;
      if (finishInstead) {
        queue.finish();
      } else {
        queue.stop();
      }
    });
    queue.append(std::move(first));
    queue.append(recorder.tween(20, 30, 100));
    queue.update(1000);
    // At 1100 the first member ends and its completion ends the queue. With finish, the second
    // member writes 30 and completes; with stop, it never writes, so the last value stays 10.
    EXPECT_TRUE(queue.update(1100));
    EXPECT_EQ(finishInstead ? 30 : 10, recorder.last());
    EXPECT_EQ(finishInstead ? 2 : 1, recorder.completions);
    // A queue ended this way keeps reporting ended.
    EXPECT_TRUE(queue.update(1200));
  }
}

}  // namespace
}  // namespace velmora
