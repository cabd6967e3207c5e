// Key roles: the defaults, Enter not triggering while Alt is held, wheel steps seen by the first
// role that tests them, the saved form of the roles; and replayed blocks, which are not traced.
#include <gtest/gtest.h>

#include "engine/velmora.h"
#include "engine/velmora_key_config.h"
#include "engine_fixture.h"
#include "files/serializer.h"

namespace velmora {
namespace {

// Each member is constructed from the one declared above it, and members are built in declaration
// order, so source, input and config must stay in this order.
class KeyRolesTest : public ::testing::Test {
 protected:
  // The set replaces every held key, and the clock moves 16 units forward from 1000, so each
  // update sees a later time than the last.
  void press(std::set<int> keys) {
    source.down = std::move(keys);
    now += 16;
    input.update(now);
  }

  CTestInputSource source;
  CInput input{source};
  CVelmoraKeyConfig config{input};
  std::uint64_t now = 1000;
};

TEST_F(KeyRolesTest, DefaultRolesTriggerOnTheirKeys) {
  const struct {
    int role;
    int key;
    bool triggers;
  } cases[] = {
      {kRoleDecide, CInput::kLeftButton, true},
      {kRoleDecide, 0x0D, true},
      {kRoleDecide, 0x20, false},
      {kRoleRclickOpen, 0x1B, true},
      {kRoleHide, 0x20, true},
      {kRoleEndHide, 0x11, true},
      {kRoleBacklogOpen, 0x26, true},
      {kRoleAutoModeOn, 0x41, true},
      {kRoleAutoStop, CInput::kLeftButton, false},
      {kRoleAutoStopByClick, CInput::kLeftButton, true},
      {kRoleCommandSkipOn, 0x10, true},
      {kRoleCommandSkipStop, 0x28, true},
  };
  for (const auto& item : cases) {
    // Releasing all keys first makes the next press a fresh down edge, so the previous case's key
    // never counts as still held.
    press({});
    press({item.key});
    EXPECT_EQ(config.triggered(item.role), item.triggers) << item.role << " " << item.key;
  }
}

TEST_F(KeyRolesTest, EnterDoesNotTriggerWhileAltIsHeld) {
  press({0x12});
  press({0x12, 0x0D});
  EXPECT_FALSE(config.triggered(kRoleDecide));
  press({});
  press({0x0D});
  EXPECT_TRUE(config.triggered(kRoleDecide));
}

// The key is down in both updates, so there is no new press: triggered stays false while held
// reports true.
TEST_F(KeyRolesTest, ControlSkipIsTestedAsHeld) {
  press({0x11});
  press({0x11});
  EXPECT_FALSE(config.triggered(kRoleControlSkip));
  EXPECT_TRUE(config.held(kRoleControlSkip));
}

TEST_F(KeyRolesTest, AWheelStepIsSeenByTheFirstRoleThatTestsIt) {
  // The wheel step is added after the update. Decide uses it up, so the order of the two checks
  // decides which role sees it.
  press({});
  input.addWheel(false);
  EXPECT_TRUE(config.triggered(kRoleDecide));
  EXPECT_FALSE(config.triggered(kRoleBacklogForward));
}

TEST_F(KeyRolesTest, RolesSurviveSavingWithTheirWheelDirections) {
  // Clearing removes the default keys, so only 0x42 and the wheel direction are saved. After
  // loading, the wheel direction is reported apart from keys().
  config.clearRole(kRoleDecide);
  config.addKey(kRoleDecide, 0x42);
  config.addKey(kRoleDecide, CInput::kWheelUp);
  CSerializer writer;
  writer.beginWrite();
  config.save(writer);
  const CMemory block = writer.finish();

  CVelmoraKeyConfig loaded(input);
  CSerializer reader;
  ASSERT_TRUE(reader.begin(block));
  loaded.load(reader);
  EXPECT_EQ(loaded.keys(kRoleDecide), (std::set<int>{0x42}));
  EXPECT_TRUE(loaded.hasWheelUp(kRoleDecide));
  EXPECT_FALSE(loaded.hasWheelDown(kRoleDecide));
  // Roles that were never edited still come back with their default key.
  EXPECT_EQ(loaded.keys(kRoleHide), (std::set<int>{0x20}));
}

using ReplayTest = EngineTest;

TEST_F(ReplayTest, ReplayedBlocksRunWithoutTrace) {
  boot("[stop]\n", 3);
  frame();
  // Draining the console after boot leaves only this block's lines for the comparisons below.
  takeConsole();
  // Passing true marks the block as replayed, so only its output is printed. With false, the tag
  // and its parameters are traced first.
  engine->executeBlock(CScriptBlock("debugprint", {{"data", "x"}, {"level", "3"}}, 5), true);
  EXPECT_EQ(takeConsole(), "main.iet(5): debugprint x\n");
  engine->executeBlock(CScriptBlock("debugprint", {{"data", "x"}, {"level", "3"}}, 5), false);
  EXPECT_EQ(takeConsole(),
            "main.iet(5): debugprint data=\"x\" level=\"3\"\nmain.iet(5): debugprint x\n");
}

}  // namespace
}  // namespace velmora
