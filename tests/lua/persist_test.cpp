// The persistence library: what comes back from persist/unpersist, and what the reader refuses.
#include <gtest/gtest.h>

#include <string>

#include "lua/lua_fixture.h"

namespace velmora {
namespace {

// Each test starts from an engine booted with the Lua bridge on a script that only stops.
class PersistTest : public LuaTest {
 protected:
  void SetUp() override {
    LuaTest::SetUp();
    bootWithLua("[stop]\n");
  }

  // The persisted form of the global `value`, with the permanents in the global `out`.
  std::string persisted() {
    lua_State* state = lua->state();
    lua_getglobal(state, "out");
    lua_getglobal(state, "value");
    std::string data;
    // persist takes the permanents and the value by stack index and returns true on failure. The
    // two pushed globals are popped afterwards.
    EXPECT_FALSE(lua->persist(-2, -1, data)) << lua->lastError();
    lua_pop(state, 2);
    return data;
  }

  // Unpersists `data` with the permanents in the global `into`; true on failure.
  bool unpersisted(const std::string& data) {
    lua_State* state = lua->state();
    lua_getglobal(state, "into");
    const int top = lua_gettop(state);
    // unpersist reads the permanents at the top. On success it leaves the rebuilt value above
    // them, and lua_setglobal stores it as copy. The check below requires failure to leave the
    // stack unchanged too.
    const bool failed = lua->unpersist(-1, data);
    if (!failed) lua_setglobal(state, "copy");
    EXPECT_EQ(lua_gettop(state), top);
    lua_pop(state, 1);
    return failed;
  }
};

// The copy keeps identity within itself. self points to the copy, and a and b share one new table
// that is distinct from the original. A table key still finds its value, and strings keep embedded
// zeros. Closures get their own upvalues, so the copy's counter goes 11, 12 while the original's
// still gives 11, and the recursive local still works.
TEST_F(PersistTest, RoundTripsValuesWithCyclesSharedTablesMetatablesAndClosures) {
  run(R"(
    out, into = {}, {}
    local shared = {1, 2}
    local counter = 10
    local function count() counter = counter + 1 return counter end
    local function fact(n) if n <= 1 then return 1 end return n * fact(n - 1) end
    value = {a = shared, b = shared, s = 'x\0y', n = -2.5, t = true, f = false,
             [3] = 'three', [shared] = 'key', count = count, fact = fact,
             m = setmetatable({}, {__index = function(t, k) return k .. '!' end})}
    value.self = value
  )");
  ASSERT_FALSE(unpersisted(persisted()));
  const struct {
    const char* expression;
    const char* expected;
  } cases[] = {
      {"copy.self == copy", "true"},
      {"copy.a == copy.b and copy.a ~= value.a", "true"},
      {"copy.a[2]", "2"},
      {"copy[copy.a]", "key"},
      {"#copy.s .. copy.n .. tostring(copy.t) .. tostring(copy.f) .. copy[3]",
       "3-2.5truefalsethree"},
      {"copy.count() .. ' ' .. copy.count() .. ' ' .. value.count()", "11 12 11"},
      {"copy.fact(5)", "120"},
      {"copy.m.hi", "hi!"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
}

// C functions and userdata are not written themselves. out maps each one to a key and into maps
// the key back, so the copy holds the very same objects.
TEST_F(PersistTest, PermanentsCarryCFunctionsAndUserdata) {
  run("out = {[print] = 'print', [io.stdout] = 2}\ninto = {print = print, [2] = io.stdout}\n"
      "value = {print, io.stdout}");
  ASSERT_FALSE(unpersisted(persisted()));
  EXPECT_EQ(eval("copy[1] == print and copy[2] == io.stdout"), "true");
}

// Each chunk must fail, and lastError must contain the fragment shown. 300 nested tables exceed
// the writer's depth limit.
TEST_F(PersistTest, RefusesWhatItCannotWrite) {
  const struct {
    const char* code;
    const char* message;
  } cases[] = {
      {"persist({}, print)", "C function"},
      {"persist({}, io.stdout)", "userdata"},
      {"persist({}, coroutine.create(function() end))", "thread"},
      {"persist({[print] = {}}, print)", "key"},
      {"local t = {} for i = 1, 300 do t = {t} end persist({}, t)", "nested"},
      {"persist(nil, 1)", "table expected"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(lua->runChunk(c.code)) << c.code;
    EXPECT_NE(lua->lastError().find(c.message), std::string::npos) << lua->lastError();
  }
  // The pluto table holds the same functions.
  EXPECT_EQ(eval("pluto.persist == persist and pluto.unpersist == unpersist"), "true");
}

// Every proper prefix of valid data must fail without leaving values on the stack, the empty
// prefix included. The whole data must succeed, and one trailing byte must fail, so both
// truncation and leftovers are refused.
TEST_F(PersistTest, EveryCutOfValidDataFailsCleanly) {
  run("out, into = {}, {}\nlocal up = 3\n"
      "value = {1, 'two', {x = true}, function() return up end, n = 1/0}\nvalue[5] = value");
  const std::string data = persisted();
  for (std::size_t length = 0; length < data.size(); ++length)
    EXPECT_TRUE(unpersisted(data.substr(0, length))) << length;
  EXPECT_FALSE(unpersisted(data));
  EXPECT_TRUE(unpersisted(data + "x"));
}

// Each hand-built record must be refused with the message fragment shown, and, through
// unpersisted, with the stack left as it was.
TEST_F(PersistTest, HostileRecordsRaiseErrors) {
  run("into = {k = 1}");
  const std::string magic("VLP\x01", 4);
  const struct {
    std::string data;
    const char* message;
  } cases[] = {
      {"", "not persisted data"},
      {"VLP\x02", "not persisted data"},
      {magic + "\x09", "unknown value type"},
      {magic + std::string("\x04\xff\xff\xff\x7f", 5) + "ab", "length past the end"},
      {magic + std::string("\x06\x01\x00\x00\x00", 5), "unknown object"},
      {magic + std::string("\x05\x03\x00\x00\x00\x00\x00\x00\xf8\x7f\x02\x00\x00", 13), "NaN"},
      {magic + std::string("\x05\x00\x02", 3), "metatable"},
      {magic + std::string("\x07\x04\x01\x00\x00\x00x", 7), "permanents"},
      {magic + std::string("\x07\x05\x00\x00", 4), "bad permanent key"},
      {magic + std::string("\x08\x04\x00\x00\x00\x1bLua\x00", 10), "not written by this state"},
      {magic + std::string(400, '\x05'), "nested too deeply"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(unpersisted(c.data)) << c.message;
    EXPECT_NE(lua->lastError().find(c.message), std::string::npos) << lua->lastError();
  }
}

// A persisted function is accepted only by the bridge that wrote it. A second engine and bridge
// over the same input and host reject it.
TEST_F(PersistTest, FunctionsFromAnotherStateAreRefused) {
  run("out, into = {}, {}\nvalue = function() return 1 end");
  const std::string data = persisted();
  // A fresh bridge has not written that bytecode.
  CVelmora other(input, &host);
  CLua otherLua(other);
  lua_State* state = otherLua.state();
  lua_newtable(state);
  EXPECT_TRUE(otherLua.unpersist(-1, data));
  EXPECT_NE(otherLua.lastError().find("not written by this state"), std::string::npos);
  lua_pop(state, 1);
}

}  // namespace
}  // namespace velmora
