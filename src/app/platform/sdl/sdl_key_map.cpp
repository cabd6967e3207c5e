#include "app/platform/sdl/sdl_key_map.h"

namespace velmora {

namespace {

struct SKeyEntry {
  SDL_Keycode key;
  SVirtualKeys codes;
};

// Keys whose SDL codes are not a contiguous run mapping onto a contiguous run of virtual keys.
// The punctuation keys are those of a US layout, whose virtual codes are the usual OEM ones.
constexpr SKeyEntry kKeys[] = {
    {SDLK_BACKSPACE, {0x08, 0}},    {SDLK_TAB, {0x09, 0}},         {SDLK_RETURN, {0x0D, 0}},
    {SDLK_KP_ENTER, {0x0D, 0}},     {SDLK_LSHIFT, {0x10, 0xA0}},   {SDLK_RSHIFT, {0x10, 0xA1}},
    {SDLK_LCTRL, {0x11, 0xA2}},     {SDLK_RCTRL, {0x11, 0xA3}},    {SDLK_LALT, {0x12, 0xA4}},
    {SDLK_RALT, {0x12, 0xA5}},      {SDLK_PAUSE, {0x13, 0}},       {SDLK_CAPSLOCK, {0x14, 0}},
    {SDLK_ESCAPE, {0x1B, 0}},       {SDLK_SPACE, {0x20, 0}},       {SDLK_PAGEUP, {0x21, 0}},
    {SDLK_PAGEDOWN, {0x22, 0}},     {SDLK_END, {0x23, 0}},         {SDLK_HOME, {0x24, 0}},
    {SDLK_LEFT, {0x25, 0}},         {SDLK_UP, {0x26, 0}},          {SDLK_RIGHT, {0x27, 0}},
    {SDLK_DOWN, {0x28, 0}},         {SDLK_PRINTSCREEN, {0x2C, 0}}, {SDLK_INSERT, {0x2D, 0}},
    {SDLK_DELETE, {0x2E, 0}},       {SDLK_LGUI, {0x5B, 0}},        {SDLK_RGUI, {0x5C, 0}},
    {SDLK_APPLICATION, {0x5D, 0}},  {SDLK_KP_MULTIPLY, {0x6A, 0}}, {SDLK_KP_PLUS, {0x6B, 0}},
    {SDLK_KP_MINUS, {0x6D, 0}},     {SDLK_KP_PERIOD, {0x6E, 0}},   {SDLK_KP_DIVIDE, {0x6F, 0}},
    {SDLK_NUMLOCKCLEAR, {0x90, 0}}, {SDLK_SCROLLLOCK, {0x91, 0}},  {SDLK_SEMICOLON, {0xBA, 0}},
    {SDLK_EQUALS, {0xBB, 0}},       {SDLK_COMMA, {0xBC, 0}},       {SDLK_MINUS, {0xBD, 0}},
    {SDLK_PERIOD, {0xBE, 0}},       {SDLK_SLASH, {0xBF, 0}},       {SDLK_BACKQUOTE, {0xC0, 0}},
    {SDLK_LEFTBRACKET, {0xDB, 0}},  {SDLK_BACKSLASH, {0xDC, 0}},   {SDLK_RIGHTBRACKET, {0xDD, 0}},
    {SDLK_QUOTE, {0xDE, 0}},
};

// SDL numbers the keypad digits 1 to 9 and then 0; the virtual codes run 0 to 9.
constexpr SDL_Keycode kKeypadDigits[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                         SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};

}  // namespace

SVirtualKeys virtualKeysForSdlKey(SDL_Keycode key) {
  // Letters: SDL uses the lower-case character, the virtual codes the upper-case one.
  if (key >= SDLK_a && key <= SDLK_z) return {static_cast<int>(key - SDLK_a) + 0x41, 0};
  if (key >= SDLK_0 && key <= SDLK_9) return {static_cast<int>(key - SDLK_0) + 0x30, 0};
  // SDL's F1 to F12 and F13 to F24 are two runs; the virtual codes are one (0x70 to 0x87).
  if (key >= SDLK_F1 && key <= SDLK_F12) return {static_cast<int>(key - SDLK_F1) + 0x70, 0};
  if (key >= SDLK_F13 && key <= SDLK_F24) return {static_cast<int>(key - SDLK_F13) + 0x7C, 0};
  for (int digit = 0; digit < 10; ++digit) {
    if (key == kKeypadDigits[digit]) return {0x60 + digit, 0};
  }
  for (const SKeyEntry& entry : kKeys) {
    if (entry.key == key) return entry.codes;
  }
  return {};
}

int virtualKeyForSdlButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0x01;
    case SDL_BUTTON_RIGHT:
      return 0x02;
    case SDL_BUTTON_MIDDLE:
      return 0x04;
    case SDL_BUTTON_X1:
      return 0x05;
    case SDL_BUTTON_X2:
      return 0x06;
    default:
      return 0;
  }
}

}  // namespace velmora
