/*
 * Keeps a 256-entry pressed table, a cursor and a fixed client size for CInput to poll. A click or
 * key press is queued in m_releaseNextFrame and released by the next beginFrame, so beginFrame
 * must run before that frame's apply calls.
 */
#include "app/session/session_input.h"

#include "input/input.h"

namespace velmora {

CSessionInput::CSessionInput(int clientWidth, int clientHeight)
    : m_width(clientWidth), m_height(clientHeight) {}

void CSessionInput::beginFrame() {
  // Releasing first lets the same frame press again: key 65 on frames 3 and 4 stays held through
  // frame 4 and goes up at frame 5.
  for (int key : m_releaseNextFrame) press(key, false);
  m_releaseNextFrame.clear();
}

void CSessionInput::press(int key, bool down) {
  // Codes outside 0-255 are dropped, so down 300 changes nothing and keyDown(300) stays false.
  if (key >= 0 && key < static_cast<int>(m_down.size())) m_down[key] = down;
}

void CSessionInput::apply(const SSessionAction& action, CInput& input) {
  switch (action.action) {
    case ESessionAction::Move:
      moveCursor(action.x, action.y);
      break;
    case ESessionAction::Down:
      press(action.code, true);
      break;
    case ESessionAction::Up:
      press(action.code, false);
      break;
    case ESessionAction::Click:
      moveCursor(action.x, action.y);
      press(CInput::kLeftButton, true);
      m_releaseNextFrame.push_back(CInput::kLeftButton);
      break;
    case ESessionAction::Key:
      press(action.code, true);
      m_releaseNextFrame.push_back(action.code);
      break;
    case ESessionAction::Wheel:
      input.addWheel(action.up);
      break;
    case ESessionAction::Shot:
    case ESessionAction::Vars:
    case ESessionAction::Text:
    case ESessionAction::Quit:
      break;
  }
}

bool CSessionInput::keyDown(int key) {
  return key >= 0 && key < static_cast<int>(m_down.size()) && m_down[key];
}

void CSessionInput::cursorPosition(int& x, int& y) {
  x = m_x;
  y = m_y;
}

void CSessionInput::clientSize(int& width, int& height) {
  width = m_width;
  height = m_height;
}

void CSessionInput::moveCursor(int x, int y) {
  m_x = x;
  m_y = y;
}

}  // namespace velmora
