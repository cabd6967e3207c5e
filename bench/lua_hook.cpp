// What the Lua frame hook costs the engine each frame: one call through the engine's hook point
// into a small Lua function that receives the engine object, as a game's onEnterFrame does.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/velmora.h"
#include "input/input.h"
#include "lua/lua_bridge.h"
#include "platform/input_source.h"

namespace {

using namespace velmora;

class CIdleInput : public IInputSource {
 public:
  bool keyDown(int /*key*/) override { return false; }
  void cursorPosition(int& x, int& y) override { x = y = 0; }
  void clientSize(int& width, int& height) override {
    width = 640;
    height = 480;
  }
  bool isForeground() override { return true; }
  bool swapButtons() override { return false; }
  void moveCursor(int /*x*/, int /*y*/) override {}
};

void BM_EnterFrameHook(benchmark::State& state) {
  CIdleInput source;
  CInput input(source);
  CVelmora engine(input);
  CLua lua(engine);
  engine.attachLuaHost(&lua);
  if (lua.runChunk("frames = 0\ngame = {}\nfunction game.onFrame(o) frames = frames + 1 end"))
    state.SkipWithError(lua.lastError().c_str());
  if (engine.setLuaHook(kLuaHookEnterFrame, "game.onFrame")) state.SkipWithError("hook refused");
  for (auto _ : state) engine.callLuaHook(kLuaHookEnterFrame);
  if (engine.luaHook(kLuaHookEnterFrame).empty()) state.SkipWithError(lua.lastError().c_str());
  engine.attachLuaHost(nullptr);
}
BENCHMARK(BM_EnterFrameHook);

}  // namespace

BENCHMARK_MAIN();
