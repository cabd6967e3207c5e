// CScriptParameters must behave as the std::map it replaced: byte order of keys, unique keys,
// later assignment replaces, and the same bytes when serialized.
#include "script/script_parameters.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "files/serializer.h"

namespace velmora {
namespace {

using Reference = std::map<std::string, std::string>;

std::vector<std::pair<std::string, std::string>> pairs(const CScriptParameters& parameters) {
  return {parameters.begin(), parameters.end()};
}

std::vector<std::pair<std::string, std::string>> pairs(const Reference& reference) {
  return {reference.begin(), reference.end()};
}

template <class M>
std::vector<std::uint8_t> encoded(const M& items) {
  CSerializer serializer;
  serializer.beginWrite();
  serializer.write(4, items);
  const CMemory memory = serializer.finish();
  return {memory.data(), memory.data() + memory.size()};
}

// The same operations on both containers, with keys whose bytes sort differently as signed
// and unsigned chars (Shift_JIS lead bytes), an empty key and a prefix of another key.
TEST(ScriptParameters, BehavesAsTheOrderedMap) {
  CScriptParameters parameters;
  Reference reference;
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"time", "5"}, {"\x82\xa0", "sjis"}, {"a", "1"},     {"", "empty"},
      {"ab", "2"},   {"a", "replaced"},    {"Z", "upper"}, {"0", "positional"},
  };
  for (const auto& [key, value] : steps) {
    parameters[key] = value;
    reference[key] = value;
  }
  EXPECT_EQ(pairs(parameters), pairs(reference));
  EXPECT_EQ(parameters.size(), reference.size());

  EXPECT_FALSE(parameters.emplace("ab", "ignored").second);
  EXPECT_TRUE(parameters.insert_or_assign("ab", "assigned").first->second == "assigned");
  reference.insert_or_assign("ab", "assigned");
  EXPECT_EQ(parameters.erase("time"), 1u);
  EXPECT_EQ(parameters.erase("time"), 0u);
  reference.erase("time");
  EXPECT_EQ(pairs(parameters), pairs(reference));

  EXPECT_EQ(parameters.count("a"), 1u);
  EXPECT_EQ(parameters.count("b"), 0u);
  EXPECT_EQ(parameters.at("\x82\xa0"), "sjis");
  EXPECT_THROW((void)parameters.at("missing"), std::out_of_range);
  EXPECT_EQ(parameters.find("missing"), parameters.end());
  EXPECT_EQ(encoded(parameters), encoded(reference));
}

TEST(ScriptParameters, FirstOfDuplicateKeysWinsInTheListAsInAMap) {
  const CScriptParameters parameters{{"b", "1"}, {"a", "2"}, {"b", "3"}};
  const Reference reference{{"b", "1"}, {"a", "2"}, {"b", "3"}};
  EXPECT_EQ(pairs(parameters), pairs(reference));
  EXPECT_EQ(parameters, (CScriptParameters{{"a", "2"}, {"b", "1"}}));
  EXPECT_FALSE(parameters == (CScriptParameters{{"a", "2"}}));
}

// A stored map with a repeated key (a damaged or hand-made block) loads as a map loads it: the
// later value replaces the earlier one.
TEST(ScriptParameters, LoadsTheMapEncodingLaterDuplicateReplacing) {
  CSerializer writer;
  writer.beginWrite();
  writer.write(
      4, std::vector<std::pair<std::string, std::string>>{{"x", "1"}, {"a", "2"}, {"x", "3"}});
  const CMemory memory = writer.finish();

  CSerializer reader;
  ASSERT_TRUE(reader.begin(memory));
  CScriptParameters parameters{{"stale", "gone"}};
  ASSERT_TRUE(reader.read(4, parameters));
  EXPECT_EQ(parameters, (CScriptParameters{{"a", "2"}, {"x", "3"}}));
}

}  // namespace
}  // namespace velmora
