// The compiled script form: round trip through the writer, and a reader that stops at damage.
#include "script/compiled_script.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "script_test_support.h"

namespace velmora {
namespace {

using test::dumpOf;
using test::parseScript;

// Views the string's storage as unsigned bytes; the pointer is valid only while text is alive and
// unchanged.
const std::uint8_t* bytesOf(const std::string& text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

// readCompiledScript returns true on failure. That flag goes out through damaged when one is
// given, and the partly filled script is returned either way.
CParsedScript readBack(const std::string& compiled, bool* damaged = nullptr) {
  CParsedScript script;
  const bool failed = readCompiledScript(bytesOf(compiled), compiled.size(), script);
  if (damaged) *damaged = failed;
  return script;
}

// Four bytes, lowest first, so 2 becomes 02 00 00 00.
void putU32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i));
}

// The length does not count the zero byte that follows the string.
void putString(std::string& out, const std::string& value) {
  putU32(out, static_cast<std::uint32_t>(value.size()));
  out += value;
  out += '\0';
}

TEST(CompiledScript, RoundTripKeepsBlocksAndLabels) {
  const CParsedScript parsed = parseScript(
      "*top\n[if estimate=1]\n\x82\xA0@\n[else]\n[bg file=\"a b.png\"]\n[/if]\n*mid\n*also\n"
      "[lua]x=1[/lua]\n*end\n");
  const std::string compiled = writeCompiledScript(parsed);
  ASSERT_TRUE(isCompiledScript(bytesOf(compiled), compiled.size()));
  bool damaged = true;
  const CParsedScript back = readBack(compiled, &damaged);
  EXPECT_FALSE(damaged);
  EXPECT_EQ(back.blocks, parsed.blocks);
  EXPECT_EQ(back.labels, parsed.labels);
  // A label takes the count of blocks read before it, so a label after the last block equals the
  // block count.
  EXPECT_EQ(back.labels.at("end"), static_cast<std::int32_t>(parsed.blocks.size()));
  EXPECT_TRUE(back.messages.empty());
}

TEST(CompiledScript, LayoutOfOneBlockAndOneLabel) {
  CParsedScript script;
  script.labels["s"] = 0;
  script.blocks.emplace_back("wait", CScriptBlock::Parameters{{"time", "5"}}, 3);
  // After the five header bytes come an item count (2) and the items in order. Kind 1 is a label
  // stored by name only, which takes the index of the next block. Kind 0 is a block: its name, its
  // line, a parameter count, then key and value strings.
  std::string expected("VSB\x01", 4);
  expected += '\0';
  putU32(expected, 2);
  putU32(expected, 1);
  putString(expected, "s");
  putU32(expected, 0);
  putString(expected, "wait");
  putU32(expected, 3);
  putU32(expected, 1);
  putString(expected, "time");
  putString(expected, "5");
  EXPECT_EQ(writeCompiledScript(script), expected);
}

// Only the five header bytes are checked: the fourth may be any value, the fifth must be zero and
// the letters must be uppercase.
TEST(CompiledScript, RecognisedByHeaderOnly) {
  const struct {
    std::string bytes;
    bool compiled;
  } cases[] = {
      {std::string("VSB\x07\0", 5), true},
      {std::string("VSB\x07\x01", 5), false},
      {std::string("VSB\x07", 4), false},
      {std::string("vsb\x07\0", 5), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isCompiledScript(bytesOf(c.bytes), c.bytes.size()), c.compiled);
}

TEST(CompiledScript, UnknownKindsAreSkipped) {
  std::string data("VSB\x01", 4);
  data += '\0';
  putU32(data, 3);
  // The item of kind 7 with one string is passed over, and the label after block a still gets
  // index 1.
  putU32(data, 7);
  putString(data, "ignored");
  putU32(data, 0);
  putString(data, "a");
  putU32(data, 1);
  putU32(data, 0);
  putU32(data, 1);
  putString(data, "after");
  EXPECT_EQ(dumpOf(readBack(data)), "1:a|*after=1|");
}

// Every prefix of a valid file decodes the complete items before the cut and stops; counts and
// lengths far beyond the data end the decoding instead of reading on.
TEST(CompiledScript, TruncatedOrDamagedDataStopsDecoding) {
  const std::string compiled = writeCompiledScript(parseScript("*a\n[x k=v]\n1\n[y]\n*b\n"));
  const CParsedScript whole = readBack(compiled);
  // Size 0 is included, and every cut must be reported as damaged.
  for (std::size_t size = 0; size < compiled.size(); ++size) {
    const std::string cut = compiled.substr(0, size);
    bool damaged = false;
    const CParsedScript part = readBack(cut, &damaged);
    EXPECT_TRUE(damaged) << size;
    ASSERT_LE(part.blocks.size(), whole.blocks.size());
    for (std::size_t i = 0; i < part.blocks.size(); ++i) EXPECT_EQ(part.blocks[i], whole.blocks[i]);
  }

  std::string hugeCount("VSB\x01", 4);
  hugeCount += '\0';
  // The item count is far beyond the data, and block a is not kept because its parameter count
  // runs past the end first.
  putU32(hugeCount, 0xFFFFFFFF);
  putU32(hugeCount, 0);
  putString(hugeCount, "a");
  putU32(hugeCount, 1);
  putU32(hugeCount, 0xFFFFFFF0);  // parameter count
  bool damaged = false;
  EXPECT_EQ(dumpOf(readBack(hugeCount, &damaged)), "");
  EXPECT_TRUE(damaged);

  std::string hugeLength("VSB\x01", 4);
  hugeLength += '\0';
  putU32(hugeLength, 1);
  putU32(hugeLength, 0);
  // A string length of 0xFFFFFFFF with only three bytes left ends decoding with nothing read.
  putU32(hugeLength, 0xFFFFFFFF);
  hugeLength += "abc";
  EXPECT_EQ(dumpOf(readBack(hugeLength, &damaged)), "");
  EXPECT_TRUE(damaged);
}

TEST(CompiledScript, ParserLoadsEitherForm) {
  const std::string compiled = writeCompiledScript(parseScript("[a]\n*l\n"));
  CVelmoraParser parser(nullptr);
  // load tells the compiled form by its header; otherwise it parses the bytes as text in the given
  // charset.
  parser.load(bytesOf(compiled), compiled.size(), kCharsetShiftJis);
  EXPECT_EQ(dumpOf(parser.script()), "1:a|*l=1|");

  const std::string text = "[b]";
  CVelmoraParser textParser(nullptr);
  textParser.load(bytesOf(text), text.size(), kCharsetShiftJis);
  EXPECT_EQ(dumpOf(textParser.script()), "1:b|");
}

}  // namespace
}  // namespace velmora
