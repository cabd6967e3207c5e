// The engine-level and shell tags: callnative's module names, openbrowser's addresses, caption,
// mouse, exec's window commands, and the saved form of a script position.
#include <gtest/gtest.h>

#include "engine/velmora.h"
#include "engine_fixture.h"
#include "files/serializer.h"

namespace velmora {
namespace {

using EngineTagsTest = EngineTest;

// Each module value is a path (a parent directory, an absolute path, a backslash-separated path)
// and is reported. The fourth is a plain name that passes the check, so only three lines are
// logged, yet its result is emptied too.
TEST_F(EngineTagsTest, CallNativeRejectsPathsAndLeavesMissingResultsEmpty) {
  boot(
      "[callnative module=../lib method=f param=x result=f.a]\n"
      "[callnative module=/usr/lib/libc.so.6 method=getenv param=HOME result=f.b]\n"
      "[callnative module=sub\\\\lib method=f result=f.c]\n"
      "[callnative module=absent method=f param=x result=f.d]\n");
  // The results are set to "old" after boot and before the first frame, so the empty values show
  // that each failing call clears its result rather than leaving it as it was.
  for (const char* name : {"f.a", "f.b", "f.c", "f.d"}) engine->variables().setString(name, "old");
  frame();
  for (const char* name : {"f.a", "f.b", "f.c", "f.d"}) {
    EXPECT_EQ(var(name), "") << name;
  }
  EXPECT_EQ(takeConsole(),
            "main.iet(1): [callnative] moduleパラメータが不正です。\n"
            "main.iet(2): [callnative] moduleパラメータが不正です。\n"
            "main.iet(3): [callnative] moduleパラメータが不正です。\n");
}

TEST_F(EngineTagsTest, OpenBrowserOpensOnlyWebAndMailAddresses) {
  // A headless host only logs the address (see the next test), so headless mode is turned off to
  // reach host.openAddress.
  host.headlessMode = false;
  boot(
      "[openbrowser url=\"https://example.com/\"]\n[openbrowser url=\"HTTP://example.com/\"]\n"
      "[openbrowser url=mailto:a@example.com]\n[openbrowser url=\"file:///etc/passwd\"]\n"
      "[openbrowser url=\"javascript:alert(1)\"]\n[openbrowser url=\"; rm -rf /\"]\n");
  frame();
  EXPECT_EQ(host.opened, (std::vector<std::string>{"https://example.com/", "HTTP://example.com/",
                                                   "mailto:a@example.com"}));
  const std::string console = takeConsole();
  EXPECT_NE(console.find("main.iet(4): [openbrowser] "), std::string::npos) << console;
  EXPECT_NE(console.find("main.iet(6): [openbrowser] "), std::string::npos) << console;
}

// With the fixture's default headlessMode, the address goes to the console instead of to the host.
TEST_F(EngineTagsTest, OpenBrowserIsOnlyLoggedWhenHeadless) {
  boot("[openbrowser url=\"https://example.com/\"]\n");
  frame();
  EXPECT_TRUE(host.opened.empty());
  EXPECT_EQ(takeConsole(), "main.iet(1): [openbrowser] https://example.com/\n");
}

TEST_F(EngineTagsTest, CaptionMouseAndWindowCommandsGoToTheHost) {
  // Fullscreen is toggled once and minimize twice. f.m1 reads the state between the two minimizes
  // (1) and f.m2 the state after them (0). CTestHost derives both states from the parity of its
  // counters. The second [mouse] lacks top and is reported instead of moving the cursor.
  boot(
      "[caption data=\"\x82\xA0 title\"]\n[mouse left=30 top=40]\n[mouse left=1]\n"
      "[exec command=fullscreen]\n[exec command=minimize]\n[var system=minimize name=f.m1]\n"
      "[exec command=minimize]\n[var system=fullscreen name=f.f]\n"
      "[var system=minimize name=f.m2]\n");
  frame();
  EXPECT_EQ(var("f.f"), "1");
  EXPECT_EQ(var("f.m1"), "1");
  EXPECT_EQ(var("f.m2"), "0");
  // The caption bytes are read in the fixture's ini.Charset and reach the host converted, as the
  // expected text shows.
  EXPECT_EQ(host.caption, "あ title");
  // [mouse] moves the cursor through the input source's moveCursor, which the test source records
  // in cursorX and cursorY.
  EXPECT_EQ(source.cursorX, 30);
  EXPECT_EQ(source.cursorY, 40);
  EXPECT_EQ(host.fullScreenToggles, 1);
  EXPECT_EQ(host.minimizeToggles, 2);
  EXPECT_EQ(takeConsole(), "main.iet(3): [mouse] left、topパラメータが必要です。\n");
}

// Each case pairs a caret's live state and previous state with the pair expected after a save/load
// round trip. A timed no-input wait is saved as running, with the wait as its previous state.
// Click waits are kept. Hidden and backlog states are replaced by their previous state. In every
// case the deadline comes back 0.
TEST_F(EngineTagsTest, SavedPositionWritesWaitsAsRunningAndTemporaryStatesAsInterrupted) {
  struct Case {
    std::int32_t state;
    std::int32_t previous;
    bool timed;
    std::int32_t savedState;
    std::int32_t savedPrevious;
  };
  const Case cases[] = {
      {kStateWaitNoInput, kStateRunning, true, kStateRunning, kStateWaitNoInput},
      {kStateClickWait, kStateRunning, false, kStateClickWait, kStateRunning},
      {kStateHidden, kStateClickWait, false, kStateClickWait, kStateClickWait},
      {kStateBacklog, kStateStopped, false, kStateStopped, kStateStopped},
  };
  for (const Case& item : cases) {
    CVelmora::CCaret caret("main.iet", 7);
    caret.state = item.state;
    caret.previousState = item.previous;
    if (item.timed) caret.deadline = 5000;
    caret.inputWait = true;
    caret.pendingTags.emplace_back("wait", CScriptBlock::Parameters{{"time", "1"}}, 3);
    CSerializer writer;
    writer.beginWrite();
    caret.save(writer);
    CMemory block = writer.finish();

    CVelmora::CCaret loaded;
    CSerializer reader;
    ASSERT_TRUE(reader.begin(block));
    loaded.load(reader);
    EXPECT_EQ(loaded.state, item.savedState);
    EXPECT_EQ(loaded.previousState, item.savedPrevious);
    EXPECT_EQ(loaded.deadline, 0);
    EXPECT_EQ(loaded.file, "main.iet");
    EXPECT_EQ(loaded.index, 7);
    EXPECT_TRUE(loaded.inputWait);
    ASSERT_EQ(loaded.pendingTags.size(), 1u);
    EXPECT_EQ(loaded.pendingTags[0], caret.pendingTags[0]);
  }
}

TEST_F(EngineTagsTest, BootSetsTheSystemVariables) {
  boot("[stop]\n");
  // Boot sets these values itself, before any frame runs the [stop].
  EXPECT_EQ(var("s.engineversion"), "1912");
  EXPECT_EQ(var("s.minimumsupportversion"), "1103");
  EXPECT_EQ(var("s.savedataversion"), "1000");
  EXPECT_EQ(var("s.datapath"), directory.path());
  EXPECT_EQ(var("s.savepath"), directory.path() + "/save");
  EXPECT_EQ(var("s.automodewait"), "1000");
  EXPECT_EQ(var("s.bgmvol"), "1000");
  // "Sat Mar  7 13:48:02 2015": weekday, month, day padded to two, time, year.
  const std::string date = var("s.builddate");
  ASSERT_EQ(date.size(), 24u);
  EXPECT_EQ(date[3], ' ');
  EXPECT_EQ(date[7], ' ');
  EXPECT_EQ(date[10], ' ');
  EXPECT_EQ(date[13], ':');
}

// The first engine stores the s. and g. variables when it finishes. The second boot, in the same
// directory, reads them back. So the stored s.automodewait overrides the default of 1000, while
// boot still sets s.engineversion.
TEST_F(EngineTagsTest, StoredSystemVariablesReplaceTheBootDefaults) {
  boot("[var name=s.automodewait data=250]\n[var name=g.seen data=1]\n[exit]\n");
  frame();
  ASSERT_TRUE(engine->finished());
  boot("[stop]\n");
  EXPECT_EQ(var("s.automodewait"), "250");
  EXPECT_EQ(var("g.seen"), "1");
  EXPECT_EQ(var("s.engineversion"), "1912");
}

}  // namespace
}  // namespace velmora
