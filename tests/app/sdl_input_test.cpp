// The window's input: SDL keys and buttons to virtual-key codes, and the input source that
// merges real events with a session's actions.
#include <gtest/gtest.h>

#include "app/platform/sdl/sdl_input.h"
#include "app/platform/sdl/sdl_key_map.h"
#include "app/session/session_input.h"
#include "input/input.h"

namespace velmora {
namespace {

// Each row pairs an SDL keycode with its expected generic and sided codes. The sided code stays 0
// unless the key has left and right variants, and each modifier pair shares one generic code.
// Keypad Enter shares Return's 0x0D, and an unmapped key such as SDLK_MUTE gives 0 for both codes.
TEST(SdlKeyMap, KeysMapToVirtualKeyCodes) {
  const struct {
    SDL_Keycode key;
    int generic;
    int sided;
  } cases[] = {
      {SDLK_a, 0x41, 0},         {SDLK_z, 0x5A, 0},         {SDLK_0, 0x30, 0},
      {SDLK_9, 0x39, 0},         {SDLK_F1, 0x70, 0},        {SDLK_F12, 0x7B, 0},
      {SDLK_F13, 0x7C, 0},       {SDLK_F24, 0x87, 0},       {SDLK_LEFT, 0x25, 0},
      {SDLK_UP, 0x26, 0},        {SDLK_RIGHT, 0x27, 0},     {SDLK_DOWN, 0x28, 0},
      {SDLK_RETURN, 0x0D, 0},    {SDLK_KP_ENTER, 0x0D, 0},  {SDLK_ESCAPE, 0x1B, 0},
      {SDLK_SPACE, 0x20, 0},     {SDLK_BACKSPACE, 0x08, 0}, {SDLK_TAB, 0x09, 0},
      {SDLK_LSHIFT, 0x10, 0xA0}, {SDLK_RSHIFT, 0x10, 0xA1}, {SDLK_LCTRL, 0x11, 0xA2},
      {SDLK_RCTRL, 0x11, 0xA3},  {SDLK_LALT, 0x12, 0xA4},   {SDLK_RALT, 0x12, 0xA5},
      {SDLK_KP_0, 0x60, 0},      {SDLK_KP_9, 0x69, 0},      {SDLK_PAGEDOWN, 0x22, 0},
      {SDLK_DELETE, 0x2E, 0},    {SDLK_SEMICOLON, 0xBA, 0}, {SDLK_QUOTE, 0xDE, 0},
      {SDLK_UNKNOWN, 0, 0},      {SDLK_MUTE, 0, 0},
  };
  for (const auto& c : cases) {
    const SVirtualKeys codes = virtualKeysForSdlKey(c.key);
    // Putting the key name in the message shows which row failed, since every row runs inside this
    // one test.
    EXPECT_EQ(codes.generic, c.generic) << SDL_GetKeyName(c.key);
    EXPECT_EQ(codes.sided, c.sided) << SDL_GetKeyName(c.key);
  }
}

// The extra buttons X1 and X2 map to 0x05 and 0x06, and a button number with no mapping gives 0.
TEST(SdlKeyMap, MouseButtonsMapToTheirCodes) {
  EXPECT_EQ(virtualKeyForSdlButton(SDL_BUTTON_LEFT), CInput::kLeftButton);
  EXPECT_EQ(virtualKeyForSdlButton(SDL_BUTTON_RIGHT), CInput::kRightButton);
  EXPECT_EQ(virtualKeyForSdlButton(SDL_BUTTON_MIDDLE), CInput::kMiddleButton);
  EXPECT_EQ(virtualKeyForSdlButton(SDL_BUTTON_X1), 0x05);
  EXPECT_EQ(virtualKeyForSdlButton(SDL_BUTTON_X2), 0x06);
  EXPECT_EQ(virtualKeyForSdlButton(9), 0);
}

// A deterministic source needs no window for its keys: the window always has the focus.
class SdlInputSource : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so the session exists before the source takes it
  // and the source exists before the input takes it. Reordering them would hand over references to
  // unconstructed objects.
  CSessionInput session{640, 480};
  CSdlInput source{nullptr, session, true};
  CInput input{source};
};

// The press and the release both land before the first update, yet the update at 1000 still
// reports the press. The update at 1016 reports the release, and only the third update sees the
// key up.
TEST_F(SdlInputSource, QuickTapBetweenPollsIsSeenOnce) {
  source.onKey(SDLK_RETURN, true);
  source.onKey(SDLK_RETURN, false);
  input.update(1000);
  EXPECT_TRUE(input.pressed(0x0D)) << "a tap between two polls still presses the key";
  source.endFrame();
  input.update(1016);
  EXPECT_TRUE(input.released(0x0D));
  source.endFrame();
  input.update(1033);
  EXPECT_EQ(input.state(0x0D), CInput::kUp);
}

// While right shift is still held, the generic 0x10 stays down even though left shift's 0xA0 is
// up. Releasing right shift clears 0x10 at once, with no endFrame in between.
TEST_F(SdlInputSource, GenericModifierStaysDownWhileEitherSideIs) {
  source.onKey(SDLK_LSHIFT, true);
  source.onKey(SDLK_RSHIFT, true);
  source.onKey(SDLK_LSHIFT, false);
  source.endFrame();
  EXPECT_TRUE(source.keyDown(0x10));
  EXPECT_FALSE(source.keyDown(0xA0));
  EXPECT_TRUE(source.keyDown(0xA1));
  source.onKey(SDLK_RSHIFT, false);
  EXPECT_FALSE(source.keyDown(0x10));
}

TEST_F(SdlInputSource, SessionAndRealKeysMerge) {
  SSessionAction down;
  down.action = ESessionAction::Down;
  down.code = 0x41;
  session.apply(down, input);
  source.onButton(SDL_BUTTON_LEFT, true);
  EXPECT_TRUE(source.keyDown(0x41)) << "held by the session";
  EXPECT_TRUE(source.keyDown(CInput::kLeftButton)) << "held by the real mouse";
  source.releaseAll();
  source.endFrame();
  EXPECT_TRUE(source.keyDown(0x41)) << "losing the focus releases only real keys";
  EXPECT_FALSE(source.keyDown(CInput::kLeftButton));
  // Codes outside 0..255, such as -1 and 256, read as not down instead of failing.
  EXPECT_FALSE(source.keyDown(-1));
  EXPECT_FALSE(source.keyDown(256));
}

TEST_F(SdlInputSource, DeterministicCursorStartsAtTheSessionPosition) {
  SSessionAction move;
  move.action = ESessionAction::Move;
  move.x = 12;
  move.y = 34;
  session.apply(move, input);
  // x and y start at -1 so the test proves that cursorPosition writes both, here taking the
  // position from the session's Move action.
  int x = -1;
  int y = -1;
  source.cursorPosition(x, y);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 34);
  EXPECT_TRUE(source.isForeground());
}

}  // namespace
}  // namespace velmora
