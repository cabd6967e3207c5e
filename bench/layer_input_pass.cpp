// The layer input pass over a tree of 500 image layers (10 groups of 50 small sprites spread
// over a 1280x720 screen), the mouse moving every frame:
//
//   layer_input/handlers     every layer has rollover and rollout handlers, a tenth is
//                            draggable: each one is hit-tested every frame
//   layer_input/no_handlers  no layer answers the mouse: the early exit of every layer
//
// Times are per frame (one input pass of the whole tree); the goal is under 0.1 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "display/layer.h"
#include "display/layer_input.h"
#include "display/velmora_layer.h"
#include "graphics/surface.h"

namespace velmora {
namespace {

constexpr int kGroups = 10;
constexpr int kLayersPerGroup = 50;

// A mouse that moves across the screen, the button up; handlers are dropped.
class CMovingMouse : public ILayerInput {
 public:
  std::int32_t mouseX() override { return x; }
  std::int32_t mouseY() override { return y; }
  bool primaryPressed() override { return false; }
  bool primaryDown() override { return false; }
  const CMatrix2D& screenMatrix() const override { return matrix; }
  void postLayerEvent(std::int32_t, bool, const CScriptBlock&) override { ++posted; }
  std::int32_t x = 0, y = 0;
  CMatrix2D matrix;
  std::int64_t posted = 0;
};

std::shared_ptr<CVelmoraLayer> makeTree(bool handlers) {
  auto sprite = std::make_shared<CSurface>();
  if (sprite->create(48, 48, Argb32, 0)) return nullptr;
  sprite->fill(0xFF808080);
  auto root = CVelmoraLayer::makeGroup(nullptr, nullptr, nullptr);
  const CScriptBlock handler("lyevent", {{"label", "x"}}, 1);
  for (int g = 0; g < kGroups; ++g) {
    for (int i = 0; i < kLayersPerGroup; ++i) {
      auto layer = std::make_shared<CLayer>(nullptr);
      layer->setSurface(sprite);
      layer->setLeft((i % 10) * 120 + g * 4);
      layer->setTop((i / 10) * 130 + g * 6);
      layer->setRotate(i % 3 == 0 ? 15 : 0);
      if (handlers) {
        layer->setEventHandler(kLayerEventRollover, handler, false);
        layer->setEventHandler(kLayerEventRollout, handler, true);
        layer->setDraggable(i % 10 == 0);
      }
      root->insert("g" + std::to_string(g) + ".s" + std::to_string(100 + i),
                   CVelmoraLayer::makeImageNode(nullptr, nullptr, nullptr, layer));
    }
  }
  root->commit();
  return root;
}

void inputPass(benchmark::State& state, bool handlers) {
  const std::shared_ptr<CVelmoraLayer> root = makeTree(handlers);
  if (!root) {
    state.SkipWithError("no surface");
    return;
  }
  CMovingMouse mouse;
  root->setLayerInput(&mouse);
  std::int64_t frame = 0;
  for (auto _ : state) {
    mouse.x = static_cast<std::int32_t>((frame * 7) % 1280);
    mouse.y = static_cast<std::int32_t>((frame * 3) % 720);
    root->inputPass(CMatrix2D(), 255.0f);
    ++frame;
  }
  state.counters["layers"] = kGroups * kLayersPerGroup;
  state.counters["events"] =
      benchmark::Counter(static_cast<double>(mouse.posted), benchmark::Counter::kAvgIterations);
}

void layerInputHandlers(benchmark::State& state) {
  inputPass(state, true);
}
void layerInputNoHandlers(benchmark::State& state) {
  inputPass(state, false);
}

BENCHMARK(layerInputHandlers)->Name("layer_input/handlers")->Unit(benchmark::kMicrosecond);
BENCHMARK(layerInputNoHandlers)->Name("layer_input/no_handlers")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
