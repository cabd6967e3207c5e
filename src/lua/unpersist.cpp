// The reader of the persistence library. It raises a Lua error for anything it did not expect;
// nothing with a destructor lives in its frames, so the error can unwind them.
#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "lua/persist.h"
#include "lua/persist_format.h"

namespace velmora {

namespace pf = persist_format;

namespace {

// Rebuilds a value from persisted bytes by recursive descent over the format in persist_format.h,
// keeping all its state in one SReader that every reader function advances. unpersistFunction
// fixes the Lua stack as permanents at 1, the data string at 2 and an object table at 3, then
// readValue dispatches on each tag byte. readTable and readFunction number their object before
// reading its contents, so later references, cycles included, resolve. Every read checks the bytes
// left first, and any mismatch leaves through fail, which raises a Lua error and never returns.
struct SReader {
  lua_State* state;
  // Points into the Lua string at stack index 2, which stays on the stack for the whole read, so
  // the pointer stays valid.
  const char* cursor;
  const char* end;
  // Stack indices of the permanents table and of the object table, 1 and 3.
  int permanents;
  int objects;
  // Highest object number handed out so far; a reference must fall in 1..count.
  std::uint32_t count;
};

[[noreturn]] void fail(SReader& reader, const char* text) {
  luaL_error(reader.state, "unpersist: %s", text);
  // luaL_error does not return; this keeps the compiler sure of it.
  __builtin_unreachable();
}

std::size_t remaining(const SReader& reader) {
  return static_cast<std::size_t>(reader.end - reader.cursor);
}

std::uint8_t readByte(SReader& reader) {
  if (remaining(reader) < 1) fail(reader, "data cut short");
  return static_cast<std::uint8_t>(*reader.cursor++);
}

// Assembles the four bytes lowest first, so the value is the same on any host: bytes 01 02 00 00
// give 0x201, which is 513.
std::uint32_t readU32(SReader& reader) {
  if (remaining(reader) < 4) fail(reader, "data cut short");
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i)
    value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(reader.cursor[i])) << (8 * i);
  reader.cursor += 4;
  return value;
}

// A length-prefixed byte run; the length is checked against what is left.
const char* readBytes(SReader& reader, std::size_t& size) {
  size = readU32(reader);
  // Compares the length against what is left instead of adding it to the cursor, so a length near
  // 2^32 cannot move the pointer past end.
  if (size > remaining(reader)) fail(reader, "length past the end of the data");
  const char* bytes = reader.cursor;
  reader.cursor += size;
  return bytes;
}

void readValue(SReader& reader, int depth);

// Gives the value on top the next object number.
void numberObject(SReader& reader) {
  // The copy is what rawseti pops, which leaves the original object on top for the caller.
  lua_pushvalue(reader.state, -1);
  lua_rawseti(reader.state, reader.objects, static_cast<int>(++reader.count));
}

void readTable(SReader& reader, int depth) {
  lua_newtable(reader.state);
  numberObject(reader);
  for (;;) {
    readValue(reader, depth + 1);
    // A nil key ends the pairs, since nil can never be a table key.
    if (lua_isnil(reader.state, -1)) {
      lua_pop(reader.state, 1);
      break;
    }
    // NaN cannot be a table key, so it is refused here with the reader's own message.
    if (lua_type(reader.state, -1) == LUA_TNUMBER && std::isnan(lua_tonumber(reader.state, -1)))
      fail(reader, "table key is NaN");
    readValue(reader, depth + 1);
    // Pops the key and the value, which leaves the table on top again for the next pair.
    lua_rawset(reader.state, -3);
  }
  readValue(reader, depth + 1);
  if (lua_istable(reader.state, -1))
    lua_setmetatable(reader.state, -2);
  else if (lua_isnil(reader.state, -1))
    lua_pop(reader.state, 1);
  else
    fail(reader, "metatable is not a table");
}

void readFunction(SReader& reader, int depth) {
  std::size_t size = 0;
  const char* bytecode = readBytes(reader, size);
  // Only bytecode this state wrote is loaded: Lua 5.1 does not check bytecode (persist.h).
  lua_getfield(reader.state, LUA_REGISTRYINDEX, pf::kWrittenFunctions);
  bool known = false;
  if (lua_istable(reader.state, -1)) {
    lua_pushlstring(reader.state, bytecode, size);
    lua_rawget(reader.state, -2);
    // The set maps bytecode to a true value, so any other result, including a missing registry
    // table, leaves known false.
    known = lua_toboolean(reader.state, -1) != 0;
    lua_pop(reader.state, 1);
  }
  lua_pop(reader.state, 1);
  if (!known) fail(reader, "function not written by this state");
  if (luaL_loadbuffer(reader.state, bytecode, size, "=persisted function") != 0)
    lua_error(reader.state);
  numberObject(reader);

  lua_Debug info;
  lua_pushvalue(reader.state, -1);
  // The '>' option makes lua_getinfo pop the function it inspects, hence the copy pushed just
  // before; nups is the count the record must match.
  lua_getinfo(reader.state, ">u", &info);
  if (readByte(reader) != info.nups) fail(reader, "wrong number of upvalues");
  for (int upvalue = 1; upvalue <= info.nups; ++upvalue) {
    readValue(reader, depth + 1);
    // Pops the value into the upvalue slot, which leaves the function on top again.
    lua_setupvalue(reader.state, -2, upvalue);
  }
}

void readValue(SReader& reader, int depth) {
  // Depth grows by one per nested table, function or permanent key, so at most 200 levels, 0 to
  // 199, are read.
  if (depth >= pf::kMaxDepth) fail(reader, "values nested too deeply");
  // Reserves eight free stack slots before this level pushes anything.
  if (!lua_checkstack(reader.state, 8)) fail(reader, "out of stack");
  switch (readByte(reader)) {
    case pf::kNil:
      lua_pushnil(reader.state);
      return;
    case pf::kFalse:
      lua_pushboolean(reader.state, 0);
      return;
    case pf::kTrue:
      lua_pushboolean(reader.state, 1);
      return;
    case pf::kNumber: {
      if (remaining(reader) < 8) fail(reader, "data cut short");
      std::uint64_t bits = 0;
      for (int i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(reader.cursor[i])) << (8 * i);
      reader.cursor += 8;
      lua_Number number = 0;
      // Reinterprets the bit pattern instead of converting it, so each double, NaN and infinities
      // included, comes back bit for bit.
      std::memcpy(&number, &bits, sizeof number);
      lua_pushnumber(reader.state, number);
      return;
    }
    case pf::kString: {
      std::size_t size = 0;
      const char* bytes = readBytes(reader, size);
      lua_pushlstring(reader.state, bytes, size);
      return;
    }
    case pf::kTable:
      readTable(reader, depth);
      return;
    case pf::kReference: {
      const std::uint32_t number = readU32(reader);
      if (number == 0 || number > reader.count) fail(reader, "reference to an unknown object");
      // Pushes the very object read earlier, so a shared table comes back as one table; in a table
      // holding itself, the inner reference 06 01 00 00 00 resolves to the outer table, numbered 1
      // before its contents were read.
      lua_rawgeti(reader.state, reader.objects, static_cast<int>(number));
      return;
    }
    case pf::kPermanent: {
      readValue(reader, depth + 1);
      const int type = lua_type(reader.state, -1);
      if (type != LUA_TBOOLEAN && type != LUA_TSTRING &&
          (type != LUA_TNUMBER || std::isnan(lua_tonumber(reader.state, -1))))
        fail(reader, "bad permanent key");
      // Replaces the key on top with its entry in the permanents table.
      lua_rawget(reader.state, reader.permanents);
      if (lua_isnil(reader.state, -1)) fail(reader, "permanent not in the permanents table");
      return;
    }
    case pf::kFunction:
      readFunction(reader, depth);
      return;
    default:
      fail(reader, "unknown value type");
  }
}

}  // namespace

int unpersistFunction(lua_State* state) {
  luaL_checktype(state, 1, LUA_TTABLE);
  luaL_checktype(state, 2, LUA_TSTRING);
  // Drops extra arguments so the object table pushed next always lands at index 3, where the
  // reader expects it.
  lua_settop(state, 2);
  std::size_t size = 0;
  const char* data = lua_tolstring(state, 2, &size);
  // Object number -> the tables and functions read so far.
  lua_newtable(state);
  SReader reader{state, data, data + size, 1, 3, 0};
  if (size < sizeof pf::kMagic || std::memcmp(data, pf::kMagic, sizeof pf::kMagic) != 0)
    fail(reader, "not persisted data");
  reader.cursor += sizeof pf::kMagic;
  readValue(reader, 0);
  // A valid value followed by extra bytes is refused, so the whole string must be exactly one
  // value.
  if (reader.cursor != reader.end) fail(reader, "data after the value");
  // Returns the rebuilt value, which sits on top above the object table.
  return 1;
}

}  // namespace velmora
