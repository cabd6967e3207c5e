// The class "CLua" as Lua sees it: the global table CLua holds the methods, and the engine object
// is a userdata whose metatable indexes that table, so Lua code calls obj:var("f.x"). Each method
// carries the bridge as an upvalue, so a method called without its object still reaches it.
// Argument errors never raise Lua errors: they set the bridge's lastError and return nil (or an
// empty table where the method answers with tables).
#pragma once

struct lua_State;

namespace velmora {

class CLua;

// Registers the class (once per state) and pushes the engine object.
void pushLuaObject(lua_State* state, CLua& bridge);

}  // namespace velmora
