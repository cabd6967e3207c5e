// The video tag through the engine: video layers (the .mja fallback, the messages, the node and
// its record, `wait` with `video`) and full-window movies (the video state, skipping, the end,
// the letterboxed picture).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "display/layer_test_support.h"
#include "display/renderer_host.h"
#include "engine/engine_fixture.h"
#include "engine/save_data.h"
#include "video/movie_writer.h"
#include "video/video.h"
#include "video_test_support.h"

namespace velmora {
namespace {

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

class VideoTags : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    settings().setInt("ini.Width", 16);
    settings().setInt("ini.Height", 12);
  }

  void TearDown() override {
    m_video.reset();
    m_host.reset();
    EngineTest::TearDown();
  }

  void bootWith(const std::string& script) {
    write("main.iet", script);
    settings().setInt("ini.DebugLevel", 2);
    engine = std::make_unique<CVelmora>(input, &host);
    m_host = std::make_unique<CRendererHost>(*engine, &m_window);
    engine->attachRendererHost(m_host.get());
    m_video = std::make_unique<CVideo>(*engine, *m_host);
    ASSERT_FALSE(engine->boot());
  }

  void writeBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    ASSERT_FALSE(velmora::writeBytes(directory.path() + "/" + name, bytes));
  }

  // One frame: the update, then the drawing.
  void step(const std::set<int>& keys = {}) {
    frame(keys);
    m_host->drawFrame();
  }

  std::uint32_t screen(int x, int y) {
    return static_cast<std::uint32_t>(m_window.lastFrame().getPixel(CPoint(x, y))) & 0xFFFFFF;
  }

  testing::CMemoryWindow m_window{16, 12};
  std::unique_ptr<CRendererHost> m_host;
  std::unique_ptr<CVideo> m_video;
};

TEST_F(VideoTags, AVideoLayerFromTheNameWithMjaAppendedPlaysUntilTheWaitEnds) {
  writeBytes("clip.mja", testing::solidMja(10, {kRed, kGreen, kBlue}));
  bootWith("[video id=v file=clip]\n[trans type=0]\n[wait video=v]\n[var name=f.done data=1]\n");
  step();
  EXPECT_EQ(takeConsole(), "");
  const auto node = m_host->findFront("v");
  ASSERT_NE(node, nullptr);
  // Anchored at the middle of the first frame, recorded as this tag alone.
  EXPECT_EQ(node->getAnchorX(), 4);
  EXPECT_EQ(node->getAnchorY(), 4);
  ASSERT_EQ(engine->saveData().layerRecords()["v"].size(), 1u);
  EXPECT_TRUE(testing::nearColour(screen(2, 2), kRed));
  // The first draw started the clock (frame 1); frame 2 is due 200 ms later, at frame 13.
  for (int i = 0; i < 11; ++i) step();
  EXPECT_TRUE(testing::nearColour(screen(2, 2), kGreen));
  EXPECT_TRUE(node->isVideoPlaying());
  step();
  EXPECT_TRUE(testing::nearColour(screen(2, 2), kBlue));
  EXPECT_FALSE(node->isVideoPlaying());
  EXPECT_EQ(var("f.done"), "");
  step();
  EXPECT_EQ(var("f.done"), "1");
}

TEST_F(VideoTags, ALoopParameterOfZeroDoesNotLoop) {
  writeBytes("clip.mja", testing::solidMja(30, {kRed, kGreen}));
  bootWith(
      "[video id=a file=clip.mja loop=1]\n[video id=b file=clip.mja loop=0]\n"
      "[trans type=0]\n[stop]\n");
  for (int i = 0; i < 10; ++i) step();
  EXPECT_TRUE(m_host->findFront("a")->isVideoPlaying());
  EXPECT_FALSE(m_host->findFront("b")->isVideoPlaying());
}

TEST_F(VideoTags, FilesThatDoNotPlayAreReportedAndLeaveTheTreeAsItWas) {
  writeBytes("text.mja", {'M', 'J', 'X', 0, 10, 0, 0, 0});
  bootWith(
      "[lyc id=v width=2 height=2 color=00ff00]\n[video id=v file=none]\n"
      "[video id=v file=text.mja]\n[video file=none.avi]\n[video file=../outside.avi]\n"
      "[video file=text.mja]\n[var name=f.after data=1]\n[stop]\n");
  step();
  EXPECT_EQ(takeConsole(),
            "main.iet(2): [video file=\"none\"] 指定されたファイルは見つかりません。\n"
            "main.iet(3): [video file=\"text.mja\"] 指定されたファイルは非対応形式です。\n"
            "main.iet(4): [video file=\"none.avi\"] 指定されたファイルは見つかりません。\n"
            "main.iet(5): [video file=\"../outside.avi\"] 指定されたファイルは見つかりません。\n"
            "main.iet(6): [video file=\"text.mja\"] 指定されたファイルは非対応形式です。\n");
  // A movie that cannot play never holds the script.
  EXPECT_EQ(var("f.after"), "1");
  const auto node = m_host->findForEdit("v");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->video(), nullptr);
}

TEST_F(VideoTags, AMovieHoldsTheVideoStateUntilItsLastFrameEnds) {
  ASSERT_FALSE(writeSolidMovie(directory.path() + "/m.avi", 16, 6, 10, {kRed, kBlue}));
  bootWith("[video file=m.avi]\n[var name=f.done data=1]\n[stop]\n");
  step();
  EXPECT_EQ(engine->state(), kStateVideo);
  EXPECT_EQ(m_video->skipSetting(), 1);
  // 16:6 in 16 x 12: the full width, 6 rows high at row 3, black above and below.
  EXPECT_EQ(m_video->pictureRect().getTop(), 3);
  EXPECT_TRUE(testing::nearColour(screen(8, 6), kRed, 12));
  EXPECT_EQ(screen(8, 1), 0u);
  EXPECT_EQ(screen(8, 10), 0u);
  for (int i = 0; i < 6; ++i) step();
  EXPECT_TRUE(testing::nearColour(screen(8, 6), kBlue, 12));
  // Two frames at 10 per second end 200 ms after the start (frame 1 at 1016 ms).
  while (frameNumber < 12) step();
  EXPECT_EQ(engine->state(), kStateVideo);
  step();
  step();
  EXPECT_EQ(engine->state(), kStateStopped);
  EXPECT_EQ(var("f.done"), "1");
}

TEST_F(VideoTags, TheSkipSettingChoosesWhichRoleEndsTheMovie) {
  ASSERT_FALSE(writeSolidMovie(directory.path() + "/m.avi", 8, 8, 1, {kRed, kRed, kRed}));
  struct SCase {
    const char* skip;
    int key;
    bool ends;
  };
  const SCase cases[] = {{"", CInput::kLeftButton, true},
                         {"1", 0x0D, true},
                         {"2", 0x1B, true},
                         {"2", CInput::kLeftButton, false},
                         {"0", CInput::kLeftButton, false},
                         {"0", 0x1B, false}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string("skip=") + c.skip + " key " + std::to_string(c.key));
    const std::string skip = *c.skip ? std::string(" skip=") + c.skip : "";
    // s.clickskip is a system variable: it would carry over from the case before.
    bootWith("[var name=s.clickskip data=0]\n[video file=m.avi" + skip +
             "]\n[var name=f.done data=1]\n[stop]\n");
    step();
    step({c.key});
    step();
    EXPECT_EQ(var("f.done"), c.ends ? "1" : "");
    EXPECT_EQ(var("s.clickskip"), c.ends ? "1" : "0");
    m_video.reset();
    m_host.reset();
    engine.reset();
  }
}

}  // namespace
}  // namespace velmora
