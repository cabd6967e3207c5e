/*
 * Checks the variable store: which scope a name prefix picks, reads of absent names, the erase
 * rules, when the global-dirty flag is raised, how local frames shadow reads, and saving and
 * loading through CSerializer. The helpers saveStore and loadStore wrap one writer or reader
 * session around a whole save or load. Most tests check the outcome through find, the getters,
 * variables() and copyAllAsText, and do not inspect the stored bytes.
 */
#include "variables/velmora_variables.h"

#include <gtest/gtest.h>

#include "files/serializer.h"

namespace velmora {
namespace {

// beginWrite must come before save, and finish closes the block and hands it back as one CMemory.
CMemory saveStore(const CVelmoraVariables& store) {
  CSerializer writer;
  writer.beginWrite();
  store.save(writer);
  return writer.finish();
}

// ASSERT_TRUE in a void helper only returns from the helper, so a block the reader refuses fails
// the test and leaves the store unloaded.
void loadStore(CVelmoraVariables& store, const CMemory& block) {
  CSerializer reader;
  ASSERT_TRUE(reader.begin(block));
  store.load(reader);
}

// Only a lowercase s, g or t followed by a dot picks a scope; "g." with nothing after still counts
// as global, while "G.x", "gx", "g" and "" all fall back to Game.
TEST(VariableScopes, DecidedByTheExactPrefix) {
  EXPECT_EQ(scopeOf("s.x"), EVariableScope::System);
  EXPECT_EQ(scopeOf("g.x"), EVariableScope::Global);
  EXPECT_EQ(scopeOf("t.x"), EVariableScope::Temporary);
  EXPECT_EQ(scopeOf("g."), EVariableScope::Global);
  EXPECT_EQ(scopeOf("f.x"), EVariableScope::Game);
  EXPECT_EQ(scopeOf("G.x"), EVariableScope::Game);
  EXPECT_EQ(scopeOf("gx"), EVariableScope::Game);
  EXPECT_EQ(scopeOf("g"), EVariableScope::Game);
  EXPECT_EQ(scopeOf(""), EVariableScope::Game);
}

// The second find still gives nullptr, so getInt and getString return 0 and "" without inserting
// the name.
TEST(VariableStore, AbsentNamesReadAsDefaultsWithoutBeingCreated) {
  CVelmoraVariables store;
  EXPECT_EQ(store.find("missing"), nullptr);
  EXPECT_EQ(store.getInt("missing"), 0);
  EXPECT_EQ(store.getString("missing"), "");
  EXPECT_EQ(store.find("missing"), nullptr);
}

TEST(VariableStore, NamesAreCaseSensitive) {
  CVelmoraVariables store;
  store.setInt("f.A", 1);
  EXPECT_EQ(store.find("f.a"), nullptr);
  EXPECT_EQ(store.getInt("f.A"), 1);
}

TEST(VariableStore, EraseRules) {
  CVelmoraVariables store;
  // "a" has the family members a.0 and a.size, and "ab" shares its first letter without the dot;
  // "b" itself is never set.
  for (const char* name : {"a", "a.0", "a.size", "ab", "b.0", "b.size", "bc.0"}) {
    store.setInt(name, 1);
  }
  store.erase("a");  // exists: only itself goes
  EXPECT_EQ(store.find("a"), nullptr);
  EXPECT_NE(store.find("a.0"), nullptr);

  store.erase("a");  // no longer exists: the a.* family goes, ab stays
  EXPECT_EQ(store.find("a.0"), nullptr);
  EXPECT_EQ(store.find("a.size"), nullptr);
  EXPECT_NE(store.find("ab"), nullptr);

  // "b" does not exist, so its b.* family goes at once; bc.0 stays because it does not start with
  // "b.".
  store.erase("b");
  EXPECT_EQ(store.find("b.0"), nullptr);
  EXPECT_NE(store.find("bc.0"), nullptr);

  // An empty name clears everything still left, here ab and bc.0.
  store.erase("");
  EXPECT_TRUE(store.variables().empty());
}

// f., s. and t. names never raise the flag, whatever their values.
TEST(VariableStore, GlobalDirtyOnlyOnRealChangesOfGlobals) {
  CVelmoraVariables store;
  store.setInt("f.x", 1);
  store.setString("s.x", "a");
  store.setInt("t.x", 1);
  EXPECT_FALSE(store.globalDirty());

  store.setInt("g.x", 5);
  EXPECT_TRUE(store.globalDirty());
  store.clearGlobalDirty();
  store.setInt("g.x", 5);  // same number
  EXPECT_FALSE(store.globalDirty());
  store.setString("g.x", "5");  // same text
  EXPECT_FALSE(store.globalDirty());
  EXPECT_FALSE(store.find("g.x")->isString());  // and the integer stayed untouched

  // "05" is a different text from "5", so this counts as a real change, and the variable becomes a
  // string.
  store.setString("g.x", "05");
  EXPECT_TRUE(store.globalDirty());
  store.clearGlobalDirty();
  store.setInt("g.x", 5);  // "05" is numeric and equals 5
  EXPECT_FALSE(store.globalDirty());
  EXPECT_TRUE(store.find("g.x")->isString());

  // The flag is cleared after g.y is set, so only the following setInt is measured.
  store.setString("g.y", "abc");
  store.clearGlobalDirty();
  store.setInt("g.y", 0);  // "abc" reads as 0 but is not a number
  EXPECT_TRUE(store.globalDirty());
}

// Reads look in the top frame and then the main map, skipping any frames below it. Writes made
// through the store itself always go to the main map.
TEST(VariableStore, ReadsSeeOnlyTheCurrentFrameWritesLandInTheMainMap) {
  CVelmoraVariables store;
  // The encoding is set before the push so the new frame can be checked for inheriting it.
  store.setCharacterEncoding(CCompute::kUtf8);
  store.setInt("x", 2);
  store.setInt("y", 9);

  CVelmoraVariables& outer = store.pushLocalFrame();
  EXPECT_EQ(outer.characterEncoding(), CCompute::kUtf8);
  outer.setString("y", "outer");
  CVelmoraVariables& frame = store.pushLocalFrame();
  EXPECT_EQ(store.currentLocalFrame(), &frame);
  frame.setString("x", "1");

  EXPECT_EQ(store.getString("x"), "1");
  // This lands in the main map, so the frame's "1" still shadows it on the next read.
  store.setInt("x", 3);
  EXPECT_EQ(store.getString("x"), "1");
  EXPECT_EQ(store.variables().at("x").getInt(), 3);
  // The frame beneath the current one is never consulted.
  EXPECT_EQ(store.getInt("y"), 9);

  store.popLocalFrame();
  // The outer frame is current again: x is not in it, so the main map's 3 shows, while y now reads
  // the outer frame's "outer".
  EXPECT_EQ(store.getString("x"), "3");
  EXPECT_EQ(store.getString("y"), "outer");
  store.popLocalFrame();
  EXPECT_EQ(store.currentLocalFrame(), nullptr);
  store.popLocalFrame();  // nothing to pop
  EXPECT_EQ(store.localFrameCount(), 0u);
}

// The existing "a" entry is overwritten, not kept. The frame's "local" is left out, and the
// integer -4 is written as "-4".
TEST(VariableStore, CopyAllAsTextTakesTheOwnMapOnly) {
  CVelmoraVariables store;
  store.setInt("a", -4);
  store.setString("g.b", "text");
  store.pushLocalFrame().setString("local", "1");
  std::map<std::string, std::string> copy{{"a", "old"}};
  store.copyAllAsText(copy);
  EXPECT_EQ(copy, (std::map<std::string, std::string>{{"a", "-4"}, {"g.b", "text"}}));
}

TEST(VariableStore, SaveAndLoadRoundTrip) {
  CVelmoraVariables store;
  store.addQuoteCharacter('\'');
  store.addQuoteCharacter('"');
  store.setInt("f.n", 7);
  // The embedded NUL checks that a string keeps its full length of 4 bytes through save and load.
  store.setString("name", std::string("ab\0c", 4));
  store.setString("g.keep", "global");
  store.setString("s.keep", "system");
  store.setString("t.temp", "temporary");
  store.pushLocalFrame().setString("param", "p1");
  CVelmoraVariables& second = store.pushLocalFrame();
  second.setInt("param", 2);
  second.setString("other", "o");

  CVelmoraVariables loaded;
  // These stale entries must vanish, which shows that load replaces the variable map instead of
  // merging into it.
  loaded.setString("f.stale", "gone");
  loaded.setString("t.stale", "gone too");
  loadStore(loaded, saveStore(store));

  EXPECT_EQ(loaded.quoteCharacters(), (std::set<std::uint8_t>{'\'', '"'}));
  // Only game variables are in the store's own block; every one comes back as a text.
  EXPECT_EQ(loaded.variables().size(), 2u);
  ASSERT_NE(loaded.find("f.n"), nullptr);
  // f.n was saved as the integer 7 but comes back as the string "7".
  EXPECT_TRUE(loaded.find("f.n")->isString());
  EXPECT_EQ(loaded.getString("f.n"), "7");
  EXPECT_EQ(loaded.getString("name"), std::string("ab\0c", 4));
  // g., s. and t. names are all left out, leaving only f.n and name.
  EXPECT_EQ(loaded.find("g.keep"), nullptr);
  EXPECT_EQ(loaded.find("t.stale"), nullptr);

  // Both frames come back in the same order, with the second pushed frame on top.
  ASSERT_EQ(loaded.localFrameCount(), 2u);
  EXPECT_EQ(loaded.getString("param"), "2");
  EXPECT_EQ(loaded.getString("other"), "o");
  loaded.popLocalFrame();
  EXPECT_EQ(loaded.getString("param"), "p1");
  // Quote characters and text literals work after loading.
  EXPECT_EQ(loaded.compute("\"a\"+'b'"), "ab");
}

// The block holds only an unknown field 9, so quote characters, variables and the frame stack all
// keep what they had before the load.
TEST(VariableStore, AbsentFieldsLeaveMembersUnchanged) {
  CVelmoraVariables store;
  store.addQuoteCharacter('\'');
  store.setString("f.x", "1");
  store.pushLocalFrame();

  CSerializer writer;
  writer.beginWrite();
  writer.write(9, std::int32_t{0});  // a field the store does not know
  loadStore(store, writer.finish());

  EXPECT_EQ(store.quoteCharacters().size(), 1u);
  EXPECT_EQ(store.getString("f.x"), "1");
  EXPECT_EQ(store.localFrameCount(), 1u);
}

TEST(VariableStore, LoadedFramesHoldNoFramesOfTheirOwn) {
  // A crafted block whose frame carries a frame stack of its own: the nested stack is ignored,
  // so no file can make loading recurse without bound.
  CVelmoraVariables inner;
  inner.setString("deep", "1");
  CSerializer frameWriter;
  frameWriter.beginWrite();
  // The inner block claims one frame of its own, written with the full inner store.
  frameWriter.write(CVelmoraVariables::kFieldLocalFrames, std::uint32_t{1});
  frameWriter.put(static_cast<const ISerializable&>(inner));
  CMemory frameBlock = frameWriter.finish();

  CSerializer writer;
  writer.beginWrite();
  writer.write(CVelmoraVariables::kFieldLocalFrames, std::uint32_t{1});
  // The outer field holds one frame as a 32-bit byte length followed by the raw bytes of the inner
  // block.
  writer.put(std::uint32_t(frameBlock.size()));
  writer.stream().write(frameBlock.data(), frameBlock.size());
  CVelmoraVariables store;
  loadStore(store, writer.finish());
  ASSERT_EQ(store.localFrameCount(), 1u);
  EXPECT_EQ(store.currentLocalFrame()->localFrameCount(), 0u);
}

// Every prefix of a valid block is loaded, from 0 bytes up to one byte short. No prefix may yield
// more than the 5 variables and 1 frame that were saved.
TEST(VariableStore, TruncatedBlocksLoadWhatDecodes) {
  CVelmoraVariables store;
  store.addQuoteCharacter('\'');
  for (int i = 0; i < 5; ++i) store.setInt("v" + std::to_string(i), i);
  store.pushLocalFrame().setString("p", "x");
  CMemory whole = saveStore(store);
  for (std::size_t length = 0; length < whole.size(); ++length) {
    CVelmoraVariables loaded;
    CSerializer reader;
    // begin's result is not checked, so load also runs on a reader that refused a very short
    // prefix.
    reader.begin(CMemory::copyOf(whole.data(), length));
    loaded.load(reader);
    EXPECT_LE(loaded.variables().size(), 5u);
    EXPECT_LE(loaded.localFrameCount(), 1u);
  }
}

// saveScope writes only g. names, under field 2. loadScope finds nothing under field 1 and returns
// false, while field 2 merges in: g.a is replaced by the text "1", g.other stays, and the
// global-dirty flag is raised.
TEST(VariableStore, SaveAndLoadOneScope) {
  CVelmoraVariables store;
  store.setInt("g.a", 1);
  store.setString("g.b", "two");
  store.setString("s.c", "sys");
  store.setString("f.d", "game");
  CSerializer writer;
  writer.beginWrite();
  store.saveScope(writer, 2, CVelmoraVariables::kGlobalPrefix);
  CMemory block = writer.finish();

  CVelmoraVariables target;
  target.setString("g.a", "old");
  target.setString("g.other", "stays");
  CSerializer reader;
  ASSERT_TRUE(reader.begin(block));
  EXPECT_FALSE(target.loadScope(reader, 1));
  EXPECT_TRUE(target.loadScope(reader, 2));
  std::map<std::string, std::string> all;
  target.copyAllAsText(all);
  EXPECT_EQ(all, (std::map<std::string, std::string>{
                     {"g.a", "1"}, {"g.b", "two"}, {"g.other", "stays"}}));
  EXPECT_TRUE(target.find("g.a")->isString());
  EXPECT_TRUE(target.globalDirty());
}

}  // namespace
}  // namespace velmora
