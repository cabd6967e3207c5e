// The `var` tag: assigns a text to a variable, or runs one of the system functions and writes its
// results into variables.
#pragma once

#include <string>

namespace velmora {

class CTagTable;
class CVelmora;
class CSystemCall;

void registerVarTags(CTagTable& tags);

// A system function that needs the engine itself (the window, message layers, the backlog,
// layers, sounds, fonts). These are looked up before the functions of the variables library.
using EngineSystemFunction = void (*)(CVelmora& engine, CSystemCall& call);

// The engine-level system function of that name, or null.
EngineSystemFunction findEngineSystemFunction(const std::string& name);

}  // namespace velmora
