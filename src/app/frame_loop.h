// CFrameLoop: one frame of the game, the same with a window and headless. Each frame is paced
// by the limiter, the input state is polled at the frame time, the engine is updated with that
// time and the frame is drawn unless the limiter marked it late.
#pragma once

#include <cstdint>
#include <functional>

namespace velmora {

class CFps;
class CInput;
class CVelmora;

class CFrameLoop {
 public:
  using DrawFunction = std::function<void()>;

  CFrameLoop(CFps& fps, CInput& input, CVelmora& engine);

  // Frames are never paced: a virtual clock already spaces them exactly and no time passes
  // while one is computed, so there is nothing to wait for and no frame is ever late.
  void setAlwaysFreeRunning(bool always) { m_alwaysFreeRunning = always; }
  // Draws the composed frame; unset, drawing does nothing.
  void setDraw(DrawFunction draw) { m_draw = std::move(draw); }

  // Paces, updates and (unless late) draws one frame. True when the frame was drawn.
  bool runFrame();

  // The frame time of the last frame in milliseconds.
  std::uint64_t frameTimeMs() const;
  // The engine reached the finished state: the window closes.
  bool engineFinished() const;

  // What a destroyed window does: while the engine is not finished, the autosave when it is
  // enabled and the global and system data.
  void closeWindow();

 private:
  CFps& m_fps;
  CInput& m_input;
  CVelmora& m_engine;
  DrawFunction m_draw;
  bool m_alwaysFreeRunning = false;
};

}  // namespace velmora
