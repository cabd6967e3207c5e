// Frame animations: which frame shows at which time, loops, the end without a loop, a loop of
// no length, long pauses, and the anime tag in a running engine.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "display/animation_layer.h"
#include "display/layer_test_support.h"
#include "display/renderer_host.h"
#include "engine/engine_fixture.h"
#include "engine/save_data.h"
#include "graphics/png.h"

namespace velmora {
namespace {

// An animation on a clock the test sets, with named frames.
struct SAnimation {
  // The clock reads `now` through `this`. `layer` is declared last, so `now` already holds 5000
  // even if the layer reads the clock while it is being built.
  SAnimation() : layer([this] { return now; }) {}
  std::shared_ptr<CDisplayObject> frame(const std::string& name) {
    // operator[] creates the entry on first use, so each name maps to one shared object and
    // shown() can match frames by pointer.
    auto& made = frames[name];
    if (!made) made = std::make_shared<CDisplayObject>();
    return made;
  }
  std::string shown() {
    const auto current = layer.currentFrame();
    for (const auto& [name, frame] : frames)
      if (frame == current) return name;
    // "?" means the current frame was not made by frame(), and "-" means no frame is showing.
    return current ? "?" : "-";
  }
  // Times are set as offsets from 5000, so a startTime that moves on differs from the raw elapsed
  // time.
  std::uint32_t now = 5000;
  std::map<std::string, std::shared_ptr<CDisplayObject>> frames;
  CAnimationLayer layer;
};

struct STime {
  std::uint32_t elapsed;
  const char* shown;
};

TEST(AnimationLayer, FramesShowFromTheirTimeUntilTheNextAndTheLoopStartsOver) {
  SAnimation a;
  a.layer.restart(a.frame("F1"));
  a.layer.addFrame(a.frame("F2"), 100);
  a.layer.addFrame(a.frame("F3"), 200);
  // A null frame ends the loop: with its key at 300, elapsed 420 falls at 420 - 300 = 120, which
  // is F2's span.
  a.layer.addFrame(nullptr, 300);
  const STime times[] = {{0, "F1"},   {99, "F1"},  {100, "F2"}, {199, "F2"},
                         {200, "F3"}, {299, "F3"}, {300, "F1"}, {350, "F1"},
                         {420, "F2"}, {500, "F3"}, {600, "F1"}};
  for (const STime& t : times) {
    a.now = 5000 + t.elapsed;
    EXPECT_EQ(a.shown(), t.shown) << t.elapsed;
  }
  // Each loop passed moved the start on by 300.
  EXPECT_EQ(a.layer.startTime(), 5600u);
}

TEST(AnimationLayer, ALongPauseLandsOnTheSameFrameAsPlayingThrough) {
  SAnimation a;
  a.layer.restart(a.frame("F1"));
  a.layer.addFrame(a.frame("F2"), 100);
  a.layer.addFrame(nullptr, 300);
  // Elapsed is 300,000,150, which is 1,000,000 whole loops plus 150; the total 300,005,150 still
  // fits in 32 bits.
  a.now = 5000 + 300u * 1000000u + 150;
  EXPECT_EQ(a.shown(), "F2");
  // The start jumps forward by all the whole loops at once, just as if every loop had been played
  // through.
  EXPECT_EQ(a.layer.startTime(), 5000u + 300u * 1000000u);
}

TEST(AnimationLayer, WithoutALoopTheLastKeyEndsTheAnimation) {
  SAnimation a;
  a.layer.restart(a.frame("F1"));
  a.layer.addFrame(a.frame("F2"), 100);
  a.layer.addFrame(a.frame("F3"), 200);
  // With no null key, F3's key at 200 ends the animation, so F3 itself never shows.
  const STime times[] = {{0, "F1"}, {150, "F2"}, {200, "-"}, {100000, "-"}};
  for (const STime& t : times) {
    a.now = 5000 + t.elapsed;
    EXPECT_EQ(a.shown(), t.shown) << t.elapsed;
  }
}

TEST(AnimationLayer, ALoopOfNoLengthStandsOnTheLastFrame) {
  SAnimation a;
  a.layer.restart(a.frame("F1"));
  a.layer.addFrame(a.frame("F2"), 100);
  // With a loop length of 0, F2 shows even at elapsed 0, before its own key at 100 is reached.
  a.layer.addFrame(nullptr, 0);
  for (std::uint32_t elapsed : {0u, 50u, 5000u}) {
    a.now = 5000 + elapsed;
    EXPECT_EQ(a.shown(), "F2") << elapsed;
  }
}

TEST(AnimationLayer, AddingAtATimeInUseReplacesThatFrame) {
  SAnimation a;
  a.layer.restart(a.frame("F1"));
  a.layer.addFrame(a.frame("F2"), 100);
  a.layer.addFrame(a.frame("F4"), 100);
  a.layer.addFrame(nullptr, 200);
  a.now = 5150;
  EXPECT_EQ(a.shown(), "F4");
  // The count is three: F1, F4 replacing F2 at 100, and the null loop end.
  EXPECT_EQ(a.layer.getFrames().size(), 3u);
}

class AnimeTag : public EngineTest {
 protected:
  void start(const std::string& script) {
    settings().setInt("ini.Width", 16);
    settings().setInt("ini.Height", 8);
    // Writes 2x2 PNGs in solid red and solid green into the script directory for the tags to load.
    for (const auto& [name, color] : {std::pair<const char*, std::uint32_t>{"red.png", 0xFFFF0000},
                                      {"green.png", 0xFF00FF00}}) {
      SurfacePtr picture = testing::makeSurface(2, 2, Argb32, std::vector<std::uint32_t>(4, color));
      CPng png;
      // saveToFile returns false when it succeeds, as does boot below.
      ASSERT_FALSE(png.saveToFile(*picture, directory.path() + "/" + name, 6, {}));
    }
    write("main.iet", script);
    settings().setInt("ini.DebugLevel", 2);
    engine = std::make_unique<CVelmora>(input, &host);
    display = std::make_unique<CRendererHost>(*engine, &window);
    // The host is built on the engine and then attached to it before boot runs the script.
    engine->attachRendererHost(display.get());
    ASSERT_FALSE(engine->boot());
  }
  void TearDown() override {
    // The host was built on *engine, so it is destroyed before the base teardown.
    display.reset();
    EngineTest::TearDown();
  }
  void drawnFrame() {
    // Advances the engine by one frame, then renders it into the window.
    frame();
    display->drawFrame();
  }
  // The colour a screen pixel mostly is: "red", "green" or "-" (the cleared screen).
  std::string screen(std::int32_t x, std::int32_t y) const {
    const auto pixel = static_cast<std::uint32_t>(window.lastFrame().getPixel({x, y}));
    // Channel 2 is bits 16 to 23 (red) and channel 1 is green; the 0x80 threshold tolerates
    // blending.
    if (testing::channel(pixel, 2) > 0x80) return "red";
    if (testing::channel(pixel, 1) > 0x80) return "green";
    return "-";
  }

  testing::CMemoryWindow window{16, 8};
  std::unique_ptr<CRendererHost> display;
};

TEST_F(AnimeTag, FramesChangeWithTheEngineClockAndKeepTheirOwnProperties) {
  // Frame 1 runs the script at 1016 ms: red until 1116, green (10 px to the right) until 1216.
  start(
      "[lyc id=bg width=16 height=8 color=000000]\n"
      "[anime id=z mode=init file=red.png]\n"
      "[anime id=z mode=add file=green.png time=100 left=10]\n"
      "[anime id=z mode=end time=200]\n"
      // The same in a group drawn as one picture, four rows lower.
      "[anime id=zg.a mode=init file=red.png]\n"
      "[anime id=zg.a mode=add file=green.png time=100 left=10]\n"
      "[anime id=zg.a mode=end time=200]\n"
      "[lyprop id=zg top=4 intermediate_render=1]\n"
      "[trans type=0]\n[stop]\n");
  // Each entry gives a frame number and the colours expected at x 0 and x 10 in both rows.
  struct SFrame {
    int frame;
    const char* left;
    const char* right;
  };
  // Frame n runs at 1000 + n * 1000 / 60 ms.
  const SFrame frames[] = {
      {1, "red", "-"}, {6, "red", "-"}, {7, "-", "green"}, {12, "-", "green"}, {13, "red", "-"}};
  int at = 0;
  for (const SFrame& f : frames) {
    // Frames accumulate across entries; each entry draws only up to its own frame number.
    while (at < f.frame) {
      drawnFrame();
      ++at;
    }
    EXPECT_EQ(screen(0, 0), f.left) << f.frame;
    EXPECT_EQ(screen(10, 0), f.right) << f.frame;
    EXPECT_EQ(screen(0, 4), f.left) << f.frame;
    EXPECT_EQ(screen(10, 4), f.right) << f.frame;
  }
  EXPECT_EQ(takeConsole(), "");
  // The records for z are its init, add and end tags.
  EXPECT_EQ(engine->saveData().layerRecords()["z"].size(), 3u);
}

TEST_F(AnimeTag, AddOnSomethingThatIsNoAnimationIsReported) {
  start(
      "[lyc id=img width=2 height=2 color=ffffff]\n"
      "[anime id=img mode=add file=red.png time=100]\n"
      "[anime id=none mode=end time=100]\n"
      "[anime id=an mode=init file=missing.png]\n[stop]\n");
  // One frame runs the whole script. Each reported line names the script line, 2 to 4, and the
  // failing tag.
  drawnFrame();
  EXPECT_EQ(takeConsole(),
            "main.iet(2): [anime id=\"img\"] 指定されたアニメーションが見つかりません。\n"
            "main.iet(3): [anime id=\"none\"] 指定されたアニメーションが見つかりません。\n"
            "main.iet(4): [anime file=\"missing.png\"] "
            "指定されたファイルは見つからないか、非対応形式です。\n");
  // The surface cache got the unused frame back.
  EXPECT_TRUE(display->surfaces().getActive().empty());
}

}  // namespace
}  // namespace velmora
