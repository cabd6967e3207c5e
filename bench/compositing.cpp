// Compositing speed: every row routine over a 1920x1080 picture, in pixels per second, next to
// memcpy of the same bytes in the same run; and a 1280x720 scene of 30 soft-edged Argb32
// sprites (some rotated and scaled) over an opaque background, per frame.
//
// Read the "items_per_second" column as pixels per second. VELMORA_NO_SIMD=1 measures the plain
// routines; the "reference" rows measure them in the same run for the most common cases.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graphics/composite.h"
#include "graphics/prepare.h"
#include "graphics/surface.h"

namespace velmora {
namespace {

constexpr std::int32_t kWidth = 1920;
constexpr std::int32_t kHeight = 1080;

// Source pixels as a sprite sheet looks: a third fully transparent, a third opaque, the rest
// in between.
void fillRandom(CSurface& surface, std::uint32_t seed) {
  std::mt19937 random(seed);
  auto* words = reinterpret_cast<std::uint32_t*>(surface.getBits());
  const std::size_t count = static_cast<std::size_t>(surface.getWidth()) * surface.getHeight();
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t word = random();
    const std::uint32_t pick = (word >> 24) % 3;
    word = (word & 0x00FFFFFFu) | (pick == 0 ? 0u : pick == 1 ? 0xFF000000u : (word & 0x7F000000u));
    words[i] = word;
  }
}

struct Pictures {
  CSurface source, target;
  Pictures() {
    source.create(kWidth, kHeight, Argb32, 0);
    target.create(kWidth, kHeight, Argb32, 0);
    fillRandom(source, 1);
    fillRandom(target, 2);
  }
};

Pictures& pictures() {
  static Pictures shared;
  return shared;
}

void runRows(benchmark::State& state, CompositeRowFunction row, std::int32_t opacity) {
  Pictures& p = pictures();
  for (auto _ : state) {
    for (std::int32_t y = 0; y < kHeight; ++y)
      row(p.target.getLine(y), p.source.getLine(y), kWidth, opacity, 0x102030);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}

void memcpyFrame(benchmark::State& state) {
  Pictures& p = pictures();
  const std::size_t bytes = static_cast<std::size_t>(kWidth) * kHeight * 4;
  for (auto _ : state) {
    std::memcpy(p.target.getBits(), p.source.getBits(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

const char* formatName(std::int32_t format) {
  return format == Rgb32 ? "rgb32" : "argb32";
}
const char* modeName(std::int32_t mode) {
  static const char* names[] = {"normal", "add", "multiply", "key", "screen"};
  return names[mode];
}

// --- The 30-sprite scene.

struct Scene {
  CSurface screen;
  CSurface background;
  std::vector<SurfacePtr> sprites;
  std::vector<CMatrix2D> placements;
  std::vector<CPreparedImage> prepared;

  Scene() {
    screen.create(1280, 720, Rgb32, 0);
    background.create(1280, 720, Rgb32, 0);
    for (std::int32_t y = 0; y < 720; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(background.getLine(y));
      for (std::int32_t x = 0; x < 1280; ++x)
        row[x] = 0xFF000000u | (static_cast<std::uint32_t>(x / 5) << 16) |
                 (static_cast<std::uint32_t>(y / 3) << 8) | 0x40u;
    }
    std::mt19937 random(7);
    for (int i = 0; i < 30; ++i) {
      const std::int32_t size = 96 + static_cast<std::int32_t>(random() % 160);
      auto sprite = std::make_shared<CSurface>();
      sprite->create(size, size, Argb32, 0);
      // A disc with a soft edge: full inside, fading over the outer quarter of the radius.
      const float radius = static_cast<float>(size) / 2.0f;
      for (std::int32_t y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(sprite->getLine(y));
        for (std::int32_t x = 0; x < size; ++x) {
          const float dx = static_cast<float>(x) + 0.5f - radius;
          const float dy = static_cast<float>(y) + 0.5f - radius;
          const float distance = std::sqrt(dx * dx + dy * dy) / radius;
          const float coverage = std::clamp((1.0f - distance) * 4.0f, 0.0f, 1.0f);
          const auto alpha = static_cast<std::uint32_t>(coverage * 255.0f);
          row[x] = (alpha << 24) | (static_cast<std::uint32_t>(i * 8) << 16) |
                   (static_cast<std::uint32_t>(x) & 0xFF) << 8 |
                   (static_cast<std::uint32_t>(y) & 0xFF);
        }
      }
      CMatrix2D m;
      m.translate(static_cast<float>(random() % 1100), static_cast<float>(random() % 600));
      if (i % 3 == 1) {
        m.translate(radius, radius);
        m.rotate(static_cast<float>(random() % 360) * 3.1415927f / 180.0f);
        m.translate(-radius, -radius);
      }
      if (i % 3 == 2) m.scale(1.5f, 0.75f);
      sprites.push_back(sprite);
      placements.push_back(m);
    }
    prepareAll();
  }

  void prepareAll() {
    prepared.clear();
    for (std::size_t i = 0; i < sprites.size(); ++i)
      prepared.push_back(prepareImage(sprites[i], nullptr, CRect(), placements[i], 1280, 720));
  }

  void draw() {
    blitSurface(screen, 0, 0, background, kModeNormal, 255, 0);
    for (std::size_t i = 0; i < prepared.size(); ++i) {
      const CPreparedImage& image = prepared[i];
      if (image.surface)
        blitSurface(screen, image.left, image.top, *image.surface, kModeNormal,
                    i % 4 == 3 ? 200 : 255, 0);
    }
  }
};

void sceneFrame(benchmark::State& state) {
  static Scene scene;
  for (auto _ : state) {
    scene.draw();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

// The same scene when every sprite moves in a way that needs resampling each frame.
void sceneFrameWithPrepare(benchmark::State& state) {
  static Scene scene;
  for (auto _ : state) {
    scene.prepareAll();
    scene.draw();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  using namespace velmora;
  benchmark::RegisterBenchmark("memcpy/1920x1080", memcpyFrame)->Unit(benchmark::kMillisecond);
  for (std::int32_t target : {Rgb32, Argb32}) {
    for (std::int32_t mode = 0; mode < kLayerModeCount; ++mode) {
      for (std::int32_t source : {Rgb32, Argb32}) {
        if (mode == kModeTransparentColor && source == Argb32) continue;  // reads Rgb32 only
        for (bool opaque : {true, false}) {
          const std::string name = std::string("composite/") + formatName(target) + "<-" +
                                   formatName(source) + "/" + modeName(mode) +
                                   (opaque ? "/opaque" : "/o128");
          const CompositeRowFunction row = compositeRow(target, mode, source, opaque);
          const std::int32_t opacity = opaque ? 255 : 128;
          benchmark::RegisterBenchmark(name.c_str(), [row, opacity](benchmark::State& state) {
            runRows(state, row, opacity);
          })->Unit(benchmark::kMillisecond);
        }
      }
    }
  }
  for (bool opaque : {true, false}) {
    const CompositeRowFunction row = referenceCompositeRow(Rgb32, kModeNormal, Argb32, opaque);
    const std::int32_t opacity = opaque ? 255 : 128;
    benchmark::RegisterBenchmark(
        opaque ? "reference/rgb32<-argb32/normal/opaque" : "reference/rgb32<-argb32/normal/o128",
        [row, opacity](benchmark::State& state) { runRows(state, row, opacity); })
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("scene/1280x720/30-sprites", sceneFrame)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("scene/1280x720/30-sprites-prepared-each-frame",
                               sceneFrameWithPrepare)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
