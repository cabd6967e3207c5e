/*
 * Turns per-frame key and cursor readings from an input source into key states and game
 * coordinates. update must run once per frame: it advances each key's state from the source and
 * marks the cursor stale. The queries then read those states, filtered by foreground, client area
 * and button swap. The cursor is read from the source at most once between updates or mapping
 * changes.
 */
#include "input/input.h"

#include <cmath>
#include <limits>

#include "platform/input_source.h"

namespace velmora {

namespace {

bool isWheelKey(int key) {
  return key == CInput::kWheelUp || key == CInput::kWheelDown;
}

// floor(value) as an int. A degenerate mapping (a scale of 0, huge offsets) must not turn into
// undefined float-to-int conversions, so the result is clamped to the int range.
int floorToInt(double value) {
  // NaN maps to 0, and values at or past the int limits clamp to them.
  if (std::isnan(value)) return 0;
  const double floored = std::floor(value);
  if (floored <= static_cast<double>(std::numeric_limits<int>::min())) {
    return std::numeric_limits<int>::min();
  }
  if (floored >= static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  return static_cast<int>(floored);
}

}  // namespace

CInput::CInput(IInputSource& source) : m_source(source) {}

void CInput::update(std::uint64_t now) {
  for (int key = 0; key < kKeyCount; ++key) {
    // The wheel pseudo-keys are set by wheel messages and cleared by the query that reads them.
    if (isWheelKey(key)) continue;
    KeyState& state = m_states[key];
    if (m_source.keyDown(key)) {
      // With a repeat delay of 500, a key first seen down at 1000 is pressed, still held at 1500
      // because the comparison is strict, and repeating from 1501.
      if (state == kUp || state == kReleased) {
        state = kPressed;
        m_pressTimes[key] = now;
      } else {
        state = m_pressTimes[key] + m_repeatDelay < now ? kRepeating : kHeld;
      }
    } else {
      // A key goes back to up only after one frame of released.
      state = (state == kPressed || state == kHeld || state == kRepeating) ? kReleased : kUp;
    }
  }
  m_cursorRead = false;
}

void CInput::addWheel(bool up) {
  m_states[up ? kWheelUp : kWheelDown] = kPressed;
}

CInput::KeyState CInput::queryState(int key) {
  if (key < 0 || key >= kKeyCount) return kUp;
  // Without focus every key reads as up, and a pending wheel step is then not consumed.
  if (!m_source.isForeground()) return kUp;
  if (key == kLeftButton || key == kRightButton) {
    // A click outside the client area belongs to another window.
    if (!cursorInClient()) return kUp;
    if (m_source.swapButtons()) key = key == kLeftButton ? kRightButton : kLeftButton;
  }
  const KeyState state = m_states[key];
  // Each wheel step is seen by one query only.
  if (isWheelKey(key)) m_states[key] = kUp;
  return state;
}

bool CInput::pressed(int key) {
  return queryState(key) == kPressed;
}

bool CInput::down(int key) {
  const KeyState state = queryState(key);
  return state == kPressed || state == kHeld || state == kRepeating;
}

bool CInput::released(int key) {
  return queryState(key) == kReleased;
}

bool CInput::pressedOrRepeated(int key) {
  const KeyState state = queryState(key);
  return state == kPressed || state == kRepeating;
}

bool CInput::wheel(bool up) {
  return pressed(up ? kWheelUp : kWheelDown);
}

void CInput::readCursor() {
  if (m_cursorRead) return;
  m_source.cursorPosition(m_clientX, m_clientY);
  // Adding 0.5 before flooring rounds to nearest: client 101 with offset 1 and scale 0.5 gives
  // 50.5, so game x is 50.
  m_gameX = floorToInt((static_cast<double>(m_clientX) - m_offsetX) * m_scale + 0.5);
  m_gameY = floorToInt((static_cast<double>(m_clientY) - m_offsetY) * m_scale + 0.5);
  m_cursorRead = true;
}

int CInput::clientX() {
  readCursor();
  return m_clientX;
}

int CInput::clientY() {
  readCursor();
  return m_clientY;
}

int CInput::gameX() {
  readCursor();
  return m_gameX;
}

int CInput::gameY() {
  readCursor();
  return m_gameY;
}

bool CInput::cursorInClient() {
  readCursor();
  int width = 0;
  int height = 0;
  m_source.clientSize(width, height);
  // The right and bottom edges count as inside, so a cursor at x equal to width passes.
  return m_clientX >= 0 && m_clientY >= 0 && m_clientX <= width && m_clientY <= height;
}

void CInput::moveCursor(int gameX, int gameY) {
  // Inverse of readCursor without the rounding: game 50 with scale 0.5 and offset 1 gives client
  // 101.
  const int clientX = floorToInt(static_cast<double>(gameX) / m_scale + m_offsetX);
  const int clientY = floorToInt(static_cast<double>(gameY) / m_scale + m_offsetY);
  m_source.moveCursor(clientX, clientY);
}

void CInput::setMapping(float scale, float offsetX, float offsetY) {
  m_scale = scale;
  m_offsetX = offsetX;
  m_offsetY = offsetY;
  // The cached game coordinates used the old mapping, so the next read must recompute them.
  m_cursorRead = false;
}

void CInput::clearAll() {
  // Press times are kept; only the states return to up.
  m_states.fill(kUp);
}

CInput::KeyState CInput::state(int key) const {
  if (key < 0 || key >= kKeyCount) return kUp;
  return m_states[key];
}

std::uint64_t CInput::pressTime(int key) const {
  if (key < 0 || key >= kKeyCount) return 0;
  return m_pressTimes[key];
}

}  // namespace velmora
