// The persistence library opened in the Lua state: persist(permanents, value) -> string and
// unpersist(permanents, string) -> value, also reachable as pluto.persist and pluto.unpersist.
//
// What it keeps: nil, booleans, numbers, strings, tables (with cycles, shared references and their
// metatables) and Lua functions with their upvalues (through their dumped bytecode). Userdata,
// threads and C functions cross only through the permanents table: for `persist` it maps such an
// object to a key (a string, number or boolean) that is written in its place; for `unpersist` it
// maps the key back to the object. Upvalues shared by two closures come back as separate copies,
// and a function comes back with the global table as its environment.
//
// Why the reader trusts no function it did not write: Lua 5.1 runs bytecode without checking it,
// so loading bytecode from anywhere else could crash the process. Every function `persist`
// writes leaves its exact bytecode in a set kept in this state's registry, and `unpersist` loads
// only bytecode found in that set; any other function record fails with a Lua error. Data
// persisted in an earlier run (or by another program) can therefore hold no functions. The
// engine itself never unpersists anything it read from a file, save files included.
//
// The reader checks every length, count and reference against the data and bounds nesting: a
// damaged or hostile string raises a Lua error and never reads past its end.
#pragma once

struct lua_State;

namespace velmora {

// Registers the global functions persist and unpersist and the table pluto holding both.
void openPersistLibrary(lua_State* state);

// The library's functions, for callers in C++ (run them with lua_pcall).
int persistFunction(lua_State* state);
int unpersistFunction(lua_State* state);

}  // namespace velmora
