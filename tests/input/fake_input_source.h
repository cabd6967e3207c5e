// An input source for tests: keys, cursor, client size and window focus as the test sets them.
#pragma once

#include <array>

#include "platform/input_source.h"

namespace velmora {

class CFakeInputSource : public IInputSource {
 public:
  bool keyDown(int key) override { return key >= 0 && key < 256 && keys[key]; }
  void cursorPosition(int& x, int& y) override {
    ++cursorReads;
    x = cursorX;
    y = cursorY;
  }
  void clientSize(int& w, int& h) override {
    w = width;
    h = height;
  }
  bool isForeground() override { return foreground; }
  bool swapButtons() override { return swapped; }
  void moveCursor(int x, int y) override {
    movedX = x;
    movedY = y;
  }

  std::array<bool, 256> keys{};
  int cursorX = 0;
  int cursorY = 0;
  int width = 800;
  int height = 600;
  bool foreground = true;
  bool swapped = false;
  int cursorReads = 0;
  int movedX = 0;
  int movedY = 0;
};

}  // namespace velmora
