// MJA video layer decoding: one second of a 1280x720 video at 30 frames per second, decoded
// frame by frame by the player as a video layer's draw passes would drive it. The pictures are
// a gradient with fine detail (JPEG quality 85), with and without mask pictures.
//
// The reported time is the thread CPU time for one second of video; `core_share` is that time
// as a share of one core (the goal is under 0.25). Making the video is not timed.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <time.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "files/file.h"
#include "graphics/surface.h"
#include "video/mja.h"
#include "video/mja_writer.h"

namespace velmora {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFramesPerSecond = 30;

double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class CMemoryBytesFile : public CFile {
 public:
  explicit CMemoryBytesFile(const std::vector<std::uint8_t>& bytes) {
    std::FILE* stream = ::fmemopen(const_cast<std::uint8_t*>(bytes.data()), bytes.size(), "rb");
    if (stream) m_stream.reset(stream, [](std::FILE* file) { std::fclose(file); });
  }
};

SRawPicture picture(int frame, int components) {
  SRawPicture out;
  out.width = kWidth;
  out.height = kHeight;
  out.components = components;
  out.pixels.resize(static_cast<std::size_t>(kWidth) * kHeight * components);
  std::uint32_t noise = 12345u + static_cast<std::uint32_t>(frame);
  std::size_t i = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      noise = noise * 1664525u + 1013904223u;
      const int detail = static_cast<int>(noise >> 28);
      for (int c = 0; c < components; ++c)
        out.pixels[i++] = static_cast<std::uint8_t>((x + y * (c + 1) + frame * 8 + detail) & 0xFF);
    }
  }
  return out;
}

std::vector<std::uint8_t> makeVideo(bool withMasks) {
  std::vector<std::vector<std::uint8_t>> pictures(kFramesPerSecond), masks;
  for (int i = 0; i < kFramesPerSecond; ++i) {
    if (encodeJpeg(picture(i, 3), 85, pictures[i])) return {};
    if (withMasks) {
      masks.emplace_back();
      if (encodeJpeg(picture(i, 1), 85, masks.back())) return {};
    }
  }
  return buildMja(kFramesPerSecond, pictures, masks);
}

void decodeOneSecond(benchmark::State& state, bool withMasks) {
  const std::vector<std::uint8_t> video = makeVideo(withMasks);
  if (video.empty()) {
    state.SkipWithError("cannot make the video");
    return;
  }
  double seconds = 0;
  for (auto _ : state) {
    std::int64_t now = 0;
    CMja player([&now] { return now; });
    const double start = threadSeconds();
    if (player.open(std::make_shared<CSurface>(), std::make_shared<CMemoryBytesFile>(video),
                    false)) {
      state.SkipWithError("the video does not open");
      return;
    }
    player.update();
    for (int frame = 1; frame < kFramesPerSecond && player.isPlaying(); ++frame) {
      now = frame * 1000 / kFramesPerSecond + 1;
      player.update();
    }
    const double spent = threadSeconds() - start;
    seconds += spent;
    state.SetIterationTime(spent);
  }
  state.counters["core_share"] =
      benchmark::Counter(seconds / static_cast<double>(state.iterations()));
}

void BM_Mja720p30(benchmark::State& state) {
  decodeOneSecond(state, false);
}
void BM_Mja720p30WithMasks(benchmark::State& state) {
  decodeOneSecond(state, true);
}
BENCHMARK(BM_Mja720p30)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Mja720p30WithMasks)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
