// An engine with the Lua bridge attached before its boot, as the shell builds them, and a way to
// read what Lua code computed.
#pragma once

#include <lua.hpp>

#include <memory>
#include <string>

#include "engine/engine_fixture.h"
#include "lua/lua_bridge.h"

namespace velmora {

class LuaTest : public EngineTest {
 protected:
  void TearDown() override {
    if (engine) engine->attachLuaHost(nullptr);
    lua.reset();
    EngineTest::TearDown();
  }

  void bootWithLua(const std::string& mainScript) {
    write("main.iet", mainScript);
    engine = std::make_unique<CVelmora>(input, &host);
    lua = std::make_unique<CLua>(*engine);
    engine->attachLuaHost(lua.get());
    ASSERT_FALSE(engine->boot());
  }

  // Runs `code`; the chunk must succeed.
  void run(const std::string& code) { ASSERT_FALSE(lua->runChunk(code)) << lua->lastError(); }

  // tostring() of a Lua expression, evaluated with the engine object as `o`.
  std::string eval(const std::string& expression) {
    lua_State* state = lua->state();
    lua->pushObject();
    lua_setglobal(state, "o");
    if (lua->runChunk("__result = tostring((" + expression + "))"))
      return "error: " + lua->lastError();
    lua_getglobal(state, "__result");
    std::string result = lua_tostring(state, -1);
    lua_pop(state, 1);
    return result;
  }

  std::unique_ptr<CLua> lua;
};

}  // namespace velmora
