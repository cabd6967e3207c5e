// What saving and loading a full game costs: a scene of 100 layers (each made and moved), 8
// looping sound-effect channels and looping music, with game variables. Saving builds the file's
// block and writes it through the temporary-file rename; loading reads it, reboots the engine and
// replays every record.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/dynamic_variables.h"
#include "display/renderer_host.h"
#include "engine/save_data.h"
#include "engine/velmora.h"
#include "input/input.h"
#include "platform/input_source.h"
#include "sound/sound_mixer.h"
#include "sound/sound_system.h"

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

// Reports a 640x480 window that is never minimized, and present drops every frame, so drawing is
// done but nothing is shown.
class CDiscardingWindow : public IRenderWindow {
 public:
  void getClientSize(std::int32_t& width, std::int32_t& height) const override {
    width = 640;
    height = 480;
  }
  bool isMinimized() const override { return false; }
  void restore() override {}
  void present(const std::uint8_t*, std::int32_t, std::int32_t, std::int32_t) override {}
};

// A silent 16-bit mono WAV file of one second.
std::string silentWave() {
  // Writes a value as four little-endian bytes, the byte order of every WAV header field; for
  // example, 88236 becomes the bytes 0xAC, 0x58, 0x01, 0x00.
  auto u32 = [](std::uint32_t v) {
    return std::string{char(v & 255), char(v >> 8 & 255), char(v >> 16 & 255), char(v >> 24)};
  };
  // One second of 44100 mono samples at 2 bytes each is 88200 bytes of data.
  const std::uint32_t bytes = 44100 * 2;
  // The RIFF size counts everything after its own field: the 36 header bytes that follow plus the
  // data, so 36 + 88200.
  std::string out = "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16);
  // The fields are PCM format 1, one channel, 44100 Hz, 88200 bytes per second, 2-byte blocks and
  // 16 bits.
  out += std::string{1, 0, 1, 0} + u32(44100) + u32(44100 * 2) + std::string{2, 0, 16, 0};
  return out + "data" + u32(bytes) + std::string(bytes, '\0');
}

// The game directory with its boot script, the engine and its hosts.
class CSavedScene {
 public:
  CSavedScene() : m_input(m_source) {
    m_directory = std::filesystem::temp_directory_path() /
                  ("velmora-bench-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_directory / "save");
    std::ofstream(m_directory / "tone.wav", std::ios::binary) << silentWave();
    std::string script;
    // Each of the 100 layers is created, moved and paired with a game variable, which gives the
    // 100 layer records that both benchmarks check.
    for (int i = 0; i < 100; ++i) {
      const std::string id = "layer" + std::to_string(i);
      script += "[lyc id=" + id + " width=16 height=16 color=ff808080]\n";
      script += "[lyprop id=" + id + " left=" + std::to_string(i * 6) + " top=10 alpha=200]\n";
      script += "[var name=f.v" + std::to_string(i) + " data=" + std::to_string(i * 7) + "]\n";
    }
    script += "[splay file=tone loop=1]\n";
    for (int i = 0; i < 8; ++i)
      script += "[seplay id=fx" + std::to_string(i) + " file=tone loop=1 gain=500]\n";
    script += "[stop]\n";
    std::ofstream(m_directory / "main.iet") << script;

    // The paths, boot script and current directory are set before the engine is constructed and
    // booted.
    CDynamicVariables& store = settings();
    store.setString("GameDataPath", m_directory.string());
    store.setString("SaveDataPath", (m_directory / "save").string());
    store.setString("ini.Boot", "main.iet");
    std::filesystem::current_path(m_directory);

    m_engine = std::make_unique<CVelmora>(m_input);
    m_renderer = std::make_unique<CRendererHost>(*m_engine, &m_window);
    m_sound = std::make_unique<CSoundSystem>(*m_engine, m_mixer);
    // The hosts are attached before boot, and the single update at 1000 ms then runs the script's
    // first frame.
    m_engine->attachRendererHost(m_renderer.get());
    m_engine->attachSoundHost(m_sound.get());
    (void)m_engine->boot();
    m_engine->update(1000);
  }
  ~CSavedScene() {
    // The hosts are detached and destroyed before the engine, because both were built holding a
    // reference to it.
    m_engine->attachSoundHost(nullptr);
    m_engine->attachRendererHost(nullptr);
    m_sound.reset();
    m_renderer.reset();
    m_engine.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_directory, ignored);
  }

  CVelmora& engine() { return *m_engine; }

 private:
  std::filesystem::path m_directory;
  // m_source must stay declared before m_input, since the constructor's initializer hands it to
  // m_input.
  CIdleInput m_source;
  CInput m_input;
  CDiscardingWindow m_window;
  CSoundMixer m_mixer;
  std::unique_ptr<CVelmora> m_engine;
  std::unique_ptr<CRendererHost> m_renderer;
  std::unique_ptr<CSoundSystem> m_sound;
};

void BM_SaveGame(benchmark::State& state) {
  CSavedScene scene;
  if (scene.engine().saveData().layerRecords().size() != 100)
    state.SkipWithError("the scene was not built");
  for (auto _ : state) {
    // saveGame returns true when the write fails, so any failing iteration marks the run as an
    // error.
    if (scene.engine().saveGame("bench.dat", true)) state.SkipWithError("not written");
  }
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMicrosecond);

void BM_LoadGame(benchmark::State& state) {
  CSavedScene scene;
  // One save is written before timing starts, so every iteration loads the same file; loadGame's
  // result is the reverse of saveGame's and is true on success.
  if (scene.engine().saveGame("bench.dat", true)) state.SkipWithError("not written");
  for (auto _ : state) {
    if (!scene.engine().loadGame("bench.dat")) state.SkipWithError("not loaded");
  }
  // After the last load, the replayed records must again number 100.
  if (scene.engine().saveData().layerRecords().size() != 100)
    state.SkipWithError("the scene was not rebuilt");
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
