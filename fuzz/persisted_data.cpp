// Fuzz target: the reader of the Lua persistence library on raw bytes. Each input gets a fresh
// Lua state in which one closure was persisted first, so its bytecode is known to the state and
// function records can be reached; the reader must answer every input with a value or a Lua
// error, never a crash or a read past the input.
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "lua/persist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lua_State* state = luaL_newstate();
  if (state == nullptr) return 0;
  luaL_openlibs(state);
  velmora::openPersistLibrary(state);
  luaL_dostring(state, "local up = {1} persist({}, {function() return up end, up})");
  lua_settop(state, 0);

  // A buffer of exactly the input's size, so a read past it is caught by the address sanitizer.
  std::unique_ptr<char[]> bytes(new char[size ? size : 1]);
  if (size) std::memcpy(bytes.get(), data, size);
  lua_pushcfunction(state, velmora::unpersistFunction);
  lua_newtable(state);
  lua_pushlstring(state, bytes.get(), size);
  lua_pcall(state, 2, 1, 0);
  lua_close(state);
  return 0;
}
