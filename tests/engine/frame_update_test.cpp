// The frame update: timed and click waits to the exact frame, auto mode, command and control
// skip with read tracking, hide, the right-click script, key handlers and exec requests.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/save_data.h"
#include "engine/velmora.h"
#include "engine_fixture.h"

namespace velmora {
namespace {

// These key codes go into CTestInputSource::down, which the fixture's frame() passes through
// CInput to the engine.
constexpr int kShift = 0x10;
constexpr int kCtrl = 0x11;
constexpr int kSpace = 0x20;
constexpr int kKeyA = 0x41;
constexpr int kKeyB = 0x42;

class FrameTest : public EngineTest {
 protected:
  // Runs frames until the console shows `text`; returns the frame number it appeared in, or 0.
  std::uint32_t frameWhen(const std::string& text, int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      frame();
      if (host.console.find(text) != std::string::npos) return frameNumber;
    }
    return 0;
  }
};

// A zero wait still enters kStateWaitNoInput and ends in the next frame, not in the frame that
// started it.
TEST_F(FrameTest, WaitWithTimeZeroContinuesInTheNextFrame) {
  boot("[wait time=0]\n[debugprint data=next]\n");
  frame();
  EXPECT_EQ(engine->state(), kStateWaitNoInput);
  EXPECT_EQ(takeConsole(), "");
  frame();
  EXPECT_EQ(takeConsole(), "main.iet(2): debugprint next\n");
}

TEST_F(FrameTest, TimedWaitEndsInTheFirstFrameLaterThanTheDeadline) {
  // Frame 1 runs at 1016 ms, so the deadline is 1516; frame 31 runs at 1516 and frame 32 at
  // 1533, the first time later than the deadline.
  boot("[wait time=500]\n[debugprint data=next]\n");
  EXPECT_EQ(frameWhen("next"), 32u);
}

TEST_F(FrameTest, WaitTimeComesFromExpandedVariables) {
  // $$f.name expands twice: f.name gives "f.t", and that variable's value, 100, becomes the time.
  // Both are set after boot, before frame 1 runs the tag.
  boot("[wait time=$$f.name]\n[debugprint data=next]\n");
  engine->variables().setString("f.name", "f.t");
  engine->variables().setInt("f.t", 100);
  // Deadline 1116; frame 7 runs at 1116, frame 8 at 1133.
  EXPECT_EQ(frameWhen("next"), 8u);
}

// "@" is a click wait. click() holds the left button for one frame, and the line after "@" runs in
// that same frame.
TEST_F(FrameTest, ClickWaitEndsInTheFrameOfTheClick) {
  boot("[debugprint data=one]\n@\n[debugprint data=two]\n");
  frames(5);
  EXPECT_EQ(takeConsole(), "main.iet(1): debugprint one\n");
  EXPECT_EQ(engine->state(), kStateClickWait);
  click();
  EXPECT_EQ(takeConsole(), "main.iet(3): debugprint two\n");
  EXPECT_TRUE(engine->finished());
}

// An input wait uses kStateClickWait with caret().inputWait set. The first wait ends by its
// deadline: 1016 + 100 = 1116, and frame 8 (1133 ms) is the first later frame. The second wait,
// 100000 ms, is ended by the click.
TEST_F(FrameTest, InputWaitEndsOnClickOrDeadlineAndHasNoGlyph) {
  boot(
      "[wait input=1 time=100]\n[debugprint data=timed]\n[wait input=1 time=100000]\n"
      "[debugprint data=clicked]\n");
  frame();
  EXPECT_EQ(engine->state(), kStateClickWait);
  EXPECT_TRUE(engine->caret().inputWait);
  EXPECT_EQ(frameWhen("timed"), 8u);
  frames(3);
  click();
  EXPECT_EQ(takeConsole(), "main.iet(2): debugprint timed\nmain.iet(4): debugprint clicked\n");
}

TEST_F(FrameTest, WaitWithInputTwoDoesNotWaitWhileSkipping) {
  // Unread text would end the command skip before the wait.
  boot(
      "[skip unread=1]\n[exec command=skip]\n[wait input=2 time=5000]\n"
      "[debugprint data=after]\n");
  // [skip unread=1] lets the skip run over unread text. With input=2 the wait is passed over while
  // skipping, so "after" prints in frame 1 and not 5000 ms later.
  frame();
  EXPECT_EQ(takeConsole(), "main.iet(4): debugprint after\n");
}

TEST_F(FrameTest, AutoModeEndsClickWaitsAfterTheAutoModeWait) {
  // The click wait begins in frame 1; frame 2 (1033 ms) finds the text shown and sets the
  // deadline 1033 + 200 = 1233; frame 14 runs at 1233 and frame 15 at 1250.
  boot("[automode allow=1]\n[exec command=automode]\n@\n[debugprint data=auto]\n");
  engine->variables().setInt("s.automodewait", 200);
  EXPECT_EQ(frameWhen("auto"), 15u);
  // Auto mode is mirrored into s.status.automode.
  EXPECT_EQ(var("s.status.automode"), "1");
}

// The A key turns auto mode on in a click wait. Space ends it and resets the status variable. The
// second boot shows that with allow=0 the key is ignored.
TEST_F(FrameTest, AutoModeKeyAndStopKeys) {
  boot("[automode allow=1]\n@\n@\n");
  frame();
  frame({kKeyA});
  EXPECT_TRUE(engine->autoMode());
  frame({kSpace});
  EXPECT_FALSE(engine->autoMode());
  EXPECT_EQ(var("s.status.automode"), "0");

  // Not allowed: the key does nothing.
  boot("[automode allow=0]\n@\n");
  frame();
  frame({kKeyA});
  EXPECT_FALSE(engine->autoMode());
}

TEST_F(FrameTest, CommandSkipRunsThroughReadTextAndStopsAtUnreadText) {
  boot("@\n[debugprint data=a]\n@\n[debugprint data=b]\n@\n[debugprint data=c]\n@\n");
  // Blocks 0 to 3 were read in an earlier play.
  for (int index = 0; index < 4; ++index) engine->saveData().markRead("main.iet", index);
  // Frame 1 stops at the "@" of block 0, which is marked read, so the status is 1.
  frame();
  EXPECT_EQ(var("s.status.alreadyread"), "1");
  // Shift starts the command skip.
  frame({kShift});
  EXPECT_TRUE(engine->commandSkip());
  EXPECT_EQ(var("s.status.commandskip"), "1");
  // Skipping passes one click wait per frame. Block 4 is unread, which ends the skip; it then
  // waits as usual.
  frames(2);
  EXPECT_EQ(takeConsole(), "main.iet(2): debugprint a\nmain.iet(4): debugprint b\n");
  EXPECT_FALSE(engine->commandSkip());
  // Block 4 is marked read once it is reached, and the status drops to 0 because it was unread
  // before.
  EXPECT_EQ(var("s.status.alreadyread"), "0");
  EXPECT_EQ(engine->state(), kStateClickWait);
  EXPECT_TRUE(engine->saveData().isRead("main.iet", 4));
}

TEST_F(FrameTest, CommandSkipThroughUnreadTextWhenAllowedAndStoppedByAnyKey) {
  boot("[skip unread=1]\n@\n@\n[debugprint data=end]\n@\n");
  frame();
  frame({kShift});
  frames(2);
  EXPECT_EQ(takeConsole(), "main.iet(4): debugprint end\n");

  boot("[skip unread=1]\n@\n@\n@\n@\n");
  frame();
  frame({kShift});
  frame({kSpace});
  EXPECT_FALSE(engine->commandSkip());
}

TEST_F(FrameTest, ControlSkipLastsWhileCtrlIsHeld) {
  boot("@\n[debugprint data=a]\n@\n[debugprint data=b]\n@\n");
  frame();
  // Ctrl starts the skip in frame 2 and keeps it in frame 3, one click wait per frame. Releasing
  // Ctrl in frame 4 ends it and resets the status variable.
  frame({kCtrl});
  EXPECT_TRUE(engine->controlSkip());
  frame({kCtrl});
  EXPECT_EQ(takeConsole(), "main.iet(2): debugprint a\nmain.iet(4): debugprint b\n");
  frame();
  EXPECT_FALSE(engine->controlSkip());
  EXPECT_EQ(var("s.status.controlskip"), "0");
}

TEST_F(FrameTest, SkipNotAllowedKeepsSkipsOff) {
  // With allow=0, neither Ctrl nor Shift starts a skip.
  boot("[skip allow=0]\n@\n@\n");
  frame();
  frame({kCtrl});
  EXPECT_FALSE(engine->controlSkip());
  frame({kShift});
  EXPECT_FALSE(engine->commandSkip());
}

TEST_F(FrameTest, SpaceHidesAndAnyKeyShowsAgainWithHandlers) {
  boot(
      "[setonhidein handler=debugprint data=in]\n[setonhideout handler=debugprint data=out]\n"
      "@\n[debugprint data=next]\n");
  frame();
  // Space in a click wait hides the text. The left button in frame 673 shows it again, the
  // onhideout handler runs the frame after, and the state returns to the original click wait,
  // which still needs its own click.
  frame({kSpace});
  // The handler tags run from a cleared position (no file) in the next frame, then return.
  frame();
  frame();
  EXPECT_EQ(engine->state(), kStateHidden);
  frame({CInput::kLeftButton});
  frame();
  EXPECT_EQ(engine->state(), kStateClickWait);
  EXPECT_EQ(takeConsole(), "  (1): debugprint in\n  (2): debugprint out\n");
  click();
  EXPECT_EQ(takeConsole(), "main.iet(4): debugprint next\n");
}

TEST_F(FrameTest, RightClickCallsTheScriptAndLeavesThroughItsLeaveLabel) {
  write("rclick.iet",
        "[debugprint data=menu]\n[stop]\n*leave\n[debugprint data=leaving]\n"
        "[return]\n");
  boot("@\n[debugprint data=after]\n");
  frame();
  // The right button in a click wait calls rclick.iet, which stops at its [stop]. A second right
  // button goes to its *leave label, whose [return] goes back into main.iet's click wait.
  frame({CInput::kRightButton});
  EXPECT_TRUE(engine->inRclick());
  EXPECT_EQ(engine->state(), kStateStopped);
  frame();
  frame({CInput::kRightButton});
  EXPECT_FALSE(engine->inRclick());
  EXPECT_EQ(engine->state(), kStateClickWait);
  EXPECT_EQ(takeConsole(),
            "  rclick.iet(1): debugprint menu\n  rclick.iet(4): debugprint leaving\n");
  click();
  EXPECT_EQ(takeConsole(), "main.iet(2): debugprint after\n");
}

TEST_F(FrameTest, LeavingTheRightClickScriptStopsWhenTheCallStackIsEmpty) {
  write("rclick.iet", "[call label=inner]\n*inner\n[stop]\n*leave\n[return]\n");
  boot("@\n");
  frame();
  frame({CInput::kRightButton});
  ASSERT_TRUE(engine->inRclick());
  ASSERT_EQ(engine->rclickDepth(), 1);
  // A broken state: the depth says there are calls, the stack says there are none. Leaving
  // must not keep returning for ever.
  engine->callStack().clear();
  // With the stack cleared, leaving stops returning, and the script runs to its end within the
  // next frames.
  frame();
  frame({CInput::kRightButton});
  frames(2);
  EXPECT_TRUE(engine->finished());
}

TEST_F(FrameTest, KeyHandlerCallReturnsIntoTheClickWait) {
  boot(
      "[setonpush key=66 label=handler call=1]\n@\n[debugprint data=after]\n[exit]\n"
      "*handler\n[debugprint data=handled]\n[return]\n");
  frame();
  frame({kKeyB});
  EXPECT_EQ(takeConsole(), "");
  frame();
  EXPECT_EQ(takeConsole(), "  main.iet(6): debugprint handled\n");
  EXPECT_EQ(engine->state(), kStateClickWait);
  click();
  EXPECT_EQ(takeConsole(), "main.iet(3): debugprint after\n");
}

TEST_F(FrameTest, HandlerTagRunsAndReturnsIntoTheWaitKeepingMacroLocals) {
  // The handler tag runs inside the macro call, four spaces deep. On return, the macro's local p
  // still holds "kept".
  write("macro.iet", "*m\n@\n[debugprint data=$p]\n[return]\n");
  boot("[setonpush key=66 handler=debugprint data=pushed]\n[m p=kept]\n");
  frame();
  frame({kKeyB});
  frame();
  EXPECT_EQ(engine->state(), kStateClickWait);
  click();
  EXPECT_EQ(takeConsole(), "    (1): debugprint pushed\n  macro.iet(3): debugprint kept\n");
}

TEST_F(FrameTest, DeleteOnPushRemovesTheHandler) {
  // [delonpush] removes the handler set for key 66, so pressing B prints nothing and the wait
  // stays.
  boot("[setonpush key=66 repeat=1 label=h]\n[delonpush key=66]\n@\n*h\n[debugprint data=h]\n");
  frame();
  frame({kKeyB});
  frame();
  EXPECT_EQ(engine->state(), kStateClickWait);
  EXPECT_EQ(takeConsole(), "");
}

TEST_F(FrameTest, ExecHideIsHonouredByTheNextClickWait) {
  // [exec command=hide] does not hide at once. Frame 1 ends in kStateWaitNoInput, frame 2 reaches
  // the "@", and the click wait hides in frame 3.
  boot("[exec command=hide]\n[debugprint data=continued]\n@\n");
  frame();
  EXPECT_EQ(engine->state(), kStateWaitNoInput);
  frame();
  EXPECT_EQ(takeConsole(), "main.iet(2): debugprint continued\n");
  EXPECT_EQ(engine->state(), kStateClickWait);
  frame();
  EXPECT_EQ(engine->state(), kStateHidden);
}

TEST_F(FrameTest, StateFourIgnoresPlayerKeys) {
  // A no-input wait ignores space, Shift, A and the right button. None of them changes the state,
  // starts a skip or calls the right-click script.
  boot("[wait time=100000]\n");
  frame();
  for (int key : {kSpace, kShift, kKeyA, CInput::kRightButton}) frame({key});
  EXPECT_EQ(engine->state(), kStateWaitNoInput);
  EXPECT_FALSE(engine->commandSkip());
  EXPECT_FALSE(engine->inRclick());
}

TEST_F(FrameTest, EventsPostedWhileHiddenFireWhenHidingEnds) {
  // The event is held while hidden, and nothing runs in the two hidden frames. Space ends the
  // hiding, and the label runs the frame after, printing once despite the second post.
  boot("@\n*h\n[debugprint data=fired]\n[stop]\n");
  frame();
  frame({kSpace});
  CScriptBlock record("lyevent", {{"label", "h"}, {"file", "main.iet"}}, 1);
  engine->postEvent(0, true, record);
  engine->postEvent(0, true, record);  // once per frame: dropped
  frames(2);
  EXPECT_EQ(takeConsole(), "");
  frame({kSpace});
  frame();
  EXPECT_EQ(takeConsole(), "main.iet(3): debugprint fired\n");
}

// Without a setonwindowbutton handler, windowButton returns false. With one, it returns true,
// stores the button number in s.status.windowbutton and runs the label the next frame, which
// prints 2.
TEST_F(FrameTest, WindowButtonGoesToTheHandlerOnlyWhenOneIsSet) {
  boot("@\n*closing\n[debugprint data=$s.status.windowbutton]\n[stop]\n");
  frame();
  EXPECT_FALSE(engine->windowButton(0));
  boot(
      "[setonwindowbutton label=closing]\n@\n*closing\n[debugprint data=$s.status.windowbutton]\n"
      "[stop]\n");
  frame();
  EXPECT_EQ(engine->handlerSlot(kHandlerWindowButton).name, "setonwindowbutton");
  EXPECT_EQ(engine->state(), kStateClickWait) << takeConsole();
  EXPECT_TRUE(engine->windowButton(2));
  frame();
  EXPECT_EQ(takeConsole(), "main.iet(4): debugprint 2\n");
}

TEST_F(FrameTest, KeyConfigReplacesTheKeysOfARole) {
  // The first keyconfig lacks role and is reported. Role 0 is given key 66 alone, so the left
  // click no longer ends the click wait, but B does.
  boot("[keyconfig keys=1]\n[keyconfig role=0 keys=66]\n@\n[debugprint data=next]\n");
  frame();
  EXPECT_EQ(takeConsole(), "main.iet(1): [keyconfig] roleパラメータが必要です。\n");
  click();
  EXPECT_EQ(takeConsole(), "");
  frame({kKeyB});
  EXPECT_EQ(takeConsole(), "main.iet(4): debugprint next\n");
}

TEST_F(FrameTest, FinishingWritesTheSystemData) {
  // Finishing writes system.dat and saveg.dat into SaveDataPath, the fixture's save directory.
  boot("[exit]\n");
  frame();
  EXPECT_TRUE(std::filesystem::exists(directory.path() + "/save/system.dat"));
  EXPECT_TRUE(std::filesystem::exists(directory.path() + "/save/saveg.dat"));
}

}  // namespace
}  // namespace velmora
