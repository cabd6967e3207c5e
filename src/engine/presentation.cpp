// The engine's calls into the parts that present the game: message layers, layers, backlog,
// sound, video, HTTP and Lua. Until those parts exist a game sees what it would see without
// them: text is always fully shown, nothing plays, no request is pending, no hook is called.
#include "engine/velmora.h"

namespace velmora {

void CVelmora::revealNewText(bool /*evenWhileSkipping*/) {
  // FIXME: start the current message layer's "in" transitions once message layers exist.
}

void CVelmora::showGlyph() {
  // A click wait made by `wait` with `input` 1 shows no glyph.
  if (m_caret.inputWait) return;
  // FIXME: show the click-wait glyph once message layers exist.
}

void CVelmora::hideGlyph() {
  m_caret.inputWait = false;
}

bool CVelmora::messageLayerInTransitionDone() {
  return true;
}

bool CVelmora::messageLayerOutTransitionDone() {
  return true;
}

void CVelmora::finishMessageLayerInTransitions() {}

void CVelmora::hideMessageLayers() {}

void CVelmora::showMessageLayers() {}

void CVelmora::setLayerVisible(const std::string& /*layerName*/, bool /*visible*/) {}

bool CVelmora::backlogAllowed() {
  return true;
}

bool CVelmora::backlogHasContent() {
  return false;
}

bool CVelmora::backlogAsksToClose(bool /*scrollBack*/, bool /*scrollForward*/) {
  return false;
}

std::int32_t CVelmora::soundChannelNumber(const std::string& /*name*/) {
  return -1;
}

bool CVelmora::soundChannelPlaying(std::int32_t /*channel*/) {
  return false;
}

bool CVelmora::videoLayerPlaying(const std::string& /*layerName*/) {
  return false;
}

bool CVelmora::fullWindowVideoPlaying() {
  return false;
}

std::int32_t CVelmora::videoSkipSetting() {
  return 0;
}

void CVelmora::stopVideo() {}

bool CVelmora::httpRequestDone() {
  return true;
}

void CVelmora::cancelHttpRequest() {}

bool CVelmora::luaTagFilter(const CScriptBlock& /*block*/) {
  return false;
}

void CVelmora::callLuaHook(std::string& functionName, const char* /*hookName*/) {
  if (functionName.empty()) return;
  // FIXME: call the function in the Lua bridge; on an error log "[Lua] %s %s: %s" with the
  // hook name, the function name and the error, and clear the name.
}

}  // namespace velmora
