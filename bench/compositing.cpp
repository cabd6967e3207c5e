// Compositing speed: every row routine of the compositing tables over a 1920x1080 picture, next
// to memcpy of the same bytes in the same run.
//
// Each iteration restores the target (untimed), composes the whole picture (timed), then copies
// the source picture with memcpy into a spare buffer (timed separately). Both are measured in
// thread CPU time, so other programs on the machine slow neither. The counters:
//   MP/s         megapixels per second of the routine
//   memcpy_MP/s  megapixels per second of memcpy over the same bytes, interleaved with it
//   vs_memcpy    the ratio of the two
// The reported time is the routine's CPU time per picture. VELMORA_NO_SIMD=1 measures the plain
// routines and VELMORA_SIMD_LEVEL=avx2 (or sse2) a lower instruction level; the "reference/"
// rows measure a few plain routines in the same run as the fast ones.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "graphics/composite.h"
#include "graphics/surface.h"

namespace velmora {
namespace {

constexpr std::int32_t kWidth = 1920;
constexpr std::int32_t kHeight = 1080;
constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;

double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Pictures start on a 64-byte boundary, as surfaces do.
template <class T>
struct CacheLineAllocator {
  using value_type = T;
  CacheLineAllocator() = default;
  template <class U>
  CacheLineAllocator(const CacheLineAllocator<U>&) {}
  T* allocate(std::size_t n) {
    return static_cast<T*>(::operator new (n * sizeof(T), std::align_val_t{64}));
  }
  void deallocate(T* p, std::size_t) { ::operator delete (p, std::align_val_t{64}); }
  bool operator==(const CacheLineAllocator&) const { return true; }
};
using Picture = std::vector<std::uint32_t, CacheLineAllocator<std::uint32_t>>;

// Pixels as sprite sheets and partly covered groups look: a third fully transparent, a third
// opaque, the rest in between; colours random.
void fillRandom(Picture& words, std::uint32_t seed) {
  std::mt19937 random(seed);
  for (std::uint32_t& word : words) {
    word = random();
    const std::uint32_t pick = (word >> 24) % 3;
    word = (word & 0x00FFFFFFu) | (pick == 0 ? 0u : pick == 1 ? 0xFF000000u : (word & 0x7F000000u));
  }
}

struct Pictures {
  Picture source, pristineTarget, target, spare;
  Pictures() : source(kPixels), pristineTarget(kPixels), target(kPixels), spare(kPixels) {
    fillRandom(source, 1);
    fillRandom(pristineTarget, 2);
  }
};

Pictures& pictures() {
  static Pictures shared;
  return shared;
}

void runRows(benchmark::State& state, CompositeRowFunction row, std::int32_t opacity) {
  Pictures& p = pictures();
  const std::size_t bytes = kPixels * 4;
  double routineSeconds = 0, copySeconds = 0;
  for (auto _ : state) {
    std::memcpy(p.target.data(), p.pristineTarget.data(), bytes);
    const double start = threadSeconds();
    auto* target = reinterpret_cast<std::uint8_t*>(p.target.data());
    const auto* source = reinterpret_cast<const std::uint8_t*>(p.source.data());
    for (std::int32_t y = 0; y < kHeight; ++y) {
      const std::size_t offset = static_cast<std::size_t>(y) * kWidth * 4;
      row(target + offset, source + offset, kWidth, opacity, 0x102030);
    }
    benchmark::ClobberMemory();
    const double composed = threadSeconds();
    std::memcpy(p.spare.data(), p.source.data(), bytes);
    benchmark::ClobberMemory();
    const double copied = threadSeconds();
    state.SetIterationTime(composed - start);
    routineSeconds += composed - start;
    copySeconds += copied - composed;
  }
  const double megapixels = static_cast<double>(state.iterations()) * kPixels / 1e6;
  if (routineSeconds > 0 && copySeconds > 0) {
    state.counters["MP/s"] = megapixels / routineSeconds;
    state.counters["memcpy_MP/s"] = megapixels / copySeconds;
    state.counters["vs_memcpy"] = copySeconds / routineSeconds;
  }
}

// memcpy alone, as a sanity line for the interleaved figures.
void memcpyFrame(benchmark::State& state) {
  Pictures& p = pictures();
  const std::size_t bytes = kPixels * 4;
  double seconds = 0;
  for (auto _ : state) {
    const double start = threadSeconds();
    std::memcpy(p.spare.data(), p.source.data(), bytes);
    benchmark::ClobberMemory();
    const double copied = threadSeconds();
    state.SetIterationTime(copied - start);
    seconds += copied - start;
  }
  if (seconds > 0)
    state.counters["MP/s"] = static_cast<double>(state.iterations()) * kPixels / 1e6 / seconds;
}

const char* formatName(std::int32_t format) {
  return format == Rgb32 ? "rgb32" : "argb32";
}
const char* modeName(std::int32_t mode) {
  static const char* names[] = {"normal", "add", "multiply", "key", "screen"};
  return names[mode];
}

void registerRow(const std::string& name, CompositeRowFunction row, std::int32_t opacity) {
  benchmark::RegisterBenchmark(
      name.c_str(), [row, opacity](benchmark::State& state) { runRows(state, row, opacity); })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  using namespace velmora;
  benchmark::RegisterBenchmark("memcpy/1920x1080", memcpyFrame)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  for (std::int32_t target : {Rgb32, Argb32}) {
    for (std::int32_t mode = 0; mode < kLayerModeCount; ++mode) {
      for (std::int32_t source : {Rgb32, Argb32}) {
        if (mode == kModeTransparentColor && source == Argb32) continue;  // reads Rgb32 only
        for (bool opaque : {true, false}) {
          registerRow(std::string("composite/") + formatName(target) + "<-" + formatName(source) +
                          "/" + modeName(mode) + (opaque ? "/opaque" : "/o128"),
                      compositeRow(target, mode, source, opaque), opaque ? 255 : 128);
        }
      }
    }
  }
  for (std::int32_t target : {Rgb32, Argb32}) {
    registerRow(std::string("reference/") + formatName(target) + "<-argb32/normal/opaque",
                referenceCompositeRow(target, kModeNormal, Argb32, true), 255);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
