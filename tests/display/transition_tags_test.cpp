// trans, flip, takess and savess in a running engine with the drawing side attached and a
// 64 x 48 headless window: the overlay's opacity and threshold frame by frame, what the screen
// shows, when the back becomes the front, how the waits end, and where screenshots go.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/dynamic_variables.h"
#include "display/layer_test_support.h"
#include "display/renderer_host.h"
#include "display/transition_tags.h"
#include "engine/engine_fixture.h"
#include "files/file.h"
#include "graphics/png.h"

namespace velmora {
namespace {

constexpr std::int32_t kWidth = 64;
constexpr std::int32_t kHeight = 48;

class TransitionTagTest : public EngineTest {
 protected:
  void start(const std::string& script) {
    // The logical screen is the window's.
    CDynamicVariables& store = settings();
    store.setInt("ini.Width", kWidth);
    store.setInt("ini.Height", kHeight);
    write("main.iet", script);
    engine = std::make_unique<CVelmora>(input, &host);
    display = std::make_unique<CRendererHost>(*engine, &window);
    engine->attachRendererHost(display.get());
    ASSERT_FALSE(engine->boot());
  }
  void TearDown() override {
    display.reset();
    EngineTest::TearDown();
  }

  // One frame as the frame loop runs it: tweens and the script, then drawing.
  void drawnFrame(const std::set<int>& keys = {}) {
    frame(keys);
    display->drawFrame();
  }

  std::uint32_t screen(std::int32_t x, std::int32_t y) const {
    return static_cast<std::uint32_t>(window.lastFrame().getPixel({x, y})) & 0xFFFFFFu;
  }
  bool inFront(const std::string& id) const { return display->findFront(id) != nullptr; }
  void run(const char* tag, const CScriptParameters& parameters = {}) {
    engine->executeBlock(CScriptBlock(tag, parameters, 1), false);
  }

  // Writes a PNG picture of the game directory from a surface filled with `value`.
  void writePicture(const std::string& name, std::int32_t width, std::int32_t height,
                    std::int32_t format, std::uint32_t value) {
    CSurface picture;
    ASSERT_FALSE(picture.create(width, height, format, 0));
    picture.fill(value);
    CPng png;
    ASSERT_FALSE(png.saveToFile(picture, directory.path() + "/" + name, -1, {}));
  }

  testing::CMemoryWindow window{kWidth, kHeight};
  std::unique_ptr<CRendererHost> display;
};

// Normal blending of an opaque overlay pixel over the screen at opacity o, per channel.
std::uint32_t blend(std::uint32_t under, std::uint32_t over, int o) {
  std::uint32_t result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((under >> shift) & 0xFF);
    const int s = static_cast<int>((over >> shift) & 0xFF);
    const int value = d + ((((o * (s - d)) >> 8) * 255) >> 8);
    result |= static_cast<std::uint32_t>(value) << shift;
  }
  return result;
}

// A source pixel of alpha `coverage` over the screen at full opacity, per channel.
std::uint32_t coverBlend(std::uint32_t under, std::uint32_t over, int coverage) {
  std::uint32_t result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((under >> shift) & 0xFF);
    const int s = static_cast<int>((over >> shift) & 0xFF);
    result |= static_cast<std::uint32_t>(d + (((s - d) * coverage) >> 8)) << shift;
  }
  return result;
}

const char* const kRedThenBlue =
    "[lyc id=bg width=64 height=48 color=ff0000]\n[trans type=0]\n"
    "[lyc id=bg width=64 height=48 color=0000ff]\n";

TEST_F(TransitionTagTest, TypeZeroCommitsAndGoesOnNextFrame) {
  start("[lyc id=bg width=64 height=48 color=ff0000]\n[trans type=0]\n[var name=f.next data=1]\n");
  drawnFrame();
  EXPECT_TRUE(inFront("bg"));
  EXPECT_EQ(kStateWaitNoInput, engine->state());
  EXPECT_EQ(0xFF0000u, screen(5, 5));
  EXPECT_EQ("", var("f.next"));
  drawnFrame();
  EXPECT_EQ("1", var("f.next"));
}

TEST_F(TransitionTagTest, CrossfadeOpacityByFrameAndTheCommitAtItsEnd) {
  // The tag runs in frame 2 (1033 ms); its tween starts in frame 3 (1050 ms) and ends at 1150.
  start(std::string(kRedThenBlue) + "[trans type=1 time=100]\n[var name=f.after data=1]\n");
  drawnFrame();
  drawnFrame();
  EXPECT_EQ(CTransition::kCrossfade, display->transition().type());
  EXPECT_EQ(kStateResetFade, engine->state());
  EXPECT_EQ(0xFF0000u, screen(5, 5));  // opacity 0: the old scene only
  struct Step {
    std::uint32_t frame;
    std::int32_t alpha;
  };
  const Step steps[] = {{3, 0}, {4, 40}, {5, 84}, {6, 127}, {7, 168}, {8, 211}};
  for (const Step& step : steps) {
    drawnFrame();
    ASSERT_EQ(step.frame, frameNumber);
    EXPECT_EQ(step.alpha, display->transition().overlayAlpha()) << "frame " << step.frame;
    EXPECT_EQ(blend(0xFF0000u, 0x0000FFu, step.alpha), screen(5, 5)) << "frame " << step.frame;
    EXPECT_FALSE(inFront("bg") && display->findFront("bg") == display->findForEdit("bg"));
  }
  drawnFrame();  // frame 9 at 1150: the end commits, the wait ends, the script goes on
  EXPECT_EQ(CTransition::kNone, display->transition().type());
  EXPECT_EQ(display->findFront("bg"), display->findForEdit("bg"));
  EXPECT_EQ("1", var("f.after"));
  EXPECT_EQ(0x0000FFu, screen(5, 5));
}

TEST_F(TransitionTagTest, InputChoosesTheWaitAndAClickFinishesOnlyTheSkippableOne) {
  struct Case {
    const char* input;  // null: absent
    std::int32_t state;
  };
  const Case cases[] = {{nullptr, kStateResetFade},
                        {"0", kStateWaitNoInput},
                        {"2", kStateWaitNoInput},
                        {"1", kStateResetFade},
                        {"x", kStateResetFade}};
  for (const Case& c : cases) {
    CScriptBlock block("trans", {}, 1);
    if (c.input) block = CScriptBlock("trans", {{"input", c.input}}, 1);
    EXPECT_EQ(c.state, transitionWaitState(block, false)) << (c.input ? c.input : "absent");
  }
  EXPECT_EQ(kStateResetFade, transitionWaitState(CScriptBlock("trans", {{"input", "2"}}, 1), true));

  for (const char* input : {"1", "0"}) {
    SCOPED_TRACE(input);
    start(std::string(kRedThenBlue) + "[trans type=1 time=5000 input=" + input +
          "]\n[var name=f.after data=1]\n");
    frameNumber = 0;
    drawnFrame();
    drawnFrame();
    drawnFrame();
    drawnFrame({CInput::kLeftButton});
    if (std::string(input) == "1") {
      EXPECT_EQ(CTransition::kNone, display->transition().type());
      EXPECT_EQ("1", var("s.clickskip"));
      EXPECT_EQ(0x0000FFu, screen(5, 5));
      drawnFrame();
      EXPECT_EQ("1", var("f.after"));
    } else {
      EXPECT_EQ(CTransition::kCrossfade, display->transition().type());
      EXPECT_EQ(kStateWaitNoInput, engine->state());
      EXPECT_EQ("", var("f.after"));
    }
    display.reset();
    engine.reset();
  }
}

TEST_F(TransitionTagTest, FlipDuringACrossfadeShowsTheSceneAndTheTweenStillEndsTheWait) {
  start(std::string(kRedThenBlue) + "[trans type=1 time=100 input=0]\n[var name=f.after data=1]\n");
  drawnFrame();
  drawnFrame();
  drawnFrame();
  drawnFrame();  // frame 4: opacity 40
  run("flip");
  EXPECT_EQ(CTransition::kNone, display->transition().type());
  // An edit made after the flip goes to the back version again.
  run("lyc", {{"id", "top"}, {"width", "8"}, {"height", "8"}, {"color", "00ff00"}});
  display->drawFrame();
  EXPECT_EQ(0x0000FFu, screen(5, 5));  // the new scene at once, no overlay over it
  EXPECT_FALSE(inFront("top"));
  EXPECT_EQ(kStateWaitNoInput, engine->state());
  while (frameNumber < 9) drawnFrame();  // the tween ends at 1150 (frame 9)
  EXPECT_TRUE(inFront("top"));
  EXPECT_EQ(0x00FF00u, screen(5, 5));
  EXPECT_EQ("1", var("f.after"));
}

TEST_F(TransitionTagTest, EditsReachTheOverlayOnlyWhileATweenRunsInTheBackTree) {
  start(std::string(kRedThenBlue) + "[trans type=1 time=100000 input=0]\n");
  drawnFrame();
  drawnFrame();
  auto overlay = [&] {
    return static_cast<std::uint32_t>(display->transition().overlaySurface()->getPixel({5, 5}));
  };
  EXPECT_EQ(0xFF0000FFu, overlay());  // the back tree, captured at the start
  run("lyc", {{"id", "top"}, {"width", "8"}, {"height", "8"}, {"color", "00ff00"}});
  drawnFrame();
  EXPECT_EQ(0xFF0000FFu, overlay());  // a still scene is not captured again
  // A tween on a node below a group, in the back version only.
  run("lyc", {{"id", "g.moving"}, {"width", "1"}, {"height", "1"}, {"color", "000000"}});
  run("lytween",
      {{"id", "g.moving"}, {"param", "left"}, {"from", "60"}, {"to", "61"}, {"time", "100000"}});
  drawnFrame();
  EXPECT_EQ(0xFF00FF00u, overlay());
}

TEST_F(TransitionTagTest, RuleThresholdAndMaskByFrame) {
  // A rule of another size than the screen: 8 columns 0, 32, ..., 224, each 1 pixel high.
  CSurface rule;
  ASSERT_FALSE(rule.create(kWidth, kHeight, Gray8, 0));
  for (std::int32_t y = 0; y < kHeight; ++y) {
    for (std::int32_t x = 0; x < kWidth; ++x) rule.getLine(y)[x] = static_cast<std::uint8_t>(x * 4);
  }
  CPng png;
  ASSERT_FALSE(png.saveToFile(rule, directory.path() + "/rule.png", -1, {}));
  start(std::string(kRedThenBlue) +
        "[trans type=2 rule=rule vague=64 time=200 input=0]\n[var name=f.after data=1]\n[stop]\n");
  drawnFrame();
  drawnFrame();
  const CTransition& transition = display->transition();
  EXPECT_EQ(CTransition::kRule, transition.type());
  EXPECT_EQ(-64, transition.threshold());
  EXPECT_EQ(0xFF0000u, screen(0, 0));  // the mask is empty at the start
  // The tween starts in frame 3 (1050 ms) and runs -64 -> 319 until 1250 ms.
  while (frameNumber < 9) drawnFrame();  // 1150 ms: half way
  EXPECT_EQ(127, transition.threshold());
  for (std::int32_t x : {0, 15, 16, 40, 47, 48, 63}) {
    const std::int32_t r = x * 4;
    const std::int32_t coverage = r <= 63 ? 255 : r >= 191 ? 0 : (191 - r) * 2;
    EXPECT_EQ(coverage, transition.maskSurface().getPixel({x, 0})) << "x " << x;
  }
  // The masked overlay is an Argb32 picture whose alpha is the coverage.
  for (std::int32_t x : {0, 40, 63}) {
    const std::int32_t coverage =
        static_cast<std::int32_t>(transition.maskSurface().getPixel({x, 0}));
    EXPECT_EQ(coverBlend(0xFF0000u, 0x0000FFu, (255 * (coverage + 1)) >> 8), screen(x, 0))
        << "x " << x;
  }
  EXPECT_EQ("", var("f.after"));
  while (frameNumber < 15) drawnFrame();  // 1250 ms: the end
  EXPECT_EQ(CTransition::kNone, transition.type());
  EXPECT_EQ("1", var("f.after"));
  EXPECT_EQ(0x0000FFu, screen(63, 0));
}

TEST_F(TransitionTagTest, TheWidestSoftEdgeStillRunsFromOldToNew) {
  // vague 2147483647 would end the threshold's tween at 255 + vague, past the int32 range; the
  // edge is cut to 2^31 - 256, and the wipe still starts on the old scene and ends on the new.
  writePicture("rule.png", kWidth, kHeight, Gray8, 0);
  start(std::string(kRedThenBlue) +
        "[trans type=2 rule=rule vague=2147483647 time=200 input=0]\n[var name=f.after data=1]\n");
  drawnFrame();
  drawnFrame();
  const CTransition& transition = display->transition();
  ASSERT_EQ(CTransition::kRule, transition.type());
  EXPECT_EQ(-2147483392, transition.threshold());
  EXPECT_EQ(0xFF0000u, screen(0, 0));
  while (frameNumber < 15) drawnFrame();
  EXPECT_EQ(CTransition::kNone, transition.type());
  EXPECT_EQ("1", var("f.after"));
  EXPECT_EQ(0x0000FFu, screen(0, 0));
}

TEST_F(TransitionTagTest, RuleFailuresStartNothing) {
  writePicture("colour.png", 4, 4, Rgb32, 0x808080);
  start(
      "[trans type=2 rule=colour.png time=100]\n[trans type=2 rule=none.png time=100]\n"
      "[trans type=7]\n[var name=f.after data=1]\n");
  frame();
  EXPECT_EQ("1", var("f.after"));
  EXPECT_EQ(CTransition::kNone, display->transition().type());
  const std::string console = takeConsole();
  EXPECT_NE(console.find("main.iet(1): エクスターナルトランジション用のルール画像のフォーマットが"
                         "グレースケールではありません。"),
            std::string::npos)
      << console;
  EXPECT_NE(
      console.find("main.iet(2): エクスターナルトランジション用のルール画像が読み込めません。"),
      std::string::npos)
      << console;
}

TEST_F(TransitionTagTest, SavessPathsSizesAndTheMissingCapture) {
  start("[lyc id=bg width=64 height=48 color=0000ff]\n[trans type=0]\n[stop]\n");
  drawnFrame();
  const std::string save = directory.path() + "/save/";

  run("savess", {{"file", "early"}});  // no capture yet
  EXPECT_FALSE(std::filesystem::exists(save + "early.png"));
  EXPECT_NE(takeConsole().find("[savess] "), std::string::npos);

  run("takess");
  struct Case {
    CScriptParameters parameters;
    const char* path;  // null: nothing written
    std::int32_t width, height;
  };
  const Case cases[] = {
      {{{"file", "thumb/001"}, {"width", "32"}, {"height", "24"}}, "thumb/001.png", 32, 24},
      {{{"file", "deep\\er\\shot.bmp"}}, "deep/er/shot.bmp", kWidth, kHeight},
      {{{"file", "a.b/c"}, {"height", "10"}}, "a.b/c.png", kWidth, 10},
      {{{"file", "zero"}, {"width", "0"}}, nullptr, 0, 0},
      {{{"file", "minus"}, {"height", "-3"}}, nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    const std::string file = c.parameters.at("file");
    run("savess", c.parameters);
    const std::string console = takeConsole();
    if (c.path == nullptr) {
      EXPECT_NE(console.find("不正なパラメータです。"), std::string::npos) << file;
      EXPECT_FALSE(std::filesystem::exists(save + file + ".png")) << file;
      continue;
    }
    EXPECT_EQ("", console) << file;
    CSurface picture;
    CFile disk;
    ASSERT_FALSE(disk.open(save + c.path)) << c.path;
    CPng png;
    ASSERT_FALSE(png.load(&picture, disk)) << c.path;
    EXPECT_EQ(c.width, picture.getWidth()) << c.path;
    EXPECT_EQ(c.height, picture.getHeight()) << c.path;
    EXPECT_EQ(Rgb32, picture.getFormat()) << c.path;
    EXPECT_TRUE(png.getTextChunks().empty()) << c.path;
    EXPECT_EQ(0x0000FF, picture.getPixel({1, 1}) & 0xFFFFFF) << c.path;
  }
}

TEST(ScreenshotSource, TheCaptureWithoutTheLetterboxBars) {
  struct Case {
    std::int32_t windowWidth, windowHeight;
    bool sideCut;
    CRect expected;
  };
  const Case cases[] = {
      {64, 48, false, CRect(0, 0, 64, 48)},
      {128, 72, false, CRect(16, 0, 96, 72)},  // bars left and right
      {64, 80, false, CRect(0, 16, 64, 48)},   // bars above and below
      {128, 72, true, CRect(0, 0, 128, 72)},   // side cut: no bars, the whole capture
  };
  for (const Case& c : cases) {
    CSurface capture;
    ASSERT_FALSE(capture.create(c.windowWidth, c.windowHeight, Rgb32, 0));
    const CScreenLayout layout =
        computeScreenLayout(c.windowWidth, c.windowHeight, 64, 48, c.sideCut);
    EXPECT_EQ(c.expected, screenshotSourceRectangle(capture, layout))
        << c.windowWidth << "x" << c.windowHeight;
  }
  struct Name {
    const char* file;
    const char* expected;
  };
  for (const Name& n : {Name{"thumb/001", "thumb/001.png"}, Name{"x.jpg", "x.jpg"},
                        Name{"a.b\\c", "a.b\\c.png"}, Name{"", ".png"}}) {
    EXPECT_EQ(n.expected, screenshotFileName(n.file));
  }
}

}  // namespace
}  // namespace velmora
