// The bridge as the engine uses it: Lua sections at load, calllua, the hooks and the tag filter.
#include <gtest/gtest.h>

#include "lua/lua_fixture.h"

namespace velmora {
namespace {

TEST_F(LuaTest, LuaSectionsRunWhenTheirScriptLoadsAndFailuresNameFileAndLine) {
  bootWithLua("[lua]loaded = 1[/lua]\n[lua]error('bad')[/lua]\n[stop]\n");
  EXPECT_EQ(eval("loaded"), "1");
  EXPECT_NE(takeConsole().find("main.iet(2): [Lua] [string \"error('bad')\"]:1: bad"),
            std::string::npos);
}

TEST_F(LuaTest, CallluaWalksADottedPathAndPassesEveryParameter) {
  bootWithLua(
      "[lua]a = {b = {c = function(obj, p) got = p['function'] .. ' ' .. p.x .. ' ' .. "
      "tostring(obj == o2) end}}[/lua]\n"
      "[calllua function=a.b.c x=5]\n[calllua function=a.b.missing]\n[stop]\n");
  frame();
  EXPECT_EQ(eval("got"), "a.b.c 5 false");  // o2 is not defined: obj is the engine object
  EXPECT_NE(takeConsole().find("main.iet(3): [Lua] 指定されたfunctionが見つかりません"),
            std::string::npos);
}

// callFunction returns true on failure. A found function gets exactly one argument, the engine
// object, which eval binds as o. A path through a function and an empty name both fail, and the
// empty name leaves the not-found message.
TEST_F(LuaTest, CallFunctionPassesOnlyTheObjectWithoutParameters) {
  bootWithLua("[lua]function f(...) n = select('#', ...) self = ... end[/lua]\n[stop]\n");
  ASSERT_FALSE(lua->callFunction("f", {}));
  EXPECT_EQ(eval("n"), "1");
  EXPECT_EQ(eval("self == o"), "true");
  EXPECT_TRUE(lua->callFunction("f.g", {}));
  EXPECT_TRUE(lua->callFunction("", {}));
  EXPECT_EQ(lua->lastError(), "指定されたfunctionが見つかりません");
}

// The filter table is keyed by tag name. Its function sees the parameters after $ expansion, and
// returning true skips the script tag, so f.a stays empty while f.b is set. A tag issued through
// o:tag is not filtered.
TEST_F(LuaTest, TagFilterSkipsScriptTagsButNotTagsFromLua) {
  bootWithLua(
      "[lua]seen = ''\n"
      "function install(o) o:setTagFilter{var = function(obj, p) seen = seen .. p.data .. ';' "
      "return p.name == 'f.a' end} end[/lua]\n"
      "[calllua function=install]\n[var name=t.x data=7]\n[var name=f.a data=$t.x]\n"
      "[var name=f.b data=2]\n[stop]\n");
  frames(2);
  EXPECT_EQ(var("f.a"), "");
  EXPECT_EQ(var("f.b"), "2");
  EXPECT_EQ(eval("seen"), "7;7;2;");  // parameters after "$" expansion
  run("o:tag{'var', name = 'f.a', data = 'lua'}");
  EXPECT_EQ(var("f.a"), "lua");
  // Anything but a table turns filtering off.
  run("o:setTagFilter(5)");
  bool skip = true;
  // With filtering off, filterTag returns false and clears skip even though skip was true on
  // entry.
  EXPECT_FALSE(lua->filterTag(CScriptBlock("var", {{"name", "f.a"}}, 3), skip));
  EXPECT_FALSE(skip);
}

// An error in the filter is written to the console with the tag name, and the tag then runs
// unfiltered.
TEST_F(LuaTest, FailingTagFilterIsReportedAndTheTagRuns) {
  bootWithLua(
      "[lua]function install(o) o:setTagFilter{var = function() error('no') end} end[/lua]\n"
      "[calllua function=install]\n[var name=f.a data=1]\n[stop]\n");
  frames(2);
  EXPECT_EQ(var("f.a"), "1");
  EXPECT_NE(takeConsole().find("[Lua] TagFilter var: "), std::string::npos);
}

// o:tag runs wait at once, setting the caret deadline to the first frame's time plus 500.
// enqueueTag only adds a pending record with line -1.
TEST_F(LuaTest, TagRunsAtOnceAndEnqueueTagBeforeTheNextLine) {
  bootWithLua(
      "[lua]function go(o) o:tag{'wait', time = 500} o:enqueueTag('@') end[/lua]\n"
      "[calllua function=go]\n[var name=f.after data=1]\n");
  frame();
  EXPECT_EQ(engine->caret().deadline, frameTimeOf(1) + 500);
  ASSERT_EQ(engine->caret().pendingTags.size(), 1u);
  EXPECT_EQ(engine->caret().pendingTags.front().name, "@");
  EXPECT_EQ(engine->caret().pendingTags.front().line, -1);
}

// The hook raises on its first frame. The error is logged once and the hook name cleared, so over
// four frames calls stays 1.
TEST_F(LuaTest, FailingEnterFrameHookIsReportedOnceAndCleared) {
  bootWithLua(
      "[lua]calls = 0\nfunction bad(o) calls = calls + 1 error('frame') end\n"
      "function install(o) o:setEventHandler{onEnterFrame = 'bad'} end[/lua]\n"
      "[calllua function=install]\n[stop]\n");
  frames(4);
  EXPECT_EQ(eval("calls"), "1");
  EXPECT_EQ(engine->luaHook(kLuaHookEnterFrame), "");
  const std::string console = takeConsole();
  const std::size_t first = console.find("[Lua] onEnterFrame bad: ");
  EXPECT_NE(first, std::string::npos);
  EXPECT_EQ(console.find("[Lua] onEnterFrame", first + 1), std::string::npos);
}

// Reaching [@] calls the onClickWait hook. After a click, the next frame leaves the wait and calls
// onClickWaitOut.
TEST_F(LuaTest, ClickWaitHooksRunOnEnteringAndLeavingTheWait) {
  bootWithLua(
      "[lua]log = ''\nfunction i(o) log = log .. 'in;' end\nfunction x(o) log = log .. 'out;' "
      "end\nfunction install(o) o:setEventHandler{onClickWait = 'i', onClickWaitOut = 'x'} "
      "end[/lua]\n[calllua function=install]\n[@]\n[stop]\n");
  frame();
  EXPECT_EQ(eval("log"), "in;");
  click();
  frame();
  EXPECT_EQ(eval("log"), "in;out;");
}

// Each call re-enters calllua from Lua until the Lua stack overflows. The overflow is reported on
// the console and the script still goes on to the next line.
TEST_F(LuaTest, CallsIntoLuaNestedWithoutEndFailWithALuaError) {
  bootWithLua(
      "[lua]function again(o) o:tag{'calllua', ['function'] = 'again'} end[/lua]\n"
      "[calllua function=again]\n[var name=f.after data=1]\n[stop]\n");
  frame();
  EXPECT_EQ(var("f.after"), "1");
  EXPECT_NE(takeConsole().find("stack overflow"), std::string::npos);
}

}  // namespace
}  // namespace velmora
