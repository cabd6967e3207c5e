// A small world for engine tests: a game directory of script files, an input source whose keys
// the test presses, a host that records what the engine asks of the window, and frames driven
// with the headless timing (frame n at 1000 + n * 1000 / 60 ms).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/dynamic_variables.h"
#include "engine/engine_host.h"
#include "engine/velmora.h"
#include "input/input.h"
#include "platform/input_source.h"
#include "support/temp_directory.h"

namespace velmora {

class CTestInputSource : public IInputSource {
 public:
  bool keyDown(int key) override { return down.count(key) != 0; }
  void cursorPosition(int& x, int& y) override {
    x = cursorX;
    y = cursorY;
  }
  void clientSize(int& width, int& height) override {
    width = 640;
    height = 480;
  }
  bool isForeground() override { return true; }
  bool swapButtons() override { return false; }
  void moveCursor(int x, int y) override {
    cursorX = x;
    cursorY = y;
  }

  std::set<int> down;
  int cursorX = 10;
  int cursorY = 10;
};

class CTestHost : public IEngineHost {
 public:
  std::uint32_t randomSeed() override { return 5489; }
  bool headless() const override { return headlessMode; }
  void setCaption(const std::string& title) override { caption = title; }
  void toggleFullScreen() override { ++fullScreenToggles; }
  void toggleMinimized() override { ++minimizeToggles; }
  bool fullScreen() const override { return fullScreenToggles % 2 == 1; }
  bool minimized() const override { return minimizeToggles % 2 == 1; }
  void messageBox(const std::string& boxCaption, const std::string& text) override {
    messageBoxes.push_back(boxCaption + "|" + text);
  }
  void openAddress(const std::string& address) override { opened.push_back(address); }
  std::int32_t screenDirection() override { return direction; }
  void writeConsole(const std::string& line) override { console += line; }

  bool headlessMode = true;
  std::string caption;
  int fullScreenToggles = 0;
  int minimizeToggles = 0;
  std::vector<std::string> messageBoxes;
  std::vector<std::string> opened;
  std::int32_t direction = 0;
  std::string console;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousDirectory = std::filesystem::current_path();
    std::filesystem::current_path(directory.path());
    std::filesystem::create_directories(directory.path() + "/save");
    CDynamicVariables& store = settings();
    store.setString("GameDataPath", directory.path());
    store.setString("SaveDataPath", directory.path() + "/save");
    store.setString("ini.Boot", "main.iet");
    store.setString("ini.Charset", "Shift_JIS");
    store.setInt("ini.DebugMode", 1);
    store.setInt("ini.DebugLevel", 1);
    store.setInt("ini.DebugServer", 0);
  }

  void TearDown() override {
    engine.reset();
    std::filesystem::current_path(m_previousDirectory);
  }

  void write(const std::string& name, const std::string& text) { directory.write(name, text); }

  // Writes main.iet and boots; the boot must succeed.
  void boot(const std::string& mainScript, int debugLevel = 1) {
    write("main.iet", mainScript);
    settings().setInt("ini.DebugLevel", debugLevel);
    engine = std::make_unique<CVelmora>(input, &host);
    ASSERT_FALSE(engine->boot());
  }

  // The time of frame n, as the headless runner counts.
  static std::uint32_t frameTimeOf(std::uint32_t frame) { return 1000 + frame * 1000 / 60; }

  // Runs the next frame with the keys in `keys` down (released again before the next frame).
  void frame(const std::set<int>& keys = {}) {
    ++frameNumber;
    source.down = keys;
    input.update(frameTimeOf(frameNumber));
    engine->update(frameTimeOf(frameNumber));
  }

  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }

  // Runs frames until the engine is waiting or finished (at most `limit` frames).
  void click() {
    frame({CInput::kLeftButton});
    source.down.clear();
  }

  std::string var(const std::string& name) { return engine->variables().getString(name); }

  // The console output since the last call.
  std::string takeConsole() {
    std::string text;
    text.swap(host.console);
    return text;
  }

  TemporaryDirectory directory;
  CTestInputSource source;
  CInput input{source};
  CTestHost host;
  std::unique_ptr<CVelmora> engine;
  std::uint32_t frameNumber = 0;

 private:
  std::filesystem::path m_previousDirectory;
};

}  // namespace velmora
