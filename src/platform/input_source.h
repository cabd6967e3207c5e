// IInputSource: what the per-frame input state asks the platform. The window backend answers
// from the window system; the headless backend answers from a session file.
#pragma once

namespace velmora {

class IInputSource {
 public:
  virtual ~IInputSource() = default;

  // Whether the key with this virtual-key code (0-255) is down now.
  virtual bool keyDown(int key) = 0;
  // The cursor position in client coordinates.
  virtual void cursorPosition(int& x, int& y) = 0;
  // The size of the client area; positions from (0, 0) to (width, height) are inside.
  virtual void clientSize(int& width, int& height) = 0;
  // Whether the game window has the keyboard focus. Systems without that notion answer true.
  virtual bool isForeground() = 0;
  // Whether the system's swap mouse buttons setting is on.
  virtual bool swapButtons() = 0;
  // Moves the cursor to a position in client coordinates.
  virtual void moveCursor(int x, int y) = 0;
};

// No keys down, the cursor at (0, 0) of an empty client area, always in the foreground.
class CNullInputSource : public IInputSource {
 public:
  bool keyDown(int /*key*/) override { return false; }
  void cursorPosition(int& x, int& y) override { x = y = 0; }
  void clientSize(int& width, int& height) override { width = height = 0; }
  bool isForeground() override { return true; }
  bool swapButtons() override { return false; }
  void moveCursor(int /*x*/, int /*y*/) override {}
};

}  // namespace velmora
