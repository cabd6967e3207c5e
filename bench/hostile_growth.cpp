// How the engine's work grows with the size of hostile scripts and save data that once took
// quadratic time or repeated a disk lookup. Each benchmark runs at several sizes and reports the
// fitted growth (Google Benchmark's complexity; each should come out as O(N), with a small RMS).
//
//   hostile/macro-files      N macroadd of missing files, then 100 unknown tags, each of which
//                            looks for a macro in every macro file
//   hostile/blank-lines      N blank lines under [&autoinsert target=blankline command=b], each
//                            inserting an unknown tag
//   hostile/global-data      booting with a saveg.dat of N global variables
//   hostile/implode          implode of an array of N elements whose size says 2^31 - 1
//
// Times are per run (parse, boot and every frame until the script ends) in wall time.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/dynamic_variables.h"
#include "engine/save_data.h"
#include "engine/velmora.h"
#include "input/input.h"
#include "platform/input_source.h"

namespace velmora {
namespace {

// No keys, no mouse: the scripts below never wait for input.
class CIdleInput : public IInputSource {
 public:
  bool keyDown(int) override { return false; }
  void cursorPosition(int& x, int& y) override { x = y = 0; }
  void clientSize(int& width, int& height) override {
    width = 640;
    height = 480;
  }
  bool isForeground() override { return true; }
  bool swapButtons() override { return false; }
  void moveCursor(int, int) override {}
};

// A game directory under the temporary directory, made the current directory while it lives,
// with the settings an engine needs to boot from it (messages off).
class CGame {
 public:
  CGame() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) std::perror("mkdtemp");
    m_path = pattern;
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(m_path);
    CDynamicVariables& store = settings();
    store.clear();
    store.setString("GameDataPath", m_path);
    store.setString("SaveDataPath", m_path);
    store.setString("ini.Boot", "main.iet");
    store.setString("ini.Charset", "utf-8");
    store.setInt("ini.DebugMode", 0);
  }
  ~CGame() {
    std::filesystem::current_path(m_previous);
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  CGame(const CGame&) = delete;
  CGame& operator=(const CGame&) = delete;

  void write(const std::string& name, const std::string& text) const {
    std::ofstream(m_path + "/" + name, std::ios::binary) << text;
  }

  // Boots a fresh engine and runs frames until the script ends.
  void play() {
    CIdleInput source;
    CInput input(source);
    CVelmora engine(input);
    if (engine.boot()) return;
    for (std::uint32_t frame = 1; frame < 100000 && !engine.finished(); ++frame)
      engine.update(1000 + frame * 1000 / 60);
  }

 private:
  std::string m_path;
  std::filesystem::path m_previous;
};

void runMacroFiles(benchmark::State& state) {
  CGame game;
  std::string script;
  for (std::int64_t i = 0; i < state.range(0); ++i)
    script += "[macroadd file=missing" + std::to_string(i) + ".iet]\n";
  for (int i = 0; i < 100; ++i) script += "[unknown]\n";
  game.write("main.iet", script);
  for (auto _ : state) game.play();
  state.SetComplexityN(state.range(0));
}

void runBlankLines(benchmark::State& state) {
  CGame game;
  game.write("main.iet", "[&autoinsert target=blankline command=b]\n" +
                             std::string(static_cast<std::size_t>(state.range(0)), '\n'));
  for (auto _ : state) game.play();
  state.SetComplexityN(state.range(0));
}

void runGlobalData(benchmark::State& state) {
  CGame game;
  {
    CIdleInput source;
    CInput input(source);
    CVelmora engine(input);
    for (std::int64_t i = 0; i < state.range(0); ++i)
      engine.variables().setString("g.v" + std::to_string(i), "x");
    engine.saveData().saveSystem(true);
  }
  game.write("main.iet", "");
  for (auto _ : state) {
    CIdleInput source;
    CInput input(source);
    CVelmora engine(input);
    // What is measured is the global data that boot loads; the script itself is empty.
    (void)engine.boot();
  }
  state.SetComplexityN(state.range(0));
}

void runImplode(benchmark::State& state) {
  CGame game;
  std::string script = "[var name=a.size data=2147483647]\n";
  for (std::int64_t i = 0; i < state.range(0); ++i)
    script += "[var name=a." + std::to_string(i * 3) + " data=x]\n";
  script += "[var system=implode source=a delimiter=\"\" name=r]\n";
  game.write("main.iet", script);
  for (auto _ : state) game.play();
  state.SetComplexityN(state.range(0));
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  using namespace velmora;
  benchmark::RegisterBenchmark("hostile/macro-files", runMacroFiles)
      ->RangeMultiplier(4)
      ->Range(1 << 10, 1 << 14)
      ->Complexity(benchmark::oN)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("hostile/blank-lines", runBlankLines)
      ->RangeMultiplier(4)
      ->Range(1 << 14, 1 << 18)
      ->Complexity(benchmark::oN)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("hostile/global-data", runGlobalData)
      ->RangeMultiplier(4)
      ->Range(1 << 12, 1 << 18)
      ->Complexity(benchmark::oN)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("hostile/implode", runImplode)
      ->RangeMultiplier(4)
      ->Range(1 << 10, 1 << 16)
      ->Complexity(benchmark::oN)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
