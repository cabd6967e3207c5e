/*
 * Implements the ILuaHost calls on a single Lua state. Each entry saves the stack top, pushes a
 * function and its arguments, runs it through protectedCall and then restores the top. A failure
 * comes back as true with lastError set. The one exception is unpersist, which on success leaves
 * its result pushed. The engine object and the tag filter stay in the registry and are pushed by
 * reference on each call. persist and unpersist call the library's C functions directly after
 * turning relative indices into absolute ones.
 */
#include "lua/lua_bridge.h"

#include <lua.hpp>

#include <cassert>

#include "engine/velmora.h"
#include "lua/lua_methods.h"
#include "lua/lua_tags.h"
#include "lua/persist.h"

namespace velmora {

namespace {

// The lastError text set when the dotted name does not lead to a function.
constexpr const char* kFunctionNotFound = "指定されたfunctionが見つかりません";

// The text of an error value: Lua errors are strings, but `error` takes any value.
std::string errorText(lua_State* state) {
  const char* text = lua_tostring(state, -1);
  return text != nullptr ? text : "(error object is not a string)";
}

// Pushes a table holding every parameter as a string field.
void pushParameterTable(lua_State* state, const CScriptParameters& parameters) {
  lua_createtable(state, 0, static_cast<int>(parameters.size()));
  for (const auto& [key, value] : parameters) {
    lua_pushlstring(state, key.data(), key.size());
    lua_pushlstring(state, value.data(), value.size());
    lua_rawset(state, -3);
  }
}

// Walks the global table along a dotted name with raw reads (no metamethod can run or fail
// here) and pushes what is there, or nil when some part is missing or not a table.
void pushDottedName(lua_State* state, const std::string& dottedName) {
  // The loop starts from the globals table, and each round replaces the current table with one of
  // its fields, so the walk adds only one slot to the stack. Example: for "a.b", the loop reads
  // globals["a"] and then that value's "b". If globals["a"] is a number, the next round finds no
  // table and pushes nil.
  lua_pushvalue(state, LUA_GLOBALSINDEX);
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = dottedName.find('.', start);
    const std::size_t end = dot == std::string::npos ? dottedName.size() : dot;
    if (!lua_istable(state, -1)) {
      lua_pop(state, 1);
      lua_pushnil(state);
      return;
    }
    lua_pushlstring(state, dottedName.data() + start, end - start);
    lua_rawget(state, -2);
    lua_remove(state, -2);
    if (dot == std::string::npos) return;
    start = dot + 1;
  }
}

}  // namespace

CLua::CLua(CVelmora& engine) : m_engine(engine) {
  m_state = luaL_newstate();
  assert(m_state != nullptr);
  luaL_openlibs(m_state);
  openPersistLibrary(m_state);
  pushLuaObject(m_state, *this);
  // luaL_ref pops the object and keeps it alive in the registry until the state is closed.
  m_objectReference = luaL_ref(m_state, LUA_REGISTRYINDEX);
  // A name declared twice is a defect of the families, never of a game.
  [[maybe_unused]] const bool duplicate = addLuaTags(engine.tags(), *this);
  assert(!duplicate);
}

CLua::~CLua() {
  lua_close(m_state);
}

void CLua::pushObject() {
  lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_objectReference);
}

void CLua::setTagFilter(int index) {
  lua_pushvalue(m_state, index);
  // The old reference is released before a new one is taken, so repeated calls keep one registry
  // entry. Setting nil makes luaL_ref return LUA_REFNIL (-1), which filterTag treats as no filter.
  if (m_tagFilterReference != -1) luaL_unref(m_state, LUA_REGISTRYINDEX, m_tagFilterReference);
  m_tagFilterReference = luaL_ref(m_state, LUA_REGISTRYINDEX);
}

bool CLua::protectedCall(int arguments, int results) {
  // An error handler index of 0 means the message is the raw error value, with no traceback. That
  // value is popped after it is copied, so a failure leaves no results on the stack.
  if (lua_pcall(m_state, arguments, results, 0) != 0) {
    m_lastError = errorText(m_state);
    lua_pop(m_state, 1);
    return true;
  }
  return false;
}

bool CLua::runChunk(const std::string& code) {
  const int top = lua_gettop(m_state);
  // The code itself serves as the chunk name, which Lua puts in its error messages.
  if (luaL_loadbuffer(m_state, code.data(), code.size(), code.c_str()) != 0) {
    m_lastError = errorText(m_state);
    lua_settop(m_state, top);
    return true;
  }
  const bool failed = protectedCall(0, 0);
  lua_settop(m_state, top);
  return failed;
}

bool CLua::callFunction(const std::string& dottedName, const CScriptParameters& parameters) {
  const int top = lua_gettop(m_state);
  pushDottedName(m_state, dottedName);
  if (!lua_isfunction(m_state, -1)) {
    lua_settop(m_state, top);
    m_lastError = kFunctionNotFound;
    return true;
  }
  pushObject();
  // The parameter table is pushed only when there are parameters. A tag without any therefore
  // reaches the Lua function with nil as its second argument.
  if (!parameters.empty()) pushParameterTable(m_state, parameters);
  const bool failed = protectedCall(parameters.empty() ? 1 : 2, 0);
  lua_settop(m_state, top);
  return failed;
}

// A missing filter, a filter that is not a table, or a table with no function for the block's name
// all mean "do not skip", with no failure. Example: a filter {wait = function(o, p) return true
// end} skips every wait block.
bool CLua::filterTag(const CScriptBlock& block, bool& skip) {
  skip = false;
  if (m_tagFilterReference == -1) return false;
  const int top = lua_gettop(m_state);
  lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_tagFilterReference);
  if (!lua_istable(m_state, -1)) {
    lua_settop(m_state, top);
    return false;
  }
  lua_pushlstring(m_state, block.name.data(), block.name.size());
  lua_rawget(m_state, -2);
  if (!lua_isfunction(m_state, -1)) {
    lua_settop(m_state, top);
    return false;
  }
  pushObject();
  pushParameterTable(m_state, block.parameters);
  const bool failed = protectedCall(2, 1);
  // skip stays false when the call fails, so a failing filter never suppresses a tag.
  if (!failed) skip = lua_toboolean(m_state, -1) != 0;
  lua_settop(m_state, top);
  return failed;
}

bool CLua::persist(int permanentsIndex, int valueIndex, std::string& data) {
  const int top = lua_gettop(m_state);
  // Negative indices are relative to the top at entry, so they are converted before anything is
  // pushed. Example: with five values on the stack, -1 becomes 5.
  permanentsIndex = permanentsIndex < 0 ? top + permanentsIndex + 1 : permanentsIndex;
  valueIndex = valueIndex < 0 ? top + valueIndex + 1 : valueIndex;
  lua_pushcfunction(m_state, persistFunction);
  lua_pushvalue(m_state, permanentsIndex);
  lua_pushvalue(m_state, valueIndex);
  if (protectedCall(2, 1)) {
    lua_settop(m_state, top);
    return true;
  }
  std::size_t size = 0;
  // On success the library's result is a string, copied with its length so that embedded zero
  // bytes survive.
  const char* bytes = lua_tolstring(m_state, -1, &size);
  data.assign(bytes, size);
  lua_settop(m_state, top);
  return false;
}

bool CLua::unpersist(int permanentsIndex, const std::string& data) {
  const int top = lua_gettop(m_state);
  permanentsIndex = permanentsIndex < 0 ? top + permanentsIndex + 1 : permanentsIndex;
  lua_pushcfunction(m_state, unpersistFunction);
  lua_pushvalue(m_state, permanentsIndex);
  lua_pushlstring(m_state, data.data(), data.size());
  // Only the failure path restores the top; on success the value that was read stays pushed, as
  // the header describes.
  if (protectedCall(2, 1)) {
    lua_settop(m_state, top);
    return true;
  }
  return false;
}

}  // namespace velmora
