// The translation of SDL's keys and mouse buttons to the engine's virtual-key codes, the codes
// that scripts bind to roles and key handlers (0x0D Enter, 0x1B Escape, 0x41 "A", 0x70 F1, …).
#pragma once

#include <SDL.h>

namespace velmora {

// The codes one SDL key holds down. A modifier is down under its generic code (0x10 Shift,
// 0x11 Ctrl, 0x12 Alt) and under its left- or right-hand code, as scripts may ask for either.
struct SVirtualKeys {
  int generic = 0;  // 0: a key the engine has no code for
  int sided = 0;    // 0: no second code
};

SVirtualKeys virtualKeysForSdlKey(SDL_Keycode key);

// The code of an SDL mouse button: 1 left, 2 right, 4 middle, 5 and 6 the side buttons; 0 for
// any other button.
int virtualKeyForSdlButton(Uint8 button);

}  // namespace velmora
