#include "app/frame_loop.h"

#include "engine/velmora.h"
#include "input/fps.h"
#include "input/input.h"

namespace velmora {

CFrameLoop::CFrameLoop(CFps& fps, CInput& input, CVelmora& engine)
    : m_fps(fps), m_input(input), m_engine(engine) {}

bool CFrameLoop::runFrame() {
  if (m_alwaysFreeRunning) m_fps.setFreeRunning(true);
  m_fps.pace();
  const std::uint64_t now = m_fps.frameTimeMs();

  // FIXME: the process-wide tween registry advances to `now` here once tweens exist.

  // A native dialog reads the keyboard itself; the keys it consumes must not reach the game.
  if (m_engine.state() != kStateDialog) m_input.update(now);

  // The engine counts in 32-bit milliseconds, which wrap like the platform timer does.
  m_engine.update(static_cast<std::uint32_t>(now));

  m_fps.setFreeRunning(m_alwaysFreeRunning || m_engine.isSkipping());

  if (m_fps.late()) return false;
  if (m_draw) m_draw();
  return true;
}

std::uint64_t CFrameLoop::frameTimeMs() const {
  return m_fps.frameTimeMs();
}

bool CFrameLoop::engineFinished() const {
  return m_engine.finished();
}

void CFrameLoop::closeWindow() {
  if (!m_engine.finished()) m_engine.onWindowClosed();
}

}  // namespace velmora
