// Tag records that Lua code builds for the `tag` and `enqueueTag` methods.
#pragma once

#include "script/script_block.h"

struct lua_State;

namespace velmora {

// Builds the record from the value at `index`, with line -1 (a tag from Lua, which the tag
// filter never sees). A string is a tag name without parameters. From a table: the string at
// number key 1 is the name; every string key with a string value is a parameter with that text,
// and every string key with a number value one with the number as a decimal integer (cut toward
// zero, clamped to 64 bits, NaN as 0); all other fields are ignored. True when the value is
// neither a string nor a table.
bool tagRecordFromLua(lua_State* state, int index, CScriptBlock& record);

}  // namespace velmora
