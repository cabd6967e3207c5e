// Save files of the whole game: what they hold and in which order, the position and variables a
// load restores, the repair of positions in edited scripts, and hostile files (forbidden tags,
// damaged and cut bytes) that must load harmlessly or not at all.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "engine/save_data.h"
#include "engine/save_envelope.h"
#include "engine/saved_game.h"
#include "files/serializer.h"

namespace velmora {
namespace {

class SaveGameTest : public EngineTest {
 protected:
  // The field ids of a block in the order their data is written (by offset).
  static std::string fieldOrder(const CMemory& block) {
    auto u32 = [&block](std::size_t at) {
      std::uint32_t value = 0;
      std::memcpy(&value, block.data() + at, 4);
      return value;
    };
    std::map<std::uint32_t, std::uint32_t> idsByOffset;
    const std::uint32_t count = u32(0);
    for (std::uint32_t i = 0; i < count; ++i) idsByOffset[u32(8 + 8 * i)] = u32(4 + 8 * i);
    std::string ids;
    for (const auto& [offset, id] : idsByOffset) ids += std::to_string(id) + " ";
    return ids;
  }

  // A save file whose contents `change` edits before they are written.
  CMemory craftedSave(const std::function<void(SSavedGame&)>& change) {
    SSavedGame game;
    game.caret = CVelmora::CCaret("main.iet", 0);
    change(game);
    CSerializer serializer;
    serializer.beginWrite();
    game.write(serializer, engine->variables());
    return wrapSaveFile(ESaveFileType::Game, serializer.finish());
  }
};

constexpr const char* kGame =
    "[var name=f.x data=5]\n"
    "[call label=sub]\n"
    "[var name=f.after data=1]\n"
    "[stop]\n"
    "*sub\n"
    "[save file=a.dat]\n"
    "[var name=f.x data=9]\n"
    "[return]\n";

TEST_F(SaveGameTest, FieldsAreWrittenInTheOrderOfTheLayout) {
  boot("[stop]\n");
  const std::string expected =
      "1 72 19 2 73 74 65 36 71 3 4 6 51 7 8 5 9 39 57 58 35 68 11 15 16 56 78 40 41 42 43 44 45 "
      "46 47 48 49 77 33 34 38 50 69 70 24 26 53 28 30 ";
  EXPECT_EQ(fieldOrder(engine->buildGameData(true)), expected);
}

TEST_F(SaveGameTest, LoadRestoresPositionCallStackAndVariables) {
  boot(kGame);
  frames(2);
  EXPECT_EQ(var("f.x"), "9");
  EXPECT_EQ(var("f.after"), "1");
  ASSERT_TRUE(engine->loadGame("a.dat"));
  EXPECT_EQ(var("f.x"), "5");
  EXPECT_EQ(var("f.after"), "");
  ASSERT_EQ(engine->callStack().size(), 1u);
  EXPECT_EQ(engine->caret().file, "main.iet");
  // The position is the tag after the save.
  const CScriptBlock& next = engine->scriptBlocks("main.iet")->at(engine->caret().index);
  EXPECT_EQ(next.name, "var");
  EXPECT_EQ(next.get("data"), "9");
  frames(2);
  EXPECT_EQ(var("f.x"), "9");
  EXPECT_EQ(var("f.after"), "1");
  EXPECT_EQ(engine->state(), kStateStopped);
}

TEST_F(SaveGameTest, GlobalVariableChangedAfterTheSaveSurvivesTheLoadTag) {
  boot(
      "[save file=b.dat]\n"
      "[var name=g.count data=$g.count+1]\n"
      "[var name=f.count data=$f.count+1]\n"
      "[if estimate=$g.count<3]\n"
      "[load file=b.dat]\n"
      "[/if]\n"
      "[stop]\n");
  frames(3);
  // Each load resumes after the save tag: the global count goes on, the game count does not.
  EXPECT_EQ(var("g.count"), "3");
  EXPECT_EQ(var("f.count"), "1");
  EXPECT_EQ(engine->state(), kStateStopped);
}

TEST_F(SaveGameTest, EditedScriptRepairsTheCallStack) {
  boot(kGame);
  frames(2);
  // The same lines, one more block before the call's return point.
  write("main.iet",
        "[var name=f.x data=5][var name=f.y data=1]\n"
        "[call label=sub]\n"
        "[var name=f.after data=1]\n"
        "[stop]\n"
        "*sub\n"
        "[save file=a.dat]\n"
        "[var name=f.x data=9]\n"
        "[return]\n");
  takeConsole();
  ASSERT_TRUE(engine->loadGame("a.dat"));
  EXPECT_NE(takeConsole().find("ロードデータを自己修復しました file:main.iet index:2->3"),
            std::string::npos);
  EXPECT_EQ(engine->callStack().front().index, 3);
}

TEST_F(SaveGameTest, EveryCutOfTheFileFailsAndChangesNothing) {
  boot(kGame);
  frames(2);
  CMemory bytes;
  ASSERT_FALSE(engine->saveData().readFile("a.dat", bytes));
  engine->variables().setString("f.marker", "kept");
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_FALSE(engine->loadGameBytes(bytes.slice(0, length), "a.dat"));
    ASSERT_EQ(var("f.marker"), "kept");
    ASSERT_EQ(engine->caret().file, "main.iet");
    ASSERT_EQ(engine->callStack().size(), 0u);
  }
}

TEST_F(SaveGameTest, DamagedBytesNeverCrash) {
  boot(kGame);
  frames(2);
  CMemory bytes;
  ASSERT_FALSE(engine->saveData().readFile("a.dat", bytes));
  // Four bytes at every fourth offset after the envelope made a huge count, one place at a
  // time: counts, lengths, offsets and values all meet it.
  for (std::size_t at = kSaveEnvelopeSize; at + 4 <= bytes.size(); at += 4) {
    CMemory copy = CMemory::copyOf(bytes.data(), bytes.size());
    std::memset(copy.data() + at, 0xFF, 4);
    (void)engine->loadGameBytes(copy, "a.dat");
  }
}

TEST_F(SaveGameTest, ForbiddenTagsAreDroppedFromEveryPlace) {
  boot("[stop]\n");
  struct SCase {
    const char* name;
    std::function<void(SSavedGame&)> change;
    std::function<bool(CVelmora&)> harmless;
  };
  const CScriptBlock outside("callnative", CScriptParameters(), 1);
  CScriptParameters viaHandler;
  viaHandler.insert_or_assign("handler", "openbrowser");
  const CScriptBlock handlerOutside("setonhidein", viaHandler, 1);
  const std::vector<SCase> cases = {
      {"pending tag", [&](SSavedGame& g) { g.caret.pendingTags.push_back(outside); },
       [](CVelmora& e) { return e.caret().pendingTags.empty(); }},
      {"handler slot", [&](SSavedGame& g) { g.handlers[kHandlerHideIn] = handlerOutside; },
       [](CVelmora& e) { return e.handlerSlot(kHandlerHideIn).name.empty(); }},
      {"key handler", [&](SSavedGame& g) { g.keyHandlers[13] = CScriptBlock("file", {}, 1); },
       [](CVelmora& e) { return e.keyHandlers(false).empty(); }},
      {"text record",
       [&](SSavedGame& g) {
         g.textRecords[""] = {CScriptBlock("lyc", {}, 1), handlerOutside};
       },
       [](CVelmora& e) { return e.saveData().textRecords().empty(); }},
      {"layer record", [&](SSavedGame& g) { g.layerRecords["bg"] = {CScriptBlock("var", {}, 1)}; },
       [](CVelmora& e) { return e.saveData().layerRecords().empty(); }},
      {"effect record",
       [&](SSavedGame& g) { g.sounds.channels["fx"] = CScriptBlock("callnative", {}, 1); },
       [](CVelmora&) { return true; }},
      {"music record",
       [&](SSavedGame& g) {
         g.sounds.music = true;
         g.sounds.musicRecord = CScriptBlock("openbrowser", {}, 1);
       },
       [](CVelmora&) { return true; }},
      {"Lua hook", [&](SSavedGame& g) { g.luaHooks[kLuaHookLoad] = "os.execute('x')"; },
       [](CVelmora& e) { return e.luaHook(kLuaHookLoad).empty(); }},
  };
  for (const SCase& test : cases) {
    SCOPED_TRACE(test.name);
    takeConsole();
    ASSERT_TRUE(engine->loadGameBytes(craftedSave(test.change), "evil.dat"));
    EXPECT_TRUE(test.harmless(*engine));
    EXPECT_NE(takeConsole().find("evil.dat"), std::string::npos);
  }
}

TEST_F(SaveGameTest, StatesOutsideTheRestingOnesLoadAsRunning) {
  boot("[stop]\n[stop]\n");
  const std::vector<std::pair<std::int32_t, std::int32_t>> cases = {
      {1, 1}, {3, 3}, {4, 0}, {7, 0}, {12, 0}, {-5, 0}, {99, 0}};
  for (const auto& [savedState, loaded] : cases) {
    const std::int32_t saved = savedState;
    SCOPED_TRACE(saved);
    ASSERT_TRUE(engine->loadGameBytes(craftedSave([saved](SSavedGame& g) {
                                        g.caret.state = saved;
                                        g.caret.index = -3;
                                      }),
                                      "s.dat"));
    EXPECT_EQ(engine->state(), loaded);
    // A negative index stands at the end of the file.
    EXPECT_EQ(engine->caret().index, 2);
  }
}

TEST_F(SaveGameTest, ResetRebootsAndKeepsGlobalVariables) {
  boot(
      "[if estimate=$g.n<1]\n"
      "[var name=g.n data=1]\n"
      "[var name=f.a data=1]\n"
      "[reset]\n"
      "[/if]\n"
      "[stop]\n");
  frames(2);
  EXPECT_EQ(var("g.n"), "1");
  EXPECT_EQ(var("f.a"), "");
  EXPECT_EQ(engine->state(), kStateStopped);
}

TEST_F(SaveGameTest, AutosaveIsWrittenWhereItsSettingSays) {
  struct SCase {
    const char* script;
    bool closeWindow;
    bool written;
  };
  const std::vector<SCase> cases = {
      {"[autosave allow=2]\n@\n", false, true},   // entering a click wait
      {"[autosave allow=1]\n@\n", false, false},  // only when the window closes
      {"[autosave allow=1]\n[stop]\n", true, true},  {"[autosave allow=0]\n[stop]\n", true, false},
      {"[autosave allow=2]\n[exit]\n", true, false},  // a finished game is not autosaved
      {"[autosave allow=7]\n[stop]\n", true, false},  // other values leave the setting
  };
  for (const SCase& test : cases) {
    SCOPED_TRACE(test.script);
    std::filesystem::remove(directory.path() + "/save/autosave.dat");
    boot(test.script);
    frames(2);
    if (test.closeWindow) engine->onWindowClosed();
    EXPECT_EQ(std::filesystem::exists(directory.path() + "/save/autosave.dat"), test.written);
  }
}

}  // namespace
}  // namespace velmora
