// The renderer host's choice between the OpenGL and the software renderer, with a window that
// offers an OpenGL context (a hidden SDL window; skipped without a display with OpenGL 3.3) and
// with one that does not, and a frame of a running game drawn by the chosen OpenGL renderer; and
// when OpenGL is known to be a software rasteriser before any context is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/renderer_choice.h"
#include "base/dynamic_variables.h"
#include "display/layer_test_support.h"
#include "engine/engine_fixture.h"
#include "graphics/platform/gl/gpu_renderer.h"
#include "support/sdl_gl_window.h"
#include "support/temp_directory.h"

namespace velmora {
namespace {

constexpr std::int32_t kWidth = 64;
constexpr std::int32_t kHeight = 48;

class GpuRendererChoice : public EngineTest {
 protected:
  void TearDown() override {
    display.reset();
    EngineTest::TearDown();
  }

  // Boots a game on `window` with these command-line switches and software flag.
  void start(IRenderWindow& window, const StringMap& arguments, bool forceSoftware) {
    settings().setStringMap("ApplicationArguments", arguments);
    settings().setBool("ini.ForceSoftwareRender", forceSoftware);
    write("main.iet",
          "[lyc id=bg width=40 height=30 color=80ff8000]\n"
          "[lyprop id=bg left=10 top=6 rotate=25 layermode=screen]\n"
          "[trans type=0]\n");
    engine = std::make_unique<CVelmora>(input, &host);
    display = std::make_unique<CRendererHost>(*engine, &window, chooseRenderer);
    engine->attachRendererHost(display.get());
    ASSERT_FALSE(engine->boot());
  }

  std::unique_ptr<CRendererHost> display;
};

TEST_F(GpuRendererChoice, AWindowWithoutOpenGlGetsTheSoftwareRenderer) {
  testing::CMemoryWindow window(kWidth, kHeight);
  start(window, {{"gpu", ""}}, false);
  EXPECT_TRUE(display->softwareRenderer());
  EXPECT_TRUE(display->ready());
}

TEST_F(GpuRendererChoice, OpenGlIsChosenByDriverAndSwitches) {
  testing::CSdlGlWindow window;
  std::string reason;
  if (!window.open(kWidth, kHeight, reason)) GTEST_SKIP() << reason;
  // What the driver is decides the default: a software rasteriser counts as no hardware.
  std::string driver;
  {
    CGpuRenderer probe;
    if (probe.initialize(&window)) GTEST_SKIP() << probe.error();
    driver = probe.driverName();
  }
  const bool hardware = !CGpuRenderer::isSoftwareRasteriser(driver);
  struct SCase {
    const char* name;
    StringMap arguments;
    bool forceSoftware;
    bool software;
  };
  const SCase cases[] = {
      {"default", {}, false, !hardware},
      {"-gpu", {{"gpu", ""}}, false, false},
      {"fsr beats -gpu", {{"gpu", ""}, {"fsr", ""}}, false, true},
      {"ForceSoftwareRender beats -gpu", {{"gpu", ""}}, true, true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    display.reset();
    engine.reset();
    start(window, c.arguments, c.forceSoftware);
    EXPECT_EQ(display->softwareRenderer(), c.software) << driver;
    EXPECT_TRUE(display->ready());
  }
}

TEST_F(GpuRendererChoice, TheChosenOpenGlRendererDrawsTheGame) {
  testing::CSdlGlWindow window;
  std::string reason;
  if (!window.open(kWidth, kHeight, reason)) GTEST_SKIP() << reason;
  auto frameOf = [&](const StringMap& arguments) {
    display.reset();
    engine.reset();
    start(window, arguments, false);
    frame();
    frame();
    display->drawFrame();
    auto shot = std::make_unique<CSurface>();
    display->renderer().capture(*shot);
    return shot;
  };
  const auto gpu = frameOf({{"gpu", ""}});
  if (display->softwareRenderer()) GTEST_SKIP() << "no OpenGL 3.3 renderer";
  const auto software = frameOf({{"fsr", ""}});
  ASSERT_TRUE(display->softwareRenderer());
  ASSERT_EQ(gpu->getWidth(), software->getWidth());
  int largest = 0;
  for (std::int32_t y = 0; y < kHeight; ++y) {
    for (std::int32_t x = 0; x < kWidth * 4; ++x) {
      if (x % 4 == 3) continue;
      largest = std::max(largest, std::abs(gpu->getLine(y)[x] - software->getLine(y)[x]));
    }
  }
  EXPECT_LE(largest, 2);
  // The rotated half-transparent layer was drawn at all.
  EXPECT_NE(software->getPixel(CPoint(30, 21)) & 0xFFFFFF, 0);
}

// A device folder with no GPU node, with a render node, with the NVIDIA control node, and with an
// empty dri/; and Mesa told to draw in software, which settles it whatever the devices.
TEST(OpenGlSoftwareOnly, DeviceNodesAndMesaSwitchDecide) {
  struct SCase {
    const char* name;
    std::vector<std::string> nodes;  // files made under the device folder
    bool emptyDri;
    const char* alwaysSoftware;
    bool softwareOnly;
  };
  const SCase cases[] = {
      {"no GPU node", {"null"}, false, nullptr, true},
      {"an empty dri folder", {"null"}, true, nullptr, true},
      {"a render node", {"dri/renderD128"}, false, nullptr, false},
      {"a card node", {"dri/card0"}, false, "0", false},
      {"the NVIDIA control node", {"nvidiactl"}, false, "", false},
      {"LIBGL_ALWAYS_SOFTWARE=1", {"dri/renderD128"}, false, "1", true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory devices;
    for (const std::string& node : c.nodes) devices.write(node, "");
    if (c.emptyDri)
      std::filesystem::create_directories(std::filesystem::path(devices.path()) / "dri");
    EXPECT_EQ(openGlIsSoftwareOnly(devices.path(), c.alwaysSoftware), c.softwareOnly);
  }
}

}  // namespace
}  // namespace velmora
