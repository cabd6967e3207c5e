/*
 * Converts a Lua string or table into a CScriptBlock. Names and string parameters are copied byte
 * for byte, including zero bytes. Numbers go through integerText, which gives a double's integer
 * part as decimal text.
 */
#include "lua/lua_tag_record.h"

#include <lua.hpp>

#include <cmath>
#include <cstdint>

namespace velmora {

namespace {

std::string integerText(lua_Number number) {
  // Casting NaN or a value outside the int64 range is undefined in C++, so those cases return
  // before the cast. Example: 3.9 gives "3", -3.9 gives "-3", and 1e30 gives INT64_MAX as text.
  if (std::isnan(number)) return "0";
  // 2^63 is exactly representable; anything at or past it, either way, is clamped.
  constexpr lua_Number kLimit = 9223372036854775808.0;
  if (number >= kLimit) return std::to_string(INT64_MAX);
  if (number <= -kLimit) return std::to_string(INT64_MIN);
  return std::to_string(static_cast<std::int64_t>(number));
}

std::string stringAt(lua_State* state, int index) {
  std::size_t size = 0;
  const char* text = lua_tolstring(state, index, &size);
  return std::string(text, size);
}

}  // namespace

bool tagRecordFromLua(lua_State* state, int index, CScriptBlock& record) {
  // The record is reset first, so nothing from an earlier use of it survives, even when the value
  // is rejected.
  record = CScriptBlock();
  record.line = -1;
  if (lua_type(state, index) == LUA_TSTRING) {
    record.name = stringAt(state, index);
    return false;
  }
  if (!lua_istable(state, index)) return true;
  // The index is made absolute because the rawgeti and lua_next calls below push values, which
  // would shift a negative index.
  if (index < 0) index = lua_gettop(state) + index + 1;

  lua_rawgeti(state, index, 1);
  // If key 1 is not a string, the name stays empty and the conversion still succeeds.
  if (lua_type(state, -1) == LUA_TSTRING) record.name = stringAt(state, -1);
  lua_pop(state, 1);

  // Raw traversal: only string keys are read, and never converted, so lua_next stays valid.
  lua_pushnil(state);
  while (lua_next(state, index) != 0) {
    if (lua_type(state, -2) == LUA_TSTRING) {
      const int type = lua_type(state, -1);
      if (type == LUA_TSTRING)
        record.parameters[stringAt(state, -2)] = stringAt(state, -1);
      else if (type == LUA_TNUMBER)
        record.parameters[stringAt(state, -2)] = integerText(lua_tonumber(state, -1));
    }
    lua_pop(state, 1);
  }
  return false;
}

}  // namespace velmora
