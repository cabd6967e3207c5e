// Dispatch: unknown tags, "$" expansion, the trace with its indentation and secrets, macros
// through the macro file list, the `tag` tag, debugprint and the message output.
#include <gtest/gtest.h>

#include "engine/velmora.h"
#include "engine_fixture.h"

namespace velmora {
namespace {

using DispatchTest = EngineTest;

// Counts its runs in f.runs, so a test sees whether the dispatcher let a block through.
void countingTag(CVelmora& engine, const CScriptBlock&, bool) {
  engine.variables().setInt("f.runs", engine.variables().getInt("f.runs") + 1);
}

TEST_F(DispatchTest, UnknownTagIsReportedOnlyInDebugModeAndSkipped) {
  std::string script;
  for (int line = 1; line < 12; ++line) script += "\n";
  script += "[foo]\n[debugprint data=after]\n";
  boot(script);
  frame();
  EXPECT_EQ(takeConsole(),
            "main.iet(12): [foo] 未知のタグ、または未定義のマクロです。\n"
            "main.iet(13): debugprint after\n");

  settings().setInt("ini.DebugMode", 0);
  boot(script);
  frame();
  EXPECT_EQ(takeConsole(), "");
  EXPECT_TRUE(engine->finished());
}

TEST_F(DispatchTest, DollarsAreEvaluatedAsOftenAsWritten) {
  boot(
      "[debugprint data=$f.name]\n[debugprint data=$$f.name]\n[debugprint data=$3+4*2]\n"
      "[debugprint data=\"a$b\"]\n");
  engine->variables().setString("f.name", "f.t");
  engine->variables().setInt("f.t", 500);
  frame();
  EXPECT_EQ(takeConsole(),
            "main.iet(1): debugprint f.t\n"
            "main.iet(2): debugprint 500\n"
            "main.iet(3): debugprint 11\n"
            "main.iet(4): debugprint a$b\n");
}

TEST_F(DispatchTest, TraceIsIndentedPerCallAndShowsExpandedValues) {
  write("sub.iet", "[debugprint level=3 data=$f.a]\n[return]\n");
  boot("[call file=sub.iet]\n[exit]\n", 3);
  engine->variables().setInt("f.a", 7);
  frame();
  EXPECT_EQ(takeConsole(),
            "main.iet(1): call file=\"sub.iet\"\n"
            "  sub.iet(1): debugprint data=\"$f.a\"(7) level=\"3\"\n"
            "  sub.iet(1): debugprint 7\n"
            "  sub.iet(2): return\n"
            "main.iet(2): exit\n");
}

TEST_F(DispatchTest, TraceHidesSecrets) {
  boot(
      "[login pass=$f.p user=me]\n"
      "[var name=f.h system=hmac_sha1_base64 key=k1 data=x]\n"
      "[var name=f.k key=visible data=y]\n"
      "[httpget header_value1=token header_name1=Auth]\n",
      3);
  engine->variables().setString("f.p", "hunter2");
  frame();
  const std::string console = takeConsole();
  EXPECT_NE(console.find("login pass=\"***\"(***) user=\"me\""), std::string::npos) << console;
  EXPECT_NE(console.find("key=\"***\" name=\"f.h\" system=\"hmac_sha1_base64\""), std::string::npos)
      << console;
  EXPECT_NE(console.find("key=\"visible\""), std::string::npos) << console;
  EXPECT_NE(console.find("header_name1=\"Auth\" header_value1=\"***\""), std::string::npos)
      << console;
  EXPECT_EQ(console.find("hunter2"), std::string::npos);
  EXPECT_EQ(console.find("token"), std::string::npos);
}

TEST_F(DispatchTest, DebugLevelFiltersAndDebugTagChangesIt) {
  boot(
      "[debugprint level=2 data=hidden]\n[debug level=2]\n[debugprint level=2 data=shown]\n"
      "[debug mode=0]\n[debugprint data=gone]\n");
  frame();
  EXPECT_EQ(takeConsole(), "main.iet(3): debugprint shown\n");
}

TEST_F(DispatchTest, MacroCallsLabelWithParametersAsLocals) {
  write("macro.iet", "*foo\n[debugprint data=$a]\n[return]\n");
  boot("[foo a=1]\n[debugprint data=\"$'<'+a+'>'\"]\n");
  frame();
  EXPECT_EQ(takeConsole(), "  macro.iet(2): debugprint 1\nmain.iet(2): debugprint <0>\n");
}

TEST_F(DispatchTest, MacroFilesAreSearchedInOrderAndKeptOnce) {
  write("macro.iet", "*first\n[debugprint data=macro]\n[return]\n");
  write("mymacro.iet",
        "*first\n[debugprint data=mine]\n[return]\n*second\n[debugprint data=second]\n[return]\n");
  boot(
      "[macroadd file=mymacro.iet]\n[macroadd file=mymacro.iet]\n[first]\n[second]\n"
      "[macrodel file=mymacro.iet]\n[second]\n");
  frame();
  EXPECT_EQ(engine->macroFiles(), (std::vector<std::string>{"macro.iet"}));
  EXPECT_EQ(takeConsole(),
            "  macro.iet(2): debugprint macro\n"
            "  mymacro.iet(5): debugprint second\n"
            "main.iet(6): [second] 未知のタグ、または未定義のマクロです。\n");
}

TEST_F(DispatchTest, TagTagSplitsWithEscapes) {
  boot(
      "[tag data=\"debugprint,data,a\\\\,b\"]\n[tag data=\"wait,time\"]\n"
      "[tag data=\"wait,time,500\"]\n[debugprint data=done]\n");
  frame();
  EXPECT_EQ(takeConsole(),
            "main.iet(0): debugprint a,b\n"
            "main.iet(2): パラメータが不正です。\n");
  EXPECT_EQ(engine->state(), kStateWaitNoInput);
  EXPECT_EQ(engine->caret().deadline, frameTimeOf(1) + 500);
}

TEST_F(DispatchTest, ATagWithoutARequiredParameterIsSkippedWithOneMessage) {
  boot("");
  ASSERT_FALSE(engine->tags().add("tests", {{"probe", countingTag, {"src", "dst"}}}));
  struct SCase {
    CScriptBlock::Parameters parameters;
    bool replay;
    bool runs;
  };
  const SCase cases[] = {
      {{{"src", "a"}, {"dst", "b"}}, false, true},
      {{{"src", ""}, {"dst", ""}}, false, true},
      {{{"src", "a"}}, false, false},
      {{{"dst", "b"}, {"other", "c"}}, false, false},
      {{}, false, false},
      {{{"src", "a"}}, true, false},
  };
  for (const SCase& c : cases) {
    engine->variables().setInt("f.runs", 0);
    engine->executeBlock(CScriptBlock("probe", c.parameters, 4), c.replay);
    EXPECT_EQ(var("f.runs"), c.runs ? "1" : "0");
    EXPECT_EQ(takeConsole(), c.runs ? "" : "main.iet(4): [probe] src、dstパラメータが必要です。\n");
  }
}

TEST_F(DispatchTest, QuotedParametersAreConvertedOneByOne) {
  // In a Shift_JIS game each quoted value is converted on its own: "\x82\xA0" is Shift_JIS,
  // while "\xC3\xA9" is already UTF-8 and stays "é" (read as Shift_JIS it would be two
  // half-width katakana).
  boot("[jump file=\"\x82\xA0.iet\" label=\"\xC3\xA9\"]\n");
  frame();
  EXPECT_EQ(takeConsole(),
            "main.iet(1): [jump file=\"あ.iet\" label=\"é\"] 指定された場所は見つかりません。\n");
}

TEST_F(DispatchTest, ShiftJisTextIsWrittenAsUtf8) {
  // "\x82\xA0" is HIRAGANA LETTER A in Shift_JIS; "\x95\x5C" is a character whose second byte
  // is a backslash, which `tag` must not take for an escape. Forwarded blocks have line 0.
  boot("[debugprint data=\"\x82\xA0\"]\n[tag data=\"debugprint,data,\x95\x5C\"]\n");
  frame();
  EXPECT_EQ(takeConsole(), "main.iet(1): debugprint あ\nmain.iet(0): debugprint 表\n");
}

TEST_F(DispatchTest, MessagesAreCutAtTheBufferSize) {
  boot("[debugprint data=$f.long]\n");
  engine->variables().setString("f.long", std::string(20000, 'x'));
  frame();
  const std::string console = takeConsole();
  EXPECT_EQ(console.size(), 10239u + 1u);
  EXPECT_EQ(console.back(), '\n');
}

TEST_F(DispatchTest, ATextDoubledPastTheLimitIsReportedOnceAndPlayGoesOn) {
  // "ab" doubled 25 times is 64 MiB, the limit; the 26th doubling fails its expression, so
  // the tag gets the empty value, and the loop runs to its end without taking more memory.
  boot(
      "[var name=x data=ab]\n[var name=n data=0]\n*again\n[var name=x data=$x+x]\n"
      "[var name=n data=$n+1]\n[if estimate=$n<40]\n[jump label=again]\n[/if]\n"
      "[var name=f.done data=1]\n");
  frame();
  EXPECT_EQ(takeConsole(),
            "main.iet(4): [var] dataパラメータの式で文字列の長さが上限(64MiB)を超えたため、値は"
            "空になります。\n");
  EXPECT_EQ(engine->variables().getString("f.done"), "1");
  EXPECT_LE(engine->variables().getString("x").size(), 1u);
}

TEST_F(DispatchTest, AcceptedTagsDoNothingQuietly) {
  boot("[trophy id=1]\n[vibrate]\n[statusbar data=x]\n");
  frame();
  EXPECT_EQ(takeConsole(), "");
  EXPECT_TRUE(engine->finished());
}

TEST_F(DispatchTest, RandomDrawsStayBelow65536AndRepeatWithTheSeed) {
  boot("");
  std::vector<std::uint32_t> first;
  for (int i = 0; i < 100; ++i) first.push_back(engine->drawRandom());
  engine->seedRandom(5489);
  for (int i = 0; i < 100; ++i) {
    EXPECT_LT(first[i], 65536u);
    EXPECT_EQ(engine->drawRandom(), first[i]);
  }
  // The first output of MT19937 with the default seed 5489 is 3499211612.
  EXPECT_EQ(first[0], 3499211612u % 65536u);
}

}  // namespace
}  // namespace velmora
