// The engine's side of its subsystem hosts where a call needs more than the host: the skip state
// (revealing text), the wait record (the glyph), the drawing side that may be missing (layer
// visibility) and the message output (Lua failures).
#include "engine/velmora.h"

namespace velmora {

void CVelmora::revealNewText(bool evenWhileSkipping) {
  m_textHost->revealNewText(evenWhileSkipping || !isSkipping());
}

void CVelmora::showGlyph() {
  // A click wait made by `wait` with `input` 1 shows no glyph.
  if (m_caret.inputWait) return;
  m_textHost->showGlyph();
}

void CVelmora::hideGlyph() {
  m_caret.inputWait = false;
  m_textHost->hideGlyph();
}

void CVelmora::setLayerVisible(const std::string& layerName, bool visible) {
  if (m_rendererHost != nullptr) m_rendererHost->setLayerVisible(layerName, visible);
}

bool CVelmora::luaTagFilter(const CScriptBlock& block) {
  bool skip = false;
  if (m_luaHost->filterTag(block, skip)) {
    logMessage(1, "[Lua] TagFilter %s: %s", block.name.c_str(), m_luaHost->lastError().c_str());
    return false;
  }
  return skip;
}

void CVelmora::callLuaHook(ELuaHook hook, const CScriptParameters& parameters) {
  std::string& functionName = m_luaHooks[hook];
  if (functionName.empty()) return;
  // The function may name another function for its own hook while it runs: a failure clears
  // the name that was called, not the new one.
  const std::string called = functionName;
  if (m_luaHost->callFunction(called, parameters)) {
    logMessage(0, "[Lua] %s %s: %s", luaHookName(hook), called.c_str(),
               m_luaHost->lastError().c_str());
    if (functionName == called) functionName.clear();
  }
}

bool CVelmora::setLuaHook(ELuaHook hook, const std::string& functionName) {
  if (!functionName.empty() && !isDottedLuaName(functionName)) return true;
  m_luaHooks[hook] = functionName;
  return false;
}

const char* CVelmora::luaHookName(ELuaHook hook) {
  static constexpr const char* kNames[kLuaHookCount] = {"onEnterFrame", "onClickWaitIn",
                                                        "onClickWaitOut", "onSave", "onLoad"};
  return kNames[hook];
}

}  // namespace velmora
