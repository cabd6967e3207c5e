#include "lua/lua_methods.h"

#include <lua.hpp>

#include <cmath>
#include <string>

#include "engine/velmora.h"
#include "files/memory.h"
#include "files/pack_file.h"
#include "input/input.h"
#include "lua/lua_bridge.h"
#include "lua/lua_tag_record.h"

namespace velmora {

namespace {

constexpr const char* kClassName = "CLua";
// The registry key of the object's metatable.
constexpr const char* kObjectMetatable = "velmora.CLua.object";

CLua& bridgeOf(lua_State* state) {
  return *static_cast<CLua*>(lua_touserdata(state, lua_upvalueindex(1)));
}

// Sets lastError and answers nil, or an empty table for the methods that answer with tables.
int argumentError(lua_State* state, const char* message, bool emptyTable = false) {
  bridgeOf(state).setLastError(message);
  if (emptyTable)
    lua_newtable(state);
  else
    lua_pushnil(state);
  return 1;
}

std::string stringAt(lua_State* state, int index) {
  std::size_t size = 0;
  const char* text = lua_tolstring(state, index, &size);
  return std::string(text, size);
}

bool isString(lua_State* state, int index) {
  return lua_type(state, index) == LUA_TSTRING;
}

// A number argument as a 32-bit integer (cut toward zero); false when it is no number or out of
// that range.
bool integerAt(lua_State* state, int index, std::int32_t& value) {
  if (lua_type(state, index) != LUA_TNUMBER) return false;
  const lua_Number number = lua_tonumber(state, index);
  if (!(number > -2147483649.0 && number < 2147483648.0)) return false;
  value = static_cast<std::int32_t>(number);
  return true;
}

// Reads a raw field of the table at `index` (no metamethod runs) onto the stack top.
void rawField(lua_State* state, int index, const char* name) {
  lua_pushstring(state, name);
  lua_rawget(state, index);
}

// Runs the chunk below the top; true on failure with lastError set.
bool runLoaded(lua_State* state) {
  if (lua_pcall(state, 0, 0, 0) == 0) return false;
  const char* text = lua_tostring(state, -1);
  bridgeOf(state).setLastError(text != nullptr ? text : "(error object is not a string)");
  lua_pop(state, 1);
  return true;
}

int include(lua_State* state) {
  if (!isString(state, 2)) return argumentError(state, "includeの引数が不正です");
  const std::string name = stringAt(state, 2);
  // The operating system's file system first. A file there that loads is run once: a run-time
  // error is the script's error, and running it again from the game files would repeat what
  // it did before failing.
  if (luaL_loadfile(state, name.c_str()) == 0) {
    runLoaded(state);
    return 0;
  }
  lua_pop(state, 1);
  CMemory contents;
  if (readGameFile(name, contents)) {
    bridgeOf(state).setLastError("includeで対象のファイルが見つかりません");
    return 0;
  }
  const char* bytes = reinterpret_cast<const char*>(contents.data());
  if (luaL_loadbuffer(state, bytes != nullptr ? bytes : "", contents.size(), name.c_str()) != 0) {
    bridgeOf(state).setLastError(stringAt(state, -1));
    lua_pop(state, 1);
    return 0;
  }
  contents = CMemory();
  runLoaded(state);
  return 0;
}

int debug(lua_State* state) {
  if (!isString(state, 2)) return argumentError(state, "debugの引数が不正です");
  bridgeOf(state).engine().logMessage(0, "Lua: %s", lua_tostring(state, 2));
  return 0;
}

// The engine's millisecond time, which the shell takes from its clock (virtual in a headless
// run), so that Lua sees the same time as the rest of the frame.
int now(lua_State* state) {
  lua_pushnumber(state, static_cast<lua_Number>(bridgeOf(state).engine().frameTime() & 0x7FFFFFFF));
  return 1;
}

int random(lua_State* state) {
  lua_pushnumber(state, bridgeOf(state).engine().drawRandom());
  return 1;
}

int file(lua_State* state) {
  if (!isString(state, 2)) return argumentError(state, "fileの引数が不正です");
  CMemory contents;
  if (readGameFile(stringAt(state, 2), contents))
    return argumentError(state, "指定されたファイルが見つかりません");
  lua_pushlstring(state, reinterpret_cast<const char*>(contents.data()), contents.size());
  return 1;
}

int tag(lua_State* state) {
  CScriptBlock record;
  if (tagRecordFromLua(state, 2, record)) return argumentError(state, "tagの引数が不正です");
  bridgeOf(state).engine().executeBlock(record, false);
  return 0;
}

int enqueueTag(lua_State* state) {
  CScriptBlock record;
  if (tagRecordFromLua(state, 2, record)) return argumentError(state, "tagの引数が不正です");
  bridgeOf(state).engine().caret().pendingTags.push_back(std::move(record));
  return 0;
}

int var(lua_State* state) {
  if (!isString(state, 2)) return argumentError(state, "varの引数が不正です");
  const std::string result = bridgeOf(state).engine().variables().compute(stringAt(state, 2));
  lua_pushlstring(state, result.data(), result.size());
  return 1;
}

int setTagFilter(lua_State* state) {
  lua_settop(state, 2);
  bridgeOf(state).setTagFilter(2);
  return 0;
}

int getScriptStatus(lua_State* state) {
  lua_pushnumber(state, bridgeOf(state).engine().state());
  return 1;
}

// Only the engine's own state codes: the frame update has no branch for any other.
bool isStateCode(std::int32_t code) {
  return (code >= kStateRunning && code <= kStateDialog) || code == kStateLoading ||
         code == kStateFinished;
}

int setScriptStatus(lua_State* state) {
  std::int32_t code = 0;
  if (!integerAt(state, 2, code) || !isStateCode(code))
    return argumentError(state, "setScriptStatusの引数が不正です");
  CVelmora::CCaret& caret = bridgeOf(state).engine().caret();
  caret.previousState = caret.state;
  caret.state = code;
  return 0;
}

void pushPosition(lua_State* state, const CVelmora::CCaret& position, int slot) {
  lua_createtable(state, 0, 2);
  lua_pushlstring(state, position.file.data(), position.file.size());
  lua_setfield(state, -2, "file");
  lua_pushnumber(state, position.index);
  lua_setfield(state, -2, "index");
  lua_rawseti(state, -2, slot);
}

int getScriptStack(lua_State* state) {
  CVelmora& engine = bridgeOf(state).engine();
  const auto& stack = engine.callStack();
  lua_createtable(state, static_cast<int>(stack.size()), 1);
  int slot = 0;
  for (const auto& position : stack) pushPosition(state, position, slot++);
  pushPosition(state, engine.caret(), slot);
  return 1;
}

int setScriptStack(lua_State* state) {
  constexpr const char* kMessage = "setScriptStackの引数が不正です";
  if (!lua_istable(state, 2)) return argumentError(state, kMessage);
  rawField(state, 2, "file");
  rawField(state, 2, "index");
  std::int32_t index = 0;
  if (!isString(state, -2) || !integerAt(state, -1, index)) return argumentError(state, kMessage);
  std::string file = stringAt(state, -2);
  CVelmora& engine = bridgeOf(state).engine();
  // The position must name a script the engine holds: one not loaded yet is loaded now (under
  // the name the engine stores it by), and one that cannot be loaded leaves the position as
  // it was. An index out of range is the end of the file, as everywhere.
  if (engine.scriptBlocks(file) == nullptr && engine.loadScript(file))
    return argumentError(state, kMessage);
  engine.caret().file = std::move(file);
  engine.caret().index = index;
  return 0;
}

int getScriptBlock(lua_State* state) {
  if (!lua_istable(state, 2)) return argumentError(state, "getScriptBlockの引数が不正です", true);
  rawField(state, 2, "file");
  rawField(state, 2, "index");
  std::int32_t index = 0;
  if (!isString(state, -2) || !integerAt(state, -1, index))
    return argumentError(state, "getScriptBlockの引数が不正です", true);
  const auto* blocks = bridgeOf(state).engine().scriptBlocks(stringAt(state, -2));
  if (blocks == nullptr || index < 0 || static_cast<std::size_t>(index) >= blocks->size()) {
    return argumentError(
        state, "getScriptBlockの引数が不正です。指定されたブロックは見つかりません", true);
  }
  const CScriptBlock& block = (*blocks)[static_cast<std::size_t>(index)];
  lua_createtable(state, 0, 3);
  lua_pushlstring(state, block.name.data(), block.name.size());
  lua_setfield(state, -2, "command");
  lua_pushnumber(state, block.line);
  lua_setfield(state, -2, "line");
  lua_createtable(state, 0, static_cast<int>(block.parameters.size()));
  for (const auto& [key, value] : block.parameters) {
    lua_pushlstring(state, key.data(), key.size());
    lua_pushlstring(state, value.data(), value.size());
    lua_rawset(state, -3);
  }
  lua_setfield(state, -2, "parameter");
  return 1;
}

int setEventHandler(lua_State* state) {
  constexpr const char* kMessage = "setEventHandlerの引数が不正です";
  if (!lua_istable(state, 2)) return argumentError(state, kMessage);
  static constexpr struct {
    const char* field;
    ELuaHook hook;
  } kFields[] = {{"onEnterFrame", kLuaHookEnterFrame},
                 {"onClickWait", kLuaHookClickWaitIn},
                 {"onClickWaitIn", kLuaHookClickWaitIn},
                 {"onClickWaitOut", kLuaHookClickWaitOut},
                 {"onSave", kLuaHookSave},
                 {"onLoad", kLuaHookLoad}};
  bool refused = false;
  for (const auto& entry : kFields) {
    rawField(state, 2, entry.field);
    // A hook name is saved with the game and comes back from save files, so only names that
    // can name a function are kept; the others leave their hook as it was.
    if (isString(state, -1) && bridgeOf(state).engine().setLuaHook(entry.hook, stringAt(state, -1)))
      refused = true;
    lua_pop(state, 1);
  }
  if (refused) return argumentError(state, kMessage);
  return 0;
}

// The key tests: the argument is a key code from 0 to 255.
template <bool (CInput::*test)(int), const char* message>
int keyTest(lua_State* state) {
  std::int32_t key = 0;
  if (!integerAt(state, 2, key) || key < 0 || key >= CInput::kKeyCount)
    return argumentError(state, message);
  lua_pushboolean(state, (bridgeOf(state).engine().input().*test)(key));
  return 1;
}

constexpr char kIsPush[] = "isPushの引数が不正です";
constexpr char kIsDown[] = "isDownの引数が不正です";
constexpr char kIsDownEdge[] = "isDownEdgeの引数が不正です";
constexpr char kIsUpEdge[] = "isUpEdgeの引数が不正です";
constexpr char kIsDecide[] = "isDecideの引数が不正です";

int getMousePoint(lua_State* state) {
  CInput& input = bridgeOf(state).engine().input();
  lua_createtable(state, 0, 2);
  lua_pushnumber(state, input.gameX());
  lua_setfield(state, -2, "x");
  lua_pushnumber(state, input.gameY());
  lua_setfield(state, -2, "y");
  return 1;
}

constexpr luaL_Reg kMethods[] = {
    {"include", include},
    {"debug", debug},
    {"now", now},
    {"random", random},
    {"file", file},
    {"tag", tag},
    {"enqueueTag", enqueueTag},
    {"var", var},
    {"setTagFilter", setTagFilter},
    {"getScriptStatus", getScriptStatus},
    {"setScriptStatus", setScriptStatus},
    {"getScriptStack", getScriptStack},
    {"setScriptStack", setScriptStack},
    {"getScriptBlock", getScriptBlock},
    {"setEventHandler", setEventHandler},
    {"isPush", keyTest<&CInput::pressedOrRepeated, kIsPush>},
    {"isDown", keyTest<&CInput::down, kIsDown>},
    {"isDownEdge", keyTest<&CInput::pressed, kIsDownEdge>},
    {"isUpEdge", keyTest<&CInput::released, kIsUpEdge>},
    {"isDecide", keyTest<&CInput::pressed, kIsDecide>},
    {"getMousePoint", getMousePoint},
};

}  // namespace

void pushLuaObject(lua_State* state, CLua& bridge) {
  // The method table, global as the class name.
  lua_createtable(state, 0, static_cast<int>(std::size(kMethods)));
  for (const luaL_Reg& method : kMethods) {
    lua_pushlightuserdata(state, &bridge);
    lua_pushcclosure(state, method.func, 1);
    lua_setfield(state, -2, method.name);
  }
  lua_pushvalue(state, -1);
  lua_setglobal(state, kClassName);

  // The object: a userdata whose metatable indexes the methods and cannot be replaced from Lua.
  luaL_newmetatable(state, kObjectMetatable);
  lua_pushvalue(state, -2);
  lua_setfield(state, -2, "__index");
  lua_pushstring(state, kClassName);
  lua_setfield(state, -2, "__metatable");
  lua_remove(state, -2);
  *static_cast<CLua**>(lua_newuserdata(state, sizeof(CLua*))) = &bridge;
  lua_pushvalue(state, -2);
  lua_setmetatable(state, -2);
  lua_remove(state, -2);
}

}  // namespace velmora
