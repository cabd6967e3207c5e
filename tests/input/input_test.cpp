/*
 * Tests CInput against a fake input source whose fields each test sets directly. Each update(now)
 * polls the keys at a millisecond time and moves every key through up, pressed, held, repeating
 * and released, and the queries then read those states. Wheel steps are queued by addWheel and
 * consumed by queries, not by polling. Focus and swapped buttons are read from the source when a
 * query runs. The cursor is read at most once per frame, on first need. setMapping converts
 * between client and game coordinates in both directions.
 */
#include "input/input.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "fake_input_source.h"

namespace velmora {
namespace {

// Members are built in declaration order, so source exists before input is constructed on it.
class InputTest : public ::testing::Test {
 protected:
  // Polls one frame at time `now` with `key` down or up.
  CInput::KeyState frame(int key, bool isDown, std::uint64_t now) {
    source.keys[key] = isDown;
    input.update(now);
    // Returns the state after this poll, so each call both advances the key by one frame and reads
    // it.
    return input.state(key);
  }

  CFakeInputSource source;
  CInput input{source};
};

// 0x41 is pressed at 1000. Later down polls stay kHeld until more than 500 ms have passed since
// the press: 1500 is exactly 500 and still held, and 1501 repeats. The first up poll is kReleased
// and the next one kUp.
TEST_F(InputTest, HoldingAKeyWalksThroughItsStates) {
  struct Step {
    bool down;
    std::uint64_t now;
    CInput::KeyState expected;
  };
  // Going down again at 1600, right after a release, gives kPressed rather than kHeld, and resets
  // the press time checked at the end.
  const std::vector<Step> steps = {
      {false, 900, CInput::kUp},        {true, 1000, CInput::kPressed},
      {true, 1016, CInput::kHeld},      {true, 1500, CInput::kHeld},  // exactly the delay
      {true, 1501, CInput::kRepeating}, {true, 1517, CInput::kRepeating},
      {false, 1533, CInput::kReleased}, {false, 1550, CInput::kUp},
      {true, 1566, CInput::kPressed},   {false, 1583, CInput::kReleased},
      {true, 1600, CInput::kPressed},  // a press right after a release starts again
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(frame(0x41, steps[i].down, steps[i].now), steps[i].expected) << "step " << i;
  }
  // pressTime keeps the latest press, 1600, not the first one at 1000.
  EXPECT_EQ(input.pressTime(0x41), 1600u);
}

// Each of the four queries must match its row. kRepeating counts for pressedOrRepeated but not for
// pressed, and kReleased is no longer down.
TEST_F(InputTest, QueriesTestTheirStates) {
  struct Row {
    CInput::KeyState state;
    bool pressed, down, released, pressedOrRepeated;
  };
  const Row rows[] = {
      {CInput::kUp, false, false, false, false},
      {CInput::kPressed, true, true, false, true},
      {CInput::kHeld, false, true, false, false},
      {CInput::kRepeating, false, true, false, true},
      {CInput::kReleased, false, false, true, false},
  };
  for (const Row& row : rows) {
    // Drive the key into the state through the poll, as the frame loop would.
    input.clearAll();
    source.keys[0x20] = false;
    // clearAll and one poll with the key up start each row from kUp at time 0, so the previous
    // row's state does not carry over.
    input.update(0);
    if (row.state == CInput::kPressed || row.state == CInput::kHeld ||
        row.state == CInput::kRepeating || row.state == CInput::kReleased) {
      frame(0x20, true, 10);
    }
    // A second down poll 10 ms after the press is held, well inside the repeat delay.
    if (row.state == CInput::kHeld) frame(0x20, true, 20);
    // 600 is 590 ms after the press at 10, past the 500 ms delay, so this poll reaches kRepeating.
    if (row.state == CInput::kRepeating) frame(0x20, true, 600);
    if (row.state == CInput::kReleased) frame(0x20, false, 30);
    ASSERT_EQ(input.state(0x20), row.state);
    EXPECT_EQ(input.pressed(0x20), row.pressed) << int(row.state);
    EXPECT_EQ(input.down(0x20), row.down) << int(row.state);
    EXPECT_EQ(input.released(0x20), row.released) << int(row.state);
    EXPECT_EQ(input.pressedOrRepeated(0x20), row.pressedOrRepeated) << int(row.state);
  }
}

// The queued step survives update. wheel(true) asks for the other direction and leaves it.
// down(kWheelDown) then reports it, after which wheel(false) finds none left. pressed never
// reports it.
TEST_F(InputTest, AWheelStepIsSeenByOneQueryOnly) {
  input.addWheel(false);
  input.update(1000);  // polling leaves the wheel alone
  EXPECT_FALSE(input.wheel(true));
  EXPECT_TRUE(input.down(CInput::kWheelDown));
  EXPECT_FALSE(input.pressed(CInput::kWheelDown));
  EXPECT_FALSE(input.wheel(false));

  input.addWheel(true);
  input.update(1016);
  input.update(1033);
  // Two polls between addWheel and the query still leave exactly one step for the first
  // wheel(true) and none for the second.
  EXPECT_TRUE(input.wheel(true));
  EXPECT_FALSE(input.wheel(true));

  input.addWheel(true);
  // clearAll drops a queued wheel step as well as key states.
  input.clearAll();
  EXPECT_FALSE(input.wheel(true));
}

// Focus is checked at query time: the same poll reads as nothing down while the source is in the
// background and as pressed again once it returns. A query made in the background does not consume
// the wheel step.
TEST_F(InputTest, NothingIsDownWhileAnotherWindowHasTheFocus) {
  frame(0x0D, true, 1000);
  input.addWheel(true);
  source.foreground = false;
  EXPECT_FALSE(input.pressed(0x0D));
  EXPECT_FALSE(input.down(0x0D));
  EXPECT_FALSE(input.wheel(true));
  source.foreground = true;
  EXPECT_TRUE(input.pressed(0x0D));
  // The wheel step was not read while the window was in the background.
  EXPECT_TRUE(input.wheel(true));
}

// The client rectangle includes both edges: with an 800x600 client, x 0..800 and y 0..600 count,
// and -1, 801 or 601 do not. Only the left button is filtered this way.
TEST_F(InputTest, MouseButtonsCountOnlyInsideTheClientAreaEdgesIncluded) {
  struct Row {
    int x, y;
    bool inside;
  };
  const Row rows[] = {{0, 0, true},      {800, 600, true}, {400, 300, true}, {-1, 300, false},
                      {801, 300, false}, {400, -1, false}, {400, 601, false}};
  for (const Row& row : rows) {
    source.cursorX = row.x;
    source.cursorY = row.y;
    // Cleared for each row so every row's poll is a fresh press and not a held key.
    input.clearAll();
    source.keys[CInput::kLeftButton] = true;
    source.keys[CInput::kMiddleButton] = true;
    input.update(1000);
    EXPECT_EQ(input.cursorInClient(), row.inside) << row.x << "," << row.y;
    EXPECT_EQ(input.pressed(CInput::kLeftButton), row.inside) << row.x << "," << row.y;
    // The middle button has no such rule.
    EXPECT_TRUE(input.pressed(CInput::kMiddleButton));
  }
}

// Swapping is applied at query time. The physically down right button reads as left once swapped
// is set, without another update.
TEST_F(InputTest, SwappedButtonsExchangeLeftAndRight) {
  // Inside the client area, so the left-button rule does not hide the swapped press.
  source.cursorX = 10;
  source.cursorY = 10;
  source.keys[CInput::kRightButton] = true;
  input.update(1000);
  EXPECT_FALSE(input.pressed(CInput::kLeftButton));
  source.swapped = true;
  EXPECT_TRUE(input.pressed(CInput::kLeftButton));
  EXPECT_FALSE(input.pressed(CInput::kRightButton));
}

// update alone does not read the cursor. The first coordinate query reads it once, and later
// queries in the same frame reuse that value until the next update.
TEST_F(InputTest, TheCursorIsReadOncePerFrame) {
  source.cursorX = 30;
  source.cursorY = 50;
  input.update(1000);
  EXPECT_FALSE(input.cursorRead());
  EXPECT_EQ(input.clientX(), 30);
  source.cursorX = 99;  // moves within the frame are not seen
  EXPECT_EQ(input.clientX(), 30);
  EXPECT_EQ(input.gameY(), 50);
  EXPECT_TRUE(input.cursorRead());
  EXPECT_EQ(source.cursorReads, 1);
  input.update(1016);
  EXPECT_EQ(input.clientX(), 99);
  EXPECT_EQ(source.cursorReads, 2);
}

// Each axis maps as (client - offset) * scale + 0.5, floored. For example, (0 - 100) * 2 + 0.5 =
// -199.5 floors to -200, so a cursor outside the mapped area gives negative game coordinates.
TEST_F(InputTest, GameCoordinatesFollowTheMapping) {
  struct Row {
    float scale, offsetX, offsetY;
    int clientX, clientY, gameX, gameY;
  };
  const Row rows[] = {
      {1.0f, 0.0f, 0.0f, 12, 34, 12, 34},
      {0.5f, 10.0f, 20.0f, 31, 20, 11, 0},  // (31 - 10) * 0.5 + 0.5 = 11
      {0.5f, 10.0f, 20.0f, 30, 21, 10, 1},  // 10.5 floors to 10; (21 - 20) * 0.5 + 0.5 = 1
      {2.0f, 100.0f, 0.0f, 0, 0, -200, 0},  // left of the letterbox: negative
  };
  for (const Row& row : rows) {
    input.setMapping(row.scale, row.offsetX, row.offsetY);
    source.cursorX = row.clientX;
    source.cursorY = row.clientY;
    input.update(1000);
    EXPECT_EQ(input.gameX(), row.gameX) << row.scale << " " << row.clientX;
    EXPECT_EQ(input.gameY(), row.gameY) << row.scale << " " << row.clientY;
  }
}

// The inverse divides by scale and adds the offset. With scale 0, 5 / 0 and -5 / 0 are infinities,
// which come out clamped to INT_MAX and INT_MIN by sign.
TEST_F(InputTest, MoveCursorMapsGameToClientCoordinates) {
  input.setMapping(0.5f, 10.0f, 20.0f);
  input.moveCursor(10, 3);
  EXPECT_EQ(source.movedX, 30);  // 10 / 0.5 + 10
  EXPECT_EQ(source.movedY, 26);  // 3 / 0.5 + 20
  // A degenerate mapping gives a clamped position, not an undefined conversion.
  input.setMapping(0.0f, 0.0f, 0.0f);
  input.moveCursor(5, -5);
  EXPECT_EQ(source.movedX, INT_MAX);
  EXPECT_EQ(source.movedY, INT_MIN);
}

// Codes outside 0..255, negatives and INT_MIN included, read as up with press time 0 rather than
// indexing the table.
TEST_F(InputTest, CodesOutsideTheTableAreNeverDown) {
  input.update(1000);
  for (int key : {-1, 256, 100000, INT_MIN}) {
    EXPECT_FALSE(input.pressed(key));
    EXPECT_FALSE(input.down(key));
    EXPECT_EQ(input.state(key), CInput::kUp);
    EXPECT_EQ(input.pressTime(key), 0u);
  }
}

}  // namespace
}  // namespace velmora
