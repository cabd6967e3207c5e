// CSessionInput: the input source a session drives (a headless run, or a window run that plays a
// session). The session's input actions press and release keys and move the cursor here; CInput
// polls it once per frame like a real keyboard.
// The window is always in the foreground and the mouse buttons are never swapped.
#pragma once

#include <array>
#include <vector>

#include "app/session/session_file.h"
#include "platform/input_source.h"

namespace velmora {

class CInput;

class CSessionInput : public IInputSource {
 public:
  CSessionInput(int clientWidth, int clientHeight);

  // Starts a frame: keys pressed by the previous frame's `click` or `key` go up now.
  void beginFrame();
  // Applies one input action of the current frame; wheel steps go straight to `input`, the
  // way wheel messages reach it. Other actions are ignored.
  void apply(const SSessionAction& action, CInput& input);

  bool keyDown(int key) override;
  void cursorPosition(int& x, int& y) override;
  void clientSize(int& width, int& height) override;
  bool isForeground() override { return true; }
  bool swapButtons() override { return false; }
  void moveCursor(int x, int y) override;

 private:
  void press(int key, bool down);

  std::array<bool, 256> m_down{};
  std::vector<int> m_releaseNextFrame;
  int m_x = 0;
  int m_y = 0;
  int m_width = 0;
  int m_height = 0;
};

}  // namespace velmora
