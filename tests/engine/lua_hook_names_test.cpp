// Lua hook names: only dotted identifiers (or nothing) name a hook, since the names travel in
// save files that players share.
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"

namespace velmora {
namespace {

TEST(LuaHookNames, DottedNamesAreIdentifiersJoinedBySingleDots) {
  const struct {
    const char* name;
    bool dotted;
  } cases[] = {
      {"f", true},     {"_x9", true},           {"a.b.c", true}, {"A_.b2", true},
      {"", false},     {"9a", false},           {"a.", false},   {".a", false},
      {"a..b", false}, {"a.9", false},          {"a b", false},  {"os.execute(1)", false},
      {"a-b", false},  {"\xe3\x81\x82", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isDottedLuaName(c.name), c.dotted) << c.name;
}

using LuaHooks = EngineTest;

TEST_F(LuaHooks, SetLuaHookRefusesOtherNamesAndResetClearsThem) {
  boot("[stop]\n");
  EXPECT_FALSE(engine->setLuaHook(kLuaHookSave, "game.save"));
  EXPECT_TRUE(engine->setLuaHook(kLuaHookSave, "game.save()"));
  EXPECT_EQ(engine->luaHook(kLuaHookSave), "game.save");
  EXPECT_FALSE(engine->setLuaHook(kLuaHookLoad, "onLoad"));
  EXPECT_STREQ(CVelmora::luaHookName(kLuaHookLoad), "onLoad");
  ASSERT_FALSE(engine->boot());
  EXPECT_EQ(engine->luaHook(kLuaHookSave), "");
  EXPECT_EQ(engine->luaHook(kLuaHookLoad), "");
}

}  // namespace
}  // namespace velmora
