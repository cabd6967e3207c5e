// The methods of the engine object as Lua code calls them.
#include <gtest/gtest.h>

#include "lua/lua_fixture.h"

namespace velmora {
namespace {

// Each bad call must set lastError to the message shown and answer nil, or an empty table for
// getScriptBlock, whose length is then 0. lastError is cleared first so each message comes from
// its own call. Afterwards the engine must be unchanged: still stopped, with no save hook
// installed.
TEST_F(LuaTest, ArgumentErrorsSetTheMessageAndAnswerNilOrAnEmptyTable) {
  bootWithLua("[stop]\n");
  frame();
  struct Case {
    const char* call;
    const char* result;
    const char* message;
  };
  const Case cases[] = {
      {"o:include(5)", "nil", "includeの引数が不正です"},
      {"o:include('nowhere.lua')", "nil", "includeで対象のファイルが見つかりません"},
      {"o:debug({})", "nil", "debugの引数が不正です"},
      {"o:file(nil)", "nil", "fileの引数が不正です"},
      {"o:file('missing.txt')", "nil", "指定されたファイルが見つかりません"},
      {"o:tag(5)", "nil", "tagの引数が不正です"},
      {"o:enqueueTag(true)", "nil", "tagの引数が不正です"},
      {"o:var(nil)", "nil", "varの引数が不正です"},
      {"o:setScriptStatus('x')", "nil", "setScriptStatusの引数が不正です"},
      {"o:setScriptStatus(42)", "nil", "setScriptStatusの引数が不正です"},
      {"o:setScriptStack(1)", "nil", "setScriptStackの引数が不正です"},
      {"o:setScriptStack{file = 'none.iet', index = 0}", "nil", "setScriptStackの引数が不正です"},
      {"o:setEventHandler('f')", "nil", "setEventHandlerの引数が不正です"},
      {"o:setEventHandler{onSave = 'os.execute(1)'}", "nil", "setEventHandlerの引数が不正です"},
      {"#o:getScriptBlock(1)", "0", "getScriptBlockの引数が不正です"},
      {"#o:getScriptBlock{file = 'main.iet', index = 9}", "0",
       "getScriptBlockの引数が不正です。指定されたブロックは見つかりません"},
      {"#o:getScriptBlock{file = 'other.iet', index = 0}", "0",
       "getScriptBlockの引数が不正です。指定されたブロックは見つかりません"},
      {"o:isPush('a')", "nil", "isPushの引数が不正です"},
      {"o:isDown(256)", "nil", "isDownの引数が不正です"},
      {"o:isDownEdge(-1)", "nil", "isDownEdgeの引数が不正です"},
      {"o:isUpEdge()", "nil", "isUpEdgeの引数が不正です"},
      {"o:isDecide({})", "nil", "isDecideの引数が不正です"},
  };
  for (const Case& c : cases) {
    lua->setLastError("");
    EXPECT_EQ(eval(c.call), c.result) << c.call;
    EXPECT_EQ(lua->lastError(), c.message) << c.call;
  }
  EXPECT_EQ(engine->state(), kStateStopped);
  EXPECT_EQ(engine->luaHook(kLuaHookSave), "");
}

// seedRandom on the engine seeds the same generator that o:random reads, so a fixed seed gives a
// fixed sequence. o:now is the engine's frame time. A time past the signed 32-bit range comes back
// as 2147483647 rather than negative.
TEST_F(LuaTest, RandomSharesTheEnginesGeneratorAndNowIsNeverNegative) {
  bootWithLua("[stop]\n");
  engine->seedRandom(5489);
  EXPECT_EQ(eval("o:random() .. ' ' .. o:random() .. ' ' .. o:random()"), "47964 40694 64238");
  frame();
  EXPECT_EQ(eval("o:now()"), std::to_string(frameTimeOf(1)));
  engine->update(0xFFFFFFFFu);
  EXPECT_EQ(eval("o:now()"), "2147483647");
}

// o:var evaluates an expression over script variables. o:file returns a file's bytes with the
// embedded zero kept, so the length is 3. o:debug writes a line prefixed with Lua: to the console
// and returns nil.
TEST_F(LuaTest, VarFileDebugAndInclude) {
  write("data.bin", std::string("a\0b", 3));
  write("lib.lua", "included = (included or 0) + 1\nerror('late')\n");
  bootWithLua("[var name=f.x data=4]\n[stop]\n");
  frame();
  EXPECT_EQ(eval("o:var('f.x+1')"), "5");
  EXPECT_EQ(eval("#o:file('data.bin')"), "3");
  EXPECT_EQ(eval("o:debug('hello')"), "nil");
  EXPECT_NE(takeConsole().find("Lua: hello"), std::string::npos);
  // A file that loads but fails while running is run once, and its error is kept.
  lua->setLastError("");
  // The included file runs its first line once and then raises. include still answers nil, and the
  // raised error stays in lastError.
  EXPECT_EQ(eval("o:include('lib.lua')"), "nil");
  EXPECT_EQ(eval("included"), "1");
  EXPECT_NE(lua->lastError().find("late"), std::string::npos);
}

// While sub.iet runs after being called from main.iet, the stack table is indexed from 0. Entry 0
// is in main.iet and entry 1 in sub.iet, and there is no entry 2.
TEST_F(LuaTest, ScriptStatusAndStack) {
  write("sub.iet", "*s\n[stop]\n");
  bootWithLua("[var name=f.a data=1]\n[call file=sub.iet label=s]\n");
  frame();
  EXPECT_EQ(eval("o:getScriptStatus()"), "3");
  EXPECT_EQ(eval("o:getScriptStack()[0].file .. ':' .. o:getScriptStack()[0].index"), "main.iet:2");
  EXPECT_EQ(eval("o:getScriptStack()[1].file .. ':' .. o:getScriptStack()[1].index"), "sub.iet:1");
  EXPECT_EQ(eval("o:getScriptStack()[2]"), "nil");

  // setScriptStatus(0) puts the engine in kStateRunning and keeps the old stopped state as the
  // caret's previousState.
  EXPECT_EQ(eval("o:setScriptStatus(0)"), "nil");
  EXPECT_EQ(engine->state(), kStateRunning);
  EXPECT_EQ(engine->caret().previousState, kStateStopped);

  // A script not loaded yet is loaded by setScriptStack.
  write("other.iet", "[var name=f.other data=1]\n[stop]\n");
  // The extra field is ignored. other.iet is loaded on demand, the caret moves to its block 0, and
  // the call stack holds one entry.
  EXPECT_EQ(eval("o:setScriptStack{file = 'other.iet', index = 0, extra = 1}"), "nil");
  EXPECT_EQ(engine->caret().file, "other.iet");
  EXPECT_EQ(engine->caret().index, 0);
  EXPECT_EQ(engine->callStack().size(), 1u);
  frame();
  EXPECT_EQ(var("f.other"), "1");
  // The returned block carries its command, a 1-based line (1 for index 0) and a parameter table.
  EXPECT_EQ(eval("o:getScriptBlock{file = 'other.iet', index = 0}.command"), "var");
  EXPECT_EQ(eval("o:getScriptBlock{file = 'other.iet', index = 0}.line"), "1");
  EXPECT_EQ(eval("o:getScriptBlock{file = 'other.iet', index = 0}.parameter.name"), "f.other");
}

// With no call in progress, entry 0 is the current position itself.
TEST_F(LuaTest, EmptyCallStackPutsTheCurrentPositionAtIndexZero) {
  bootWithLua("[stop]\n");
  frame();
  EXPECT_EQ(eval("o:getScriptStack()[0].file .. ':' .. o:getScriptStack()[0].index"), "main.iet:1");
}

// The first array element becomes the tag name. Other array entries and table values are dropped.
// Numbers are truncated toward zero (12.9 to 12, -3.5 to -3), and 1e300 saturates to the largest
// 64-bit integer. A record without a name element gets an empty name.
TEST_F(LuaTest, TagRecordsFromTables) {
  bootWithLua("[stop]\n");
  EXPECT_EQ(eval("o:enqueueTag{'x', a = 'text', n = 12.9, m = -3.5, big = 1e300, [2] = 'no', "
                 "t = {}}"),
            "nil");
  EXPECT_EQ(eval("o:enqueueTag{a = 1}"), "nil");
  auto& pending = engine->caret().pendingTags;
  ASSERT_EQ(pending.size(), 2u);
  const CScriptBlock expected(
      "x", {{"a", "text"}, {"big", "9223372036854775807"}, {"m", "-3"}, {"n", "12"}}, -1);
  EXPECT_EQ(pending[0], expected);
  EXPECT_EQ(pending[1], CScriptBlock("", {{"a", "1"}}, -1));
}

// frame({0x41}) polls with key 65 down. On that frame the key is push, down, down-edge and decide,
// but not up-edge. The next frame with no keys gives the up edge. getMousePoint returns the
// source's cursor.
TEST_F(LuaTest, KeysAndMouse) {
  bootWithLua("[stop]\n");
  source.cursorX = 30;
  source.cursorY = 40;
  frame({0x41});
  EXPECT_EQ(eval("tostring(o:isPush(65)) .. tostring(o:isDown(65)) .. tostring(o:isDownEdge(65))"
                 " .. tostring(o:isDecide(65)) .. tostring(o:isUpEdge(65))"),
            "truetruetruetruefalse");
  frame();
  EXPECT_EQ(eval("tostring(o:isDown(65)) .. tostring(o:isUpEdge(65))"), "falsetrue");
  EXPECT_EQ(eval("o:getMousePoint().x .. ',' .. o:getMousePoint().y"), "30,40");
}

// Each known name sets its hook, onClickWait setting the click-wait-in hook. The unknown key other
// is ignored, and the non-string onClickWaitIn leaves the value that onClickWait set.
TEST_F(LuaTest, SetEventHandlerNamesTheEnginesHooks) {
  bootWithLua("[stop]\n");
  EXPECT_EQ(eval("o:setEventHandler{onEnterFrame = 'a.f', onClickWait = 'b', onClickWaitOut = 'c', "
                 "onSave = 'd', onLoad = 'e', other = 'x', onClickWaitIn = 5}"),
            "nil");
  EXPECT_EQ(engine->luaHook(kLuaHookEnterFrame), "a.f");
  EXPECT_EQ(engine->luaHook(kLuaHookClickWaitIn), "b");
  EXPECT_EQ(engine->luaHook(kLuaHookClickWaitOut), "c");
  EXPECT_EQ(engine->luaHook(kLuaHookSave), "d");
  EXPECT_EQ(engine->luaHook(kLuaHookLoad), "e");
}

}  // namespace
}  // namespace velmora
