// The system functions of the `var` tag that need the engine itself; the tag is in var_tags.cpp
// (its family function is declared in engine/tag_families.h).
#pragma once

#include <string>

namespace velmora {

class CVelmora;
class CSystemCall;

// A system function that needs the engine itself (the window, message layers, the backlog,
// layers, sounds, fonts). These are looked up before the functions of the variables library.
using EngineSystemFunction = void (*)(CVelmora& engine, CSystemCall& call);

// The engine-level system function of that name, or null.
EngineSystemFunction findEngineSystemFunction(const std::string& name);

}  // namespace velmora
