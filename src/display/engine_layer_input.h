// CEngineLayerInput: the layer input of a running engine. The mouse comes from the engine's
// input state (the primary button is the left one, after the swap-buttons setting), handlers
// go to the engine's event posting, which runs them at once or defers them by the script state.
#pragma once

#include "display/layer_input.h"

namespace velmora {

class CVelmora;

class CEngineLayerInput : public ILayerInput {
 public:
  explicit CEngineLayerInput(CVelmora& engine) : m_engine(engine) {}

  // The screen matrix of the current layout, which the renderer host passes the tree.
  void setScreenMatrix(const CMatrix2D& matrix) { m_screenMatrix = matrix; }

  std::int32_t mouseX() override;
  std::int32_t mouseY() override;
  bool primaryPressed() override;
  bool primaryDown() override;
  const CMatrix2D& screenMatrix() const override { return m_screenMatrix; }
  void postLayerEvent(std::int32_t kind, bool oncePerFrame, const CScriptBlock& record) override;

 private:
  CVelmora& m_engine;
  CMatrix2D m_screenMatrix;
};

}  // namespace velmora
