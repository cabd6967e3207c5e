#include "lua/lua_tags.h"

#include "engine/velmora.h"
#include "lua/lua_bridge.h"

namespace velmora {

namespace {

// Calls the function the `function` parameter names, with every parameter of the tag (the name
// included) as a table of texts.
void callLuaTag(CLua& bridge, CVelmora& engine, const CScriptBlock& block) {
  if (bridge.callFunction(block.get("function"), block.parameters)) {
    engine.logMessage(1, "%s(%d): [Lua] %s", engine.scriptFileName().c_str(), block.line,
                      bridge.lastError().c_str());
  }
}

}  // namespace

bool addLuaTags(CTagTable& tags, CLua& bridge) {
  auto onBridge = [&bridge](void (*function)(CLua&, CVelmora&, const CScriptBlock&)) {
    return [&bridge, function](CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
      function(bridge, engine, block);
    };
  };
  return tags.add("lua/lua_tags", {{"calllua", onBridge(callLuaTag)}});
}

}  // namespace velmora
