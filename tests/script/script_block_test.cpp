/*
 * Checks how CScriptBlock saves through CSerializer: the line goes under field 2, the name under
 * 3, the parameters under 4 and nothing under 1, and load reads all of it back as an equal block.
 * load also accepts an older layout in which field 1 holds a marker: with 0 the name becomes a
 * print block's data, and with 1 it stays the name.
 */
#include "script/script_block.h"

#include <gtest/gtest.h>

#include "files/serializer.h"

namespace velmora {
namespace {

// beginWrite must come before save, and finish hands back the written memory.
CMemory saved(const CScriptBlock& block) {
  CSerializer serializer;
  serializer.beginWrite();
  block.save(serializer);
  return serializer.finish();
}

CScriptBlock loaded(const CMemory& memory) {
  CSerializer serializer;
  serializer.begin(memory);
  CScriptBlock block;
  block.load(serializer);
  return block;
}

TEST(ScriptBlock, SavesLineNameAndParametersUnderTheirIds) {
  const CScriptBlock block("bg", {{"file", "a.png"}, {"id", "bg"}}, 12);
  const CMemory memory = saved(block);
  CSerializer serializer;
  ASSERT_TRUE(serializer.begin(memory));
  std::int32_t line = 0;
  std::string name;
  CScriptBlock::Parameters parameters;
  EXPECT_TRUE(serializer.read(2, line));
  EXPECT_TRUE(serializer.read(3, name));
  EXPECT_TRUE(serializer.read(4, parameters));
  EXPECT_FALSE(serializer.hasField(1));
  EXPECT_EQ(line, 12);
  EXPECT_EQ(name, "bg");
  EXPECT_EQ(parameters, block.parameters);
  EXPECT_EQ(loaded(memory), block);
}

TEST(ScriptBlock, OlderLayoutKeptTextInTheName) {
  const auto older = [](std::int32_t marker) {
    CSerializer serializer;
    serializer.beginWrite();
    serializer.write(1, marker);
    serializer.write(2, std::int32_t{4});
    serializer.write(3, std::string("hello"));
    return serializer.finish();
  };
  const CScriptBlock converted = loaded(older(0));
  EXPECT_EQ(converted.name, "print");
  EXPECT_EQ(converted.get("data"), "hello");
  EXPECT_EQ(converted.line, 4);

  const CScriptBlock kept = loaded(older(1));
  EXPECT_EQ(kept.name, "hello");
  EXPECT_FALSE(kept.has("data"));
}

}  // namespace
}  // namespace velmora
