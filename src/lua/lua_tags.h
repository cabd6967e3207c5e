// The Lua tag family: `calllua`. (The `lua` sections themselves run when their script loads,
// which the engine does through its Lua host.)
#pragma once

#include "tags/tag_table.h"

namespace velmora {

class CLua;

// Adds the family, bound to `bridge`; true when one of its names was already declared.
[[nodiscard]] bool addLuaTags(CTagTable& tags, CLua& bridge);

}  // namespace velmora
