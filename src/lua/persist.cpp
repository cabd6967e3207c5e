// The writer of the persistence library and the library's registration (the reader is in
// unpersist.cpp).
#include "lua/persist.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <string>

#include "lua/persist_format.h"

namespace velmora {

namespace pf = persist_format;

namespace {

// Pushes the set of bytecode strings this state wrote, making it on first use.
void pushWrittenFunctions(lua_State* state) {
  // The set sits in the registry under pf::kWrittenFunctions and is keyed by the bytecode string.
  // It is shared by every persist call on the state and gains an entry for each distinct function
  // written.
  lua_getfield(state, LUA_REGISTRYINDEX, pf::kWrittenFunctions);
  if (lua_istable(state, -1)) return;
  lua_pop(state, 1);
  lua_newtable(state);
  lua_pushvalue(state, -1);
  lua_setfield(state, LUA_REGISTRYINDEX, pf::kWrittenFunctions);
}

// The writer callback for lua_dump. It appends each piece it is given and returns 0, which tells
// lua_dump to go on.
int appendDump(lua_State* /*state*/, const void* bytes, std::size_t size, void* target) {
  static_cast<std::string*>(target)->append(static_cast<const char*>(bytes), size);
  return 0;
}

// Writes one value. Errors do not raise Lua errors here: a failure is kept in `error` and every
// level returns, so the output buffer is freed before the library raises the error.
class CWriter {
 public:
  // permanents and objects are absolute stack indices (1 and 3 from persistFunction). Everything
  // pushed while writing stays above them, so they stay valid.
  CWriter(lua_State* state, int permanents, int objects)
      : m_state(state), m_permanents(permanents), m_objects(objects) {}

  bool write(int index, int depth) {
    // Every level can push a key, a value, a metatable or an upvalue, so stack room is checked at
    // each level rather than once.
    if (!lua_checkstack(m_state, 8)) return fail("persist: out of stack");
    switch (lua_type(m_state, index)) {
      case LUA_TNIL:
        m_out.push_back(static_cast<char>(pf::kNil));
        return true;
      case LUA_TBOOLEAN:
        m_out.push_back(static_cast<char>(lua_toboolean(m_state, index) ? pf::kTrue : pf::kFalse));
        return true;
      case LUA_TNUMBER:
        writeNumber(lua_tonumber(m_state, index));
        return true;
      case LUA_TSTRING: {
        std::size_t size = 0;
        const char* bytes = lua_tolstring(m_state, index, &size);
        return writeString(pf::kString, bytes, size);
      }
      default:
        return writeObject(index, depth);
    }
  }

  std::string& out() { return m_out; }
  const char* error() const { return m_error; }

 private:
  bool fail(const char* text) {
    std::snprintf(m_error, sizeof m_error, "%s", text);
    return false;
  }

  // Writes the low byte first. Example: 0x01020304 is written as 04 03 02 01.
  void writeU32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) m_out.push_back(static_cast<char>(value >> shift));
  }

  void writeNumber(lua_Number number) {
    static_assert(sizeof(lua_Number) == 8, "numbers are written as doubles");
    std::uint64_t bits = 0;
    // The bit pattern of the double is copied, not its text, so every number, including NaN and
    // the infinities, comes back exactly.
    std::memcpy(&bits, &number, sizeof bits);
    m_out.push_back(static_cast<char>(pf::kNumber));
    for (int shift = 0; shift < 64; shift += 8) m_out.push_back(static_cast<char>(bits >> shift));
  }

  bool writeString(std::uint8_t tag, const char* bytes, std::size_t size) {
    // The length is stored in 32 bits, so a longer string is refused instead of cut short.
    if (size > UINT32_MAX) return fail("persist: string too long");
    m_out.push_back(static_cast<char>(tag));
    writeU32(static_cast<std::uint32_t>(size));
    m_out.append(bytes, size);
    return true;
  }

  // Tables, functions and the values only permanents can stand for.
  bool writeObject(int index, int depth) {
    // Depth counts nested writes, so a very deep chain of tables fails with a message instead of
    // using up the C stack.
    if (depth >= pf::kMaxDepth) return fail("persist: values nested too deeply");
    if (index < 0) index = lua_gettop(m_state) + index + 1;

    // Written before: a reference.
    lua_pushvalue(m_state, index);
    // m_objects maps each table or function already written to its number. A shared value or a
    // cycle is therefore written as a reference instead of a second copy.
    lua_rawget(m_state, m_objects);
    if (!lua_isnil(m_state, -1)) {
      const auto number = static_cast<std::uint32_t>(lua_tonumber(m_state, -1));
      lua_pop(m_state, 1);
      m_out.push_back(static_cast<char>(pf::kReference));
      writeU32(number);
      return true;
    }
    lua_pop(m_state, 1);

    // Named in the permanents table: its key.
    lua_pushvalue(m_state, index);
    // The permanents table is keyed by the value itself. The key found there is what gets written,
    // and the reader maps that key back to a value.
    lua_rawget(m_state, m_permanents);
    if (!lua_isnil(m_state, -1)) {
      const int type = lua_type(m_state, -1);
      if (type != LUA_TBOOLEAN && type != LUA_TNUMBER && type != LUA_TSTRING) {
        lua_pop(m_state, 1);
        return fail("persist: a permanent's key must be a boolean, number or string");
      }
      m_out.push_back(static_cast<char>(pf::kPermanent));
      const bool written = write(-1, depth + 1);
      lua_pop(m_state, 1);
      return written;
    }
    lua_pop(m_state, 1);

    switch (lua_type(m_state, index)) {
      case LUA_TTABLE:
        return writeTable(index, depth);
      case LUA_TFUNCTION:
        if (lua_iscfunction(m_state, index))
          return fail("persist: attempt to persist a C function");
        return writeFunction(index, depth);
      case LUA_TUSERDATA:
      case LUA_TLIGHTUSERDATA:
        return fail("persist: attempt to persist a userdata not in the permanents table");
      default:
        return fail("persist: attempt to persist a thread not in the permanents table");
    }
  }

  // Numbers start at 1 and follow writing order. An object is numbered before its contents are
  // written, so a table that contains itself already finds its own number. Example: for t = {};
  // t.self = t, the table is number 1 and t.self is written as reference 1.
  void number(int index) {
    lua_pushvalue(m_state, index);
    lua_pushnumber(m_state, ++m_count);
    lua_rawset(m_state, m_objects);
  }

  bool writeTable(int index, int depth) {
    number(index);
    m_out.push_back(static_cast<char>(pf::kTable));
    lua_pushnil(m_state);
    while (lua_next(m_state, index) != 0) {
      // Each pair is written key first, then value. lua_next needs the key left on the stack, so
      // only the value is popped.
      if (!write(-2, depth + 1) || !write(-1, depth + 1)) {
        lua_pop(m_state, 2);
        return false;
      }
      lua_pop(m_state, 1);
    }
    // A nil in key position ends the pairs, which works because a table key is never nil. A
    // metatable or a second nil follows.
    m_out.push_back(static_cast<char>(pf::kNil));
    if (!lua_getmetatable(m_state, index)) {
      m_out.push_back(static_cast<char>(pf::kNil));
      return true;
    }
    const bool written = write(-1, depth + 1);
    lua_pop(m_state, 1);
    return written;
  }

  bool writeFunction(int index, int depth) {
    number(index);
    std::string bytecode;
    lua_pushvalue(m_state, index);
    const int dumped = lua_dump(m_state, appendDump, &bytecode);
    lua_pop(m_state, 1);
    if (dumped != 0) return fail("persist: unable to dump the function");
    if (bytecode.size() > UINT32_MAX) return fail("persist: function too large");
    // Only bytecode this state wrote can be loaded again (persist.h).
    pushWrittenFunctions(m_state);
    // The exact bytecode is recorded, so the reader can accept only function bytes that this state
    // produced.
    lua_pushlstring(m_state, bytecode.data(), bytecode.size());
    lua_pushboolean(m_state, 1);
    lua_rawset(m_state, -3);
    lua_pop(m_state, 1);

    lua_Debug info;
    lua_pushvalue(m_state, index);
    // The ">" option takes the function from the top and pops it, and "u" fills in nups.
    lua_getinfo(m_state, ">u", &info);
    m_out.push_back(static_cast<char>(pf::kFunction));
    writeU32(static_cast<std::uint32_t>(bytecode.size()));
    m_out.append(bytecode);
    // The upvalue count is written as a single byte, and then each upvalue is written like any
    // other value, sharing the same reference numbering.
    m_out.push_back(static_cast<char>(info.nups));
    for (int upvalue = 1; upvalue <= info.nups; ++upvalue) {
      lua_getupvalue(m_state, index, upvalue);
      const bool written = write(-1, depth + 1);
      lua_pop(m_state, 1);
      if (!written) return false;
    }
    return true;
  }

  lua_State* m_state;
  int m_permanents;
  int m_objects;
  std::uint32_t m_count = 0;
  std::string m_out;
  char m_error[128] = {};
};

}  // namespace

int persistFunction(lua_State* state) {
  luaL_checktype(state, 1, LUA_TTABLE);
  // Pads the arguments to exactly two, so the objects table pushed next always sits at index 3,
  // which is what the writer is given.
  lua_settop(state, 2);
  // Object -> number of the tables and functions written so far.
  lua_newtable(state);
  bool written = false;
  char error[128] = {};
  {
    // The error text is copied into a local array because the writer, and its own buffer, are
    // destroyed at the end of this block.
    CWriter writer(state, 1, 3);
    // The output starts with the format's magic bytes, and the value follows them.
    writer.out().append(pf::kMagic, sizeof pf::kMagic);
    written = writer.write(2, 0);
    if (written)
      lua_pushlstring(state, writer.out().data(), writer.out().size());
    else
      std::snprintf(error, sizeof error, "%s", writer.error());
  }
  if (!written) return luaL_error(state, "%s", error);
  return 1;
}

void openPersistLibrary(lua_State* state) {
  static constexpr luaL_Reg kFunctions[] = {
      {"persist", persistFunction}, {"unpersist", unpersistFunction}, {nullptr, nullptr}};
  // luaL_register creates or reuses the global table pluto and leaves it on the stack. The loop
  // reads from that table, and the final pop removes it.
  luaL_register(state, "pluto", kFunctions);
  // The same function objects as globals.
  for (const luaL_Reg* function = kFunctions; function->name != nullptr; ++function) {
    lua_getfield(state, -1, function->name);
    lua_setglobal(state, function->name);
  }
  lua_pop(state, 1);
}

}  // namespace velmora
