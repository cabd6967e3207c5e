// Flow control: loading with the ".iet" fallback, jumps and calls with their failures, return,
// exit, conditions and loops (including blocks left without their end), stop, debugreload and
// runaway scripts.
#include <gtest/gtest.h>

#include "engine/velmora.h"
#include "engine_fixture.h"

namespace velmora {
namespace {

using FlowTest = EngineTest;

// ini.Boot names "first" without an extension. The engine falls back to "first.iet", which is the
// name it then reports and logs with.
TEST_F(FlowTest, BootResolvesTheScriptNameWithoutExtension) {
  settings().setString("ini.Boot", "first");
  write("first.iet", "[debugprint data=hello]\n");
  engine = std::make_unique<CVelmora>(input, &host);
  ASSERT_FALSE(engine->boot());
  EXPECT_EQ(engine->scriptFileName(), "first.iet");
  frame();
  EXPECT_EQ(takeConsole(), "first.iet(1): debugprint hello\n");
}

// boot() returns true on failure, the opposite of what the fixture's boot() asserts.
TEST_F(FlowTest, BootFailsOnlyWithoutTheBootScript) {
  settings().setString("ini.Boot", "missing.iet");
  engine = std::make_unique<CVelmora>(input, &host);
  EXPECT_TRUE(engine->boot());
}

TEST_F(FlowTest, JumpToLabelAndFileFallback) {
  write("sub.iet", "[debugprint data=sub]\n*there\n[debugprint data=there]\n");
  boot("[jump label=start]\n[debugprint data=skipped]\n*start\n[jump file=sub label=there]\n");
  frame();
  EXPECT_EQ(takeConsole(), "sub.iet(3): debugprint there\n");
  EXPECT_TRUE(engine->finished());
}

// Both failures are logged with the tag's file and label, with file shown as "" when omitted. The
// script goes on with the next line, and the failed call leaves nothing on the call stack.
TEST_F(FlowTest, MissingPlacesAreReportedAndTheScriptGoesOn) {
  boot("[jump label=nowhere]\n[call file=none.iet label=x]\n[debugprint data=next]\n");
  frame();
  EXPECT_EQ(takeConsole(),
            "main.iet(1): [jump file=\"\" label=\"nowhere\"] 指定された場所は見つかりません。\n"
            "main.iet(2): [call file=\"none.iet\" label=\"x\"] 指定された場所は見つかりません。\n"
            "main.iet(3): debugprint next\n");
  EXPECT_TRUE(engine->callStack().empty());
}

TEST_F(FlowTest, AMissingScriptIsLookedForAgainOnlyAfterAFileCommand) {
  // Unknown tags look for a macro in every macro file; a file found missing is remembered, so
  // the disk is not searched for it again at every tag, until a file command may have made it.
  boot("[macroadd file=late.iet]\n[late]\n[stop]\n[late]\n[file command=clear_cache]\n[late]\n");
  frame();
  EXPECT_EQ(takeConsole(), "main.iet(2): [late] 未知のタグ、または未定義のマクロです。\n");
  write("late.iet", "*late\n[debugprint data=found]\n[return]\n");
  engine->setState(kStateRunning);
  frame();
  EXPECT_EQ(takeConsole(),
            "main.iet(4): [late] 未知のタグ、または未定義のマクロです。\n"
            "  late.iet(2): debugprint found\n");
}

// [return] with an empty call stack ends the script, so "never" is not printed. Each call's local
// frame is released by its return, so none remain.
TEST_F(FlowTest, CallReturnsAfterTheCallWithLocalFrames) {
  write("sub.iet", "*go\n[debugprint data=in]\n[return]\n");
  boot("[call file=sub.iet label=go]\n[debugprint data=back]\n[return]\n[debugprint data=never]\n");
  frame();
  // Each level of call nesting prefixes two spaces to a console line, so the line from sub.iet is
  // indented once.
  EXPECT_EQ(takeConsole(), "  sub.iet(2): debugprint in\nmain.iet(2): debugprint back\n");
  EXPECT_TRUE(engine->finished());
  EXPECT_EQ(engine->variables().localFrameCount(), 0u);
}

// Falling off the end of a called file acts as [return] back to main.iet(2). Falling off the end
// of the boot script finishes the engine.
TEST_F(FlowTest, EndOfACalledFileReturnsAndEndOfBootScriptFinishes) {
  write("sub.iet", "[debugprint data=sub]\n");
  boot("[call file=sub.iet]\n[debugprint data=back]\n");
  frame();
  EXPECT_EQ(takeConsole(), "  sub.iet(1): debugprint sub\nmain.iet(2): debugprint back\n");
  EXPECT_TRUE(engine->finished());
}

TEST_F(FlowTest, ConditionsPickOneBranch) {
  const std::string script =
      "[if estimate=$f.x==1]\n[debugprint data=one]\n"
      "[elseif estimate=$f.x==2]\n[debugprint data=two]\n"
      "[else]\n[debugprint data=other]\n[/if]\n[debugprint data=end]\n[stop]\n";
  for (const auto& [value, expected] :
       std::vector<std::pair<int, std::string>>{{1, "one"}, {2, "two"}, {3, "other"}}) {
    boot(script);
    engine->variables().setInt("f.x", value);
    frame();
    EXPECT_EQ(takeConsole(), "main.iet(" +
                                 std::to_string(expected == "one"   ? 2
                                                : expected == "two" ? 4
                                                                    : 6) +
                                 "): debugprint " + expected + "\nmain.iet(8): debugprint end\n");
  }
}

TEST_F(FlowTest, LoopEvaluatesItsConditionAgainEachRound) {
  boot(
      "[var name=f.i data=0]\n[loop estimate=\"$f.i < 3\"]\n[debugprint data=$f.i]\n"
      "[var name=f.i data=$f.i+1]\n[/loop]\n[debugprint data=done]\n");
  frame();
  EXPECT_EQ(takeConsole(),
            "main.iet(3): debugprint 0\nmain.iet(3): debugprint 1\nmain.iet(3): debugprint 2\n"
            "main.iet(6): debugprint done\n");
}

// The false [if] has no [/if], so the search for its end reaches the end of sub.iet. That end then
// returns to the caller, as any called file's end does.
TEST_F(FlowTest, ConditionWithoutItsEndGoesToTheEndOfItsFile) {
  write("sub.iet", "[if estimate=0]\n[debugprint data=body]\n");
  boot("[call file=sub.iet]\n[debugprint data=back]\n");
  frame();
  const std::string console = takeConsole();
  EXPECT_NE(console.find("main.iet(2): debugprint back\n"), std::string::npos) << console;
  EXPECT_EQ(console.find("debugprint body"), std::string::npos) << console;
  EXPECT_TRUE(engine->finished());
}

TEST_F(FlowTest, NegativeIndexCountsAsPastTheEnd) {
  boot("[debugprint data=a]\n[stop]\n");
  frame();
  // The caret is replaced between frames. The next frame treats index -5 as past the end of
  // main.iet and finishes.
  engine->caret() = CVelmora::CCaret("main.iet", -5);
  frame();
  EXPECT_TRUE(engine->finished());
}

// The jump loop never waits, so each frame stops at a per-frame step limit. The second frame hits
// the limit again but adds no line, so the console holds one.
TEST_F(FlowTest, ACircularScriptYieldsEachFrameAndIsReportedOnce) {
  boot("*top\n[jump label=top]\n");
  frame();
  EXPECT_FALSE(engine->finished());
  frame();
  EXPECT_EQ(takeConsole(),
            "main.iet(2): 1フレームの実行数が上限を超えたため、次のフレームで続行します。\n");
}

// full is the limit message at depth kMaxCallDepth, with two spaces per level before
// "macro.iet(2)". In the call case the refused call is also logged as a missing place at that
// depth. Both cases end with f.done set, so the main script goes on after unwinding.
TEST_F(FlowTest, SelfCallsStopAtTheCallDepthLimitAndUnwind) {
  // A macro and a label that call themselves without waiting: the call past the limit is
  // reported once, fails like a missing label, and every level then returns.
  const std::string full = std::string(2 * CVelmora::kMaxCallDepth, ' ') +
                           "macro.iet(2): 呼び出しの入れ子が上限(10000段)を超えたため、"
                           "呼び出しを中止しました。\n";
  struct Case {
    const char* name;
    const char* macros;
    const char* main;
    std::string messages;
  };
  const Case cases[] = {
      {"macro", "*rec\n[rec]\n[return]\n", "[rec]\n[var name=f.done data=1]\n", full},
      {"call", "*rec\n[call file=macro.iet label=rec]\n[return]\n",
       "[call file=macro.iet label=rec]\n[var name=f.done data=1]\n",
       full + std::string(2 * CVelmora::kMaxCallDepth, ' ') +
           "macro.iet(2): [call file=\"macro.iet\" label=\"rec\"] "
           "指定された場所は見つかりません。\n"},
  };
  for (const Case& c : cases) {
    write("macro.iet", c.macros);
    boot(c.main);
    frame();
    EXPECT_EQ(takeConsole(), c.messages) << c.name;
    EXPECT_EQ(engine->variables().getString("f.done"), "1") << c.name;
    EXPECT_TRUE(engine->callStack().empty()) << c.name;
    EXPECT_EQ(engine->variables().localFrameCount(), 0u) << c.name;
  }
}

// [stop] keeps kStateStopped through frames and a click, since no handler is set. [exit] finishes
// at once, so neither script reaches its second line.
TEST_F(FlowTest, ExitFinishesAndStopWaitsForAHandler) {
  boot("[stop]\n[debugprint data=after]\n");
  frames(3);
  EXPECT_EQ(engine->state(), kStateStopped);
  click();
  EXPECT_EQ(engine->state(), kStateStopped);
  EXPECT_EQ(takeConsole(), "");

  boot("[exit]\n[debugprint data=after]\n");
  frame();
  EXPECT_TRUE(engine->finished());
  EXPECT_EQ(takeConsole(), "");
}

TEST_F(FlowTest, DebugReloadRereadsScriptsAndTellsThePlayer) {
  boot("[debugprint data=old]\n[debugreload]\n[debugprint data=old2]\n");
  write("main.iet", "[debugprint data=new]\n[debugreload]\n[debugprint data=new2]\n");
  frame();
  EXPECT_EQ(takeConsole(), "main.iet(1): debugprint old\nmain.iet(3): debugprint new2\n");
  ASSERT_EQ(host.messageBoxes.size(), 1u);
  EXPECT_EQ(host.messageBoxes[0].substr(0, host.messageBoxes[0].find('|')), "デバッグ");
}

TEST_F(FlowTest, ParserWarningsAreLoggedWithTheFileName) {
  boot("[else]\n[debugprint data=x]\n");
  // The parser logs this during boot, before any frame runs.
  EXPECT_EQ(takeConsole(), "main.iet(1): else に対応する if が見つかりません。\n");
}

TEST_F(FlowTest, LuaSectionsAreEmptiedAndTheTagDoesNothing) {
  boot("[lua]\nprint('x')\n[/lua]\n[debugprint data=after]\n");
  const auto* blocks = engine->scriptBlocks("main.iet");
  ASSERT_NE(blocks, nullptr);
  for (const CScriptBlock& block : *blocks) {
    if (block.name == "lua") {
      EXPECT_EQ(block.get("script"), "");
    }
  }
  frame();
  EXPECT_EQ(takeConsole(), "main.iet(4): debugprint after\n");
}

}  // namespace
}  // namespace velmora
