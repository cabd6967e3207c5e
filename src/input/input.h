// CInput: the per-frame keyboard and mouse state that all input logic reads. Once per frame
// update() polls the platform for each of the 256 virtual-key codes and moves every key through
// its states; the queries then answer for the whole frame. The mouse wheel arrives as messages
// and is kept on two pseudo-keys that a query consumes, so each wheel step is seen once.
#pragma once

#include <array>
#include <cstdint>

namespace velmora {

class IInputSource;

class CInput {
 public:
  enum KeyState : std::uint8_t {
    kUp = 0,
    kPressed = 1,  // pressed this frame
    kHeld = 2,
    kRepeating = 3,  // held longer than the repeat delay
    kReleased = 4,   // released this frame
  };

  static constexpr int kKeyCount = 256;
  static constexpr int kLeftButton = 0x01;
  static constexpr int kRightButton = 0x02;
  static constexpr int kMiddleButton = 0x04;
  static constexpr int kWheelUp = 0x88;
  static constexpr int kWheelDown = 0x89;
  static constexpr std::uint64_t kDefaultRepeatDelay = 500;

  explicit CInput(IInputSource& source);

  // Polls every key except the wheel pseudo-keys at the frame time `now` (ms) and forgets the
  // cursor position read in the previous frame.
  void update(std::uint64_t now);

  // A wheel message: a step up or down sets its pseudo-key until a query reads it.
  void addWheel(bool up);

  // Queries. Each requires the game window in the foreground; the left and right buttons also
  // require the cursor inside the client area and follow the swap buttons setting. Querying a
  // wheel pseudo-key consumes its step.
  bool pressed(int key);            // state 1
  bool down(int key);               // state 1, 2 or 3
  bool released(int key);           // state 4
  bool pressedOrRepeated(int key);  // state 1 or 3
  // Whether the wheel was turned up (or down) since it was last read; consumes the step.
  bool wheel(bool up);

  // Cursor position, read from the platform at most once per frame.
  int clientX();
  int clientY();
  int gameX();
  int gameY();
  // Whether the cursor is inside the client area, edges included.
  bool cursorInClient();
  // Moves the system cursor to a position in game coordinates (the `mouse` tag).
  void moveCursor(int gameX, int gameY);

  // Client to game coordinates: game = floor((client - offset) * scale + 0.5). Set by the
  // renderer host whenever the screen matrix changes.
  void setMapping(float scale, float offsetX, float offsetY);
  float scale() const { return m_scale; }
  float offsetX() const { return m_offsetX; }
  float offsetY() const { return m_offsetY; }

  // Every key back to up, the wheel steps forgotten.
  void clearAll();

  // The raw state and press time of a key, without the foreground and client-area checks.
  KeyState state(int key) const;
  std::uint64_t pressTime(int key) const;
  void setRepeatDelay(std::uint64_t milliseconds) { m_repeatDelay = milliseconds; }
  std::uint64_t repeatDelay() const { return m_repeatDelay; }

  // Whether the cursor was read from the platform this frame.
  bool cursorRead() const { return m_cursorRead; }

 private:
  // The state of a key after the foreground, client-area and swap checks, consuming a wheel
  // step; kUp when the checks fail or the code is out of range.
  KeyState queryState(int key);
  void readCursor();

  IInputSource& m_source;
  std::array<KeyState, kKeyCount> m_states{};
  std::array<std::uint64_t, kKeyCount> m_pressTimes{};
  std::uint64_t m_repeatDelay = kDefaultRepeatDelay;
  int m_clientX = 0;
  int m_clientY = 0;
  int m_gameX = 0;
  int m_gameY = 0;
  float m_scale = 1.0f;
  float m_offsetX = 0.0f;
  float m_offsetY = 0.0f;
  bool m_cursorRead = false;
};

}  // namespace velmora
