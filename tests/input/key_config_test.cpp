/*
 * Tests CKeyConfig, which binds role numbers to sets of input codes and answers role queries
 * through the CInput it was built on. The two wheel codes are kept as per-role flags, not as set
 * members. A role bound to a wheel direction consumes the input's step when it triggers, so one
 * step triggers at most one role. Other codes follow the input's key states, including its
 * client-area rule for the left button.
 */
#include "input/key_config.h"

#include <gtest/gtest.h>

#include "fake_input_source.h"
#include "input/input.h"

namespace velmora {
namespace {

// Declaration order builds source, then input on source, then config on input.
class KeyConfigTest : public ::testing::Test {
 protected:
  CFakeInputSource source;
  CInput input{source};
  CKeyConfig config{input};
};

TEST_F(KeyConfigTest, WheelCodesSetFlagsOtherCodesJoinTheSet) {
  config.addKey(0, CInput::kLeftButton);
  config.addKey(0, CInput::kWheelDown);
  config.addKey(0, 0x0D);
  EXPECT_EQ(config.keys(0), (std::set<int>{CInput::kLeftButton, 0x0D}));
  EXPECT_TRUE(config.hasWheelDown(0));
  EXPECT_FALSE(config.hasWheelUp(0));
  config.clearRole(0);
  EXPECT_TRUE(config.keys(0).empty());
  EXPECT_FALSE(config.hasWheelDown(0));
  EXPECT_TRUE(config.keys(42).empty());
}

TEST_F(KeyConfigTest, TriggeredNeedsAPressHeldAcceptsAnyDownState) {
  config.addKey(14, 0x11);
  source.keys[0x11] = true;
  input.update(1000);
  EXPECT_TRUE(config.roleTriggered(14));
  EXPECT_TRUE(config.roleHeld(14));
  input.update(1016);
  EXPECT_FALSE(config.roleTriggered(14));
  EXPECT_TRUE(config.roleHeld(14));
  source.keys[0x11] = false;
  input.update(1033);
  EXPECT_FALSE(config.roleHeld(14));
}

// Two roles bound to the same wheel direction: the first role tested takes the step.
TEST_F(KeyConfigTest, AWheelStepTriggersOneRoleOnce) {
  config.addKey(0, CInput::kWheelDown);
  config.addKey(8, CInput::kWheelDown);
  config.addKey(7, CInput::kWheelUp);
  input.addWheel(false);
  input.update(1000);
  // Role 7 wants the other direction, so testing it first leaves the down step in place.
  EXPECT_FALSE(config.roleTriggered(7));
  EXPECT_TRUE(config.roleTriggered(0));
  // Role 8 is bound to the same direction, but role 0 already took the only step.
  EXPECT_FALSE(config.roleTriggered(8));
  EXPECT_FALSE(config.roleTriggered(0));
}

TEST_F(KeyConfigTest, AClickOutsideTheClientAreaDoesNotTriggerTheLeftButtonRole) {
  config.addKey(0, CInput::kLeftButton);
  source.keys[CInput::kLeftButton] = true;
  source.cursorX = -5;
  source.cursorY = 10;
  input.update(1000);
  EXPECT_FALSE(config.roleTriggered(0));
  EXPECT_FALSE(config.roleHeld(0));
}

}  // namespace
}  // namespace velmora
