// lytween, lytweendel, tweenset and /tweenset in a running engine with the drawing side
// attached: what they write to nodes frame by frame, how they wait and end, and what they leave
// in the tag record a saved game rebuilds the scene from.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "display/layer_test_support.h"
#include "display/renderer_host.h"
#include "engine/engine_fixture.h"
#include "engine/save_data.h"

namespace velmora {
namespace {

class TweenTagTest : public EngineTest {
 protected:
  // Boots `script` with the drawing side attached; the script's first frame is frame 1, so a
  // tween started there moves from frame 2 (time 1033) on.
  void start(const std::string& script, int debugLevel = 2) {
    write("main.iet", script);
    settings().setInt("ini.DebugLevel", debugLevel);
    engine = std::make_unique<CVelmora>(input, &host);
    display = std::make_unique<CRendererHost>(*engine, &window);
    engine->attachRendererHost(display.get());
    ASSERT_FALSE(engine->boot());
  }
  void TearDown() override {
    display.reset();
    EngineTest::TearDown();
  }

  std::shared_ptr<CVelmoraLayer> node(const std::string& id) { return display->findForEdit(id); }
  // The scene scripts edit; tweens write it and the front alike.
  const CDisplayObject& back(const std::string& id) { return *node(id)->getBackObject(); }
  std::int32_t left(const std::string& id) { return back(id).getLeft(); }

  // The tag record of an id as "name key=value ..." lines.
  std::vector<std::string> records(const std::string& id) {
    std::vector<std::string> lines;
    auto& map = engine->saveData().layerRecords();
    auto found = map.find(id);
    if (found == map.end()) return lines;
    for (const CScriptBlock& record : found->second) {
      std::string line = record.name;
      for (const auto& [key, value] : record.parameters) line += " " + key + "=" + value;
      lines.push_back(line);
    }
    return lines;
  }

  void run(const char* tag, const CScriptParameters& parameters) {
    engine->executeBlock(CScriptBlock(tag, parameters, 1), false);
  }

  testing::CMemoryWindow window{640, 480};
  std::unique_ptr<CRendererHost> display;
};

const char* const kBox = "[lyc id=a width=10 height=10 color=ff0000]\n";

TEST_F(TweenTagTest, MovesANodeMadeBeforeTheCommitFromTheFrameAfterTheTag) {
  // Nothing commits the new node, so the tween must find it in the scene being edited.
  start(std::string(kBox) + "[lytween id=a param=left from=40 to=140 time=1000]\n[stop]\n");
  frame();  // 1016: the tag writes from at once
  EXPECT_EQ(40, left("a"));
  frame();  // 1033: the movement starts here
  EXPECT_EQ(40, left("a"));
  while (frameTimeOf(frameNumber + 1) <= 1533) frame();
  EXPECT_EQ(90, left("a"));  // frame 32 at 1533: half way
  while (frameTimeOf(frameNumber + 1) < 2033) frame();
  EXPECT_EQ(40 + (frameTimeOf(frameNumber) - 1033) / 10, static_cast<std::uint32_t>(left("a")));
  frame();
  EXPECT_EQ(140, left("a"));
  EXPECT_FALSE(node("a")->isBusy());
}

TEST_F(TweenTagTest, PropertiesAndTheirConversions) {
  struct SCase {
    const char* tag;
    std::int32_t (IDisplayObject::*get)() const;
    std::int32_t atStart, atEnd;
  } const cases[] = {
      {"param=top from=-5 to=5", &IDisplayObject::getTop, -5, 5},
      {"param=alpha from=0 to=200", &IDisplayObject::getAlpha, 0, 200},
      {"param=xscale from=50 to=150", &IDisplayObject::getXScale, 32768, 98304},
      {"param=yscale from=33 to=1", &IDisplayObject::getYScale, 21626, 655},
      {"param=rotate from=0 to=370", &IDisplayObject::getRotate, 0, 10},
  };
  for (const SCase& item : cases) {
    SCOPED_TRACE(item.tag);
    start(std::string(kBox) + "[lytween id=a time=100 " + item.tag + "]\n[stop]\n");
    frame();
    EXPECT_EQ(item.atStart, ((*node("a")).*item.get)());
    frames(10);
    EXPECT_EQ(item.atEnd, ((*node("a")).*item.get)());
    display.reset();
    engine.reset();
  }
}

TEST_F(TweenTagTest, MissingTargetIsReportedAndUnknownPropertyDoesNothing) {
  start(std::string(kBox) +
        "[lytween id=nothere param=left to=5 time=10 sync=1]\n"
        "[lytween id=a param=width to=5 time=10 sync=1]\n"
        "[var name=f.reached data=1]\n[stop]\n");
  takeConsole();
  frame();
  EXPECT_EQ("main.iet(2): [lytween id=\"nothere\"] 指定されたレイヤーが見つかりません。\n",
            takeConsole());
  EXPECT_EQ("1", var("f.reached"));  // neither tag waits
  EXPECT_EQ(std::vector<std::string>{"lyc color=ff0000 height=10 id=a width=10"}, records("a"));
  EXPECT_TRUE(records("nothere").empty());
}

TEST_F(TweenTagTest, SyncWaitsUntilTheTweenEnds) {
  start(std::string(kBox) +
        "[lytween id=a param=left from=0 to=10 time=500 sync=1]\n[var name=f.after data=1]\n"
        "[stop]\n");
  frame();
  EXPECT_EQ(kStateWaitNoInput, engine->state());
  // 1033 + 500 = 1533 is frame 32: the tween ends before that frame's script runs.
  while (frameNumber < 31) frame();
  EXPECT_EQ("", var("f.after"));
  frame();
  EXPECT_EQ("1", var("f.after"));
  EXPECT_EQ(10, left("a"));
}

TEST_F(TweenTagTest, LytweendelFinishesEveryTweenAndResumesASyncWait) {
  start(std::string(kBox) +
        "[lytween id=a param=left from=0 to=300 time=100000 loop=-1]\n"
        "[lytween id=a param=top from=0 to=50 time=100000 yoyo=3]\n"
        "[lytween id=a param=alpha from=0 to=99 time=100000 sync=1]\n"
        "[var name=f.after data=1]\n[stop]\n");
  frames(3);
  EXPECT_EQ(kStateWaitNoInput, engine->state());
  run("lytweendel", {{"id", "a"}});
  EXPECT_EQ(300, left("a"));
  EXPECT_EQ(0, back("a").getTop());  // an odd number of reversals left rests at from
  EXPECT_EQ(99, back("a").getAlpha());
  EXPECT_EQ(kStateRunning, engine->state());
  EXPECT_FALSE(node("a")->isBusy());
  frame();
  EXPECT_EQ("1", var("f.after"));
  // The endless tween's record is gone, the others' lyprop stays.
  EXPECT_EQ((std::vector<std::string>{"lyc color=ff0000 height=10 id=a width=10",
                                      "lyprop alpha=99 id=a top=0"}),
            records("a"));
}

TEST_F(TweenTagTest, WhatTheTagRecordKeeps) {
  struct SCase {
    const char* tags;
    std::vector<std::string> expected;
  } const cases[] = {
      {"[lytween id=a param=left from=1 to=2 time=9][lytween id=a param=left from=3 to=4 time=9]",
       {"lyprop id=a left=4"}},
      {"[lytween id=a param=left from=1 to=2 time=9 yoyo=1]", {"lyprop id=a left=1"}},
      {"[lytween id=a param=left from=1 to=2 time=9 yoyo=2]", {"lyprop id=a left=2"}},
      {"[lytween id=a param=left from=1 to=2 time=9 loop=3 yoyo=1]", {"lyprop id=a left=2"}},
      {"[lytween id=a param=xscale from=10 to=250 time=9]", {"lyprop id=a xscale=250"}},
      {"[lyprop id=a top=7][lytween id=a param=left to=5 time=9]", {"lyprop id=a left=5 top=7"}},
      {"[lytween id=a param=left to=5 time=9 repeat=-1]",
       {"lytween id=a param=left repeat=-1 time=9 to=5"}},
      {"[lytween id=a param=left to=5 time=9 yoyo=-1]",
       {"lytween id=a param=left time=9 to=5 yoyo=-1"}},
      {"[lytween id=a param=left to=5 time=9 delete=1][lytween id=a param=top to=6 time=9]",
       {"lytween delete=1 id=a param=left time=9 to=5", "lyprop id=a top=6"}},
  };
  for (const SCase& item : cases) {
    SCOPED_TRACE(item.tags);
    start(std::string(kBox) + item.tags + "\n[stop]\n");
    frame();
    std::vector<std::string> expected = {"lyc color=ff0000 height=10 id=a width=10"};
    expected.insert(expected.end(), item.expected.begin(), item.expected.end());
    EXPECT_EQ(expected, records("a"));
    display.reset();
    engine.reset();
  }
}

TEST_F(TweenTagTest, ReplayedTagsMoveButLeaveTheRecordAlone) {
  // A loaded game re-runs its records: an endless tween starts again without being recorded
  // twice, and a replayed lytweendel keeps the records it would otherwise erase.
  start(std::string(kBox) + "[lytween id=a param=left from=0 to=100 time=100 loop=-1]\n[stop]\n");
  frame();
  const std::vector<std::string> recorded = records("a");
  ASSERT_EQ(2u, recorded.size());
  engine->executeBlock(
      CScriptBlock("lytween", {{"id", "a"}, {"param", "top"}, {"to", "9"}, {"time", "0"}}, 1),
      true);
  engine->executeBlock(CScriptBlock("lytweendel", {{"id", "a"}}, 1), true);
  EXPECT_EQ(9, back("a").getTop());
  EXPECT_EQ(100, left("a"));
  EXPECT_EQ(recorded, records("a"));
}

TEST_F(TweenTagTest, DeleteRemovesTheNodeAndItsRecordsWhenTheTweenEnds) {
  start(
      "[lyc id=g.a width=4 height=4 color=00ff00][lyc id=g.b width=4 height=4 color=0000ff]\n"
      "[lytween id=g param=alpha from=255 to=0 time=100 delete=1]\n[stop]\n");
  frame();
  EXPECT_NE(nullptr, node("g.b"));
  EXPECT_FALSE(records("g.a").empty());
  frames(8);
  EXPECT_EQ(nullptr, node("g"));
  EXPECT_TRUE(records("g").empty());
  EXPECT_TRUE(records("g.a").empty());
  EXPECT_TRUE(records("g.b").empty());
}

TEST_F(TweenTagTest, HandlerCompletionsRunTheTagAsAnEventHandler) {
  start(std::string(kBox) +
        "[lytween id=a param=left to=5 time=50 label=done]\n[var name=f.waiting data=1]\n"
        "[stop]\n*done\n[var name=f.done data=1]\n"
        "[lytween id=a param=top to=5 time=50 handler=var name=f.handled data=2]\n[stop]\n");
  frames(2);
  EXPECT_EQ("1", var("f.waiting"));
  EXPECT_EQ("", var("f.done"));
  frames(4);
  EXPECT_EQ("1", var("f.done"));
  frames(5);
  EXPECT_EQ("2", var("f.handled"));
}

TEST_F(TweenTagTest, TweensetRunsItsTweensInSequenceAsOneTweenOfEveryTarget) {
  start(std::string(kBox) +
        "[lyc id=b width=10 height=10 color=00ff00]\n"
        "[lyprop id=a left=7][lyprop id=b top=8]\n"
        "[tweenset][tweenset]\n"
        "[lytween id=a param=left from=0 to=100 time=100]\n"
        "[lytween id=b param=top from=0 to=50 time=100]\n"
        "[lytween id=a param=alpha from=0 to=10 time=100]\n"
        "[/tweenset]\n[/tweenset]\n[stop]\n");
  frame();
  // Inside a sequence nothing is written until the sequence runs.
  EXPECT_EQ(7, left("a"));
  EXPECT_EQ(8, back("b").getTop());
  frame();  // 1033: the first member starts
  EXPECT_EQ(0, left("a"));
  EXPECT_EQ(8, back("b").getTop());
  while (frameTimeOf(frameNumber + 1) <= 1133) frame();
  EXPECT_EQ(100, left("a"));
  EXPECT_EQ(0, back("b").getTop());  // the second member starts in the frame the first ends
  EXPECT_TRUE(node("a")->isBusy());
  EXPECT_TRUE(node("b")->isBusy());
  // The sequence is one tween of both targets: ending it through b finishes a's last member too.
  run("lytweendel", {{"id", "b"}});
  EXPECT_EQ(50, back("b").getTop());
  EXPECT_EQ(10, back("a").getAlpha());
  frame();
  EXPECT_FALSE(node("a")->isBusy());
}

TEST_F(TweenTagTest, RootTweensWithTheBangId) {
  start("[lytween id=! param=alpha from=0 to=128 time=100]\n[stop]\n");
  frames(10);
  EXPECT_EQ(128, display->root().getAlpha());
  EXPECT_EQ(std::vector<std::string>{"lyprop alpha=128 id=!"}, records("!"));
}

}  // namespace
}  // namespace velmora
