/*
 * Answers the layer input's queries from the engine's input state, using the left button for both
 * the pressed and the held test, and hands each layer event to the engine's event posting
 * unchanged.
 */
#include "display/engine_layer_input.h"

#include "engine/velmora.h"
#include "input/input.h"

namespace velmora {

std::int32_t CEngineLayerInput::mouseX() {
  return m_engine.input().gameX();
}

std::int32_t CEngineLayerInput::mouseY() {
  return m_engine.input().gameY();
}

bool CEngineLayerInput::primaryPressed() {
  return m_engine.input().pressed(CInput::kLeftButton);
}

bool CEngineLayerInput::primaryDown() {
  return m_engine.input().down(CInput::kLeftButton);
}

void CEngineLayerInput::postLayerEvent(std::int32_t kind, bool oncePerFrame,
                                       const CScriptBlock& record) {
  m_engine.postEvent(kind, oncePerFrame, record);
}

}  // namespace velmora
