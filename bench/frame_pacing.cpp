// Frame pacing: 600 frames paced by CFps at 60 frames per second on the machine's clock, with a
// small amount of work per frame. The figures are the spread of the frame-to-frame intervals
// measured with a steady clock next to the ideal period of 1000/60 ms:
//   mean_ms      the mean interval (the rate actually reached)
//   stddev_ms    the standard deviation of the intervals
//   min_ms, max_ms, p99_ms
//   late_frames  frames CFps marked late (updated, not drawn)
// Run it on an otherwise idle machine: other programs' load shows up as pacing error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "input/fps.h"
#include "platform/posix/system_clock.h"

namespace velmora {
namespace {

constexpr int kFrames = 600;

void pace600Frames(benchmark::State& state) {
  const auto workPerFrame = std::chrono::microseconds(state.range(0));
  for (auto _ : state) {
    CSystemClock clock;
    CFps fps(clock, 60);
    std::vector<double> intervals;
    intervals.reserve(kFrames);
    int late = 0;
    auto previous = std::chrono::steady_clock::now();
    for (int frame = 0; frame <= kFrames; ++frame) {
      fps.pace();
      const auto now = std::chrono::steady_clock::now();
      if (frame > 0) {
        intervals.push_back(std::chrono::duration<double, std::milli>(now - previous).count());
        if (fps.late()) ++late;
      }
      previous = now;
      // The frame's own work: busy, like an update and a draw.
      const auto until = now + workPerFrame;
      while (std::chrono::steady_clock::now() < until) {
      }
    }
    double sum = 0;
    for (double interval : intervals) sum += interval;
    const double mean = sum / intervals.size();
    double squares = 0;
    for (double interval : intervals) squares += (interval - mean) * (interval - mean);
    std::vector<double> sorted = intervals;
    std::sort(sorted.begin(), sorted.end());
    state.counters["mean_ms"] = mean;
    state.counters["stddev_ms"] = std::sqrt(squares / intervals.size());
    state.counters["min_ms"] = sorted.front();
    state.counters["max_ms"] = sorted.back();
    state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100];
    state.counters["late_frames"] = late;
  }
}

// Work per frame in microseconds: none, and a 2 ms frame such as a software-drawn scene.
BENCHMARK(pace600Frames)->Arg(0)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
