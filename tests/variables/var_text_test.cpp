// length, find, substr, implode and explode.
#include <gtest/gtest.h>

#include "var_fixture.h"
#include "variables/text_functions.h"

namespace velmora {
namespace {

constexpr char kNegativeMessage[] =
    "positionパラメータまたはlengthパラメータに負の値が設定されています。";
constexpr char kOverflowMessage[] =
    "positionパラメータとlengthパラメータの合計が、sourceパラメータの長さを超えています。";

using LengthAndFindTest = VarFunctionTest;

TEST_F(LengthAndFindTest, CountBytes) {
  const struct {
    std::string source;
    std::int32_t length;
  } cases[] = {
      {"abc", 3}, {"", 0}, {"\x82\xA0", 2}, {"\xE3\x81\x82", 3}, {std::string(1, '\0'), 1}};
  for (const auto& c : cases) {
    run("length", {{"source", c.source}, {"name", "n"}});
    EXPECT_EQ(number("n"), c.length) << c.source;
  }
  run("length", {{"name", "n"}});
  EXPECT_EQ(number("n"), 0);
}

TEST_F(LengthAndFindTest, FindGivesTheFirstByteOffsetOrMinusOne) {
  const struct {
    const char* source;
    const char* string;
    std::int32_t offset;
  } cases[] = {
      {"abcabc", "c", 2}, {"abcabc", "bc", 1}, {"abc", "x", -1},  {"abc", "", 0},
      {"", "", 0},        {"", "a", -1},       {"ab", "abc", -1},
  };
  for (const auto& c : cases) {
    run("find", {{"source", c.source}, {"string", c.string}, {"name", "n"}});
    EXPECT_EQ(number("n"), c.offset) << c.source << " / " << c.string;
  }
}

struct SubstrCase {
  const char* source;
  const char* position;
  const char* length;
  const char* result;   // null: the result is left unchanged
  const char* warning;  // null: no message
};

using SubstrTest = VarFunctionTest;

TEST_F(SubstrTest, CutsOrReportsAndLeavesTheResultAlone) {
  const SubstrCase cases[] = {
      {"abcd", "1", "2", "bc", nullptr},
      {"abcd", "0", "4", "abcd", nullptr},
      {"abcd", "4", "0", "", nullptr},
      {"abcd", "0", "0", "", nullptr},
      {"", "0", "0", "", nullptr},
      {"abcd", "3", "2", nullptr, kOverflowMessage},
      {"abcd", "5", "0", nullptr, kOverflowMessage},
      {"abcd", "-1", "2", nullptr, kNegativeMessage},
      {"abcd", "1", "-2", nullptr, kNegativeMessage},
      // Sums that overflow 32 bits are still beyond the text.
      {"abcd", "2147483647", "2147483647", nullptr, kOverflowMessage},
      {"abcd", "1", "2147483647", nullptr, kOverflowMessage},
      // 4294967295 reads as -1.
      {"abcd", "4294967295", "1", nullptr, kNegativeMessage},
      {"abcd", "0x1", "0x2", "bc", nullptr},
  };
  for (const SubstrCase& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " " + c.position + " " + c.length);
    host.warnings.clear();
    variables.setString("r", "before");
    run("substr",
        {{"source", c.source}, {"position", c.position}, {"length", c.length}, {"name", "r"}});
    EXPECT_EQ(text("r"), c.result ? c.result : "before");
    if (c.warning) {
      EXPECT_EQ(host.warnings, std::vector<std::string>{c.warning});
    } else {
      EXPECT_TRUE(host.warnings.empty());
    }
  }
}

using ImplodeTest = VarFunctionTest;

TEST_F(ImplodeTest, JoinsTheElementsUpToSize) {
  variables.setInt("a.size", 3);
  variables.setString("a.0", "x");
  variables.setInt("a.1", 12);
  // a.2 is missing and reads as empty; a.3 lies beyond the size.
  variables.setString("a.3", "beyond");
  run("implode", {{"source", "a"}, {"name", "r"}});
  EXPECT_EQ(text("r"), "x,12,");
  run("implode", {{"source", "a"}, {"delimiter", "::"}, {"name", "r"}});
  EXPECT_EQ(text("r"), "x::12::");
  run("implode", {{"source", "a"}, {"delimiter", ""}, {"name", "r"}});
  EXPECT_EQ(text("r"), "x12");
}

TEST_F(ImplodeTest, EmptyOrNegativeSizeGivesTheEmptyTextAndNoSourceDoesNothing) {
  run("array", {{"name", "a"}});
  run("implode", {{"source", "a"}, {"name", "r"}});
  EXPECT_TRUE(defined("r"));
  EXPECT_EQ(text("r"), "");
  variables.setInt("b.size", -5);
  variables.setString("r", "x");
  run("implode", {{"source", "b"}, {"name", "r"}});
  EXPECT_EQ(text("r"), "");
  variables.setString("r", "kept");
  run("implode", {{"name", "r"}});
  EXPECT_EQ(text("r"), "kept");
}

TEST_F(ImplodeTest, AHugeSizeIsBoundedByTheElementsThatExist) {
  // Sizes up to 2^31 - 1 must not be counted up to: the result is built from the elements
  // that exist, in index order, including one in a local frame that hides the main map's.
  variables.setString("a.0", "x");
  variables.setString("a.7", "y");
  variables.setString("a.1000000", "z");
  variables.setString("a.01", "not an element");
  variables.setString("a.-1", "not an element");
  variables.setString("a.99999999999", "not an element");
  variables.pushLocalFrame().setString("a.7", "local");
  struct Case {
    const char* size;
    const char* delimiter;
    std::string expected;
  };
  const Case cases[] = {
      {"2147483647", "", "xlocalz"},
      {"1000000", "", "xlocal"},
      // A small size is looked up index by index, with the same result.
      {"8", "", "xlocal"},
      {"8", "-", "x-------local"},
      // A delimiter repeated until the last index.
      {"1000002", ",", "x" + std::string(7, ',') + "local" + std::string(999993, ',') + "z,"},
  };
  for (const Case& c : cases) {
    variables.setString("a.size", c.size);
    run("implode", {{"source", "a"}, {"delimiter", c.delimiter}, {"name", "r"}});
    EXPECT_EQ(text("r"), c.expected) << c.size << " '" << c.delimiter << "'";
  }
  EXPECT_TRUE(host.warnings.empty());
}

TEST_F(ImplodeTest, AResultBeyondTheTextLimitIsReportedAndNotWritten) {
  variables.setString("r", "kept");
  // 2^31 - 2 delimiters are refused before any work.
  variables.setString("a.size", "2147483647");
  run("implode", {{"source", "a"}, {"name", "r"}});
  EXPECT_EQ(text("r"), "kept");
  // Two halves of the limit make exactly the limit; a delimiter between them is one too many.
  variables.setString("b.size", "2");
  variables.setString("b.0", std::string(CCompute::kMaxTextLength / 2, 'b'));
  variables.setString("b.1", std::string(CCompute::kMaxTextLength / 2, 'b'));
  run("implode", {{"source", "b"}, {"delimiter", ""}, {"name", "r"}});
  EXPECT_EQ(text("r").size(), CCompute::kMaxTextLength);
  variables.setString("r", "kept");
  run("implode", {{"source", "b"}, {"delimiter", ","}, {"name", "r"}});
  EXPECT_EQ(text("r"), "kept");
  EXPECT_EQ(host.warnings, std::vector<std::string>(2, kTextTooLongResultMessage));
}

struct ExplodeCase {
  std::string source;
  const char* delimiter;  // null: default
  const char* escape;     // null: default
  std::vector<std::string> elements;
};

TEST(ExplodeText, SplitsWithEscapesAndShiftJisCharacters) {
  const ExplodeCase cases[] = {
      {"a,b\\,c,", nullptr, nullptr, {"a", "b,c", ""}},
      {"", nullptr, nullptr, {""}},
      {",", nullptr, nullptr, {"", ""}},
      {"abc", nullptr, nullptr, {"abc"}},
      {"a\\\\,b", nullptr, nullptr, {"a\\", "b"}},
      // An escape at the end protects nothing and disappears.
      {"a\\", nullptr, nullptr, {"a"}},
      // An escaped line feed is not protected: only the escape goes.
      {"a\\\nb", "\n", nullptr, {"a", "b"}},
      {"a\\\nb", nullptr, nullptr, {"a\nb"}},
      {"a::b:c", "::", nullptr, {"a", "b:c"}},
      {"a:::b", "::", nullptr, {"a", ":b"}},
      // Several escape characters; an empty escape set escapes nothing.
      {"a#,b!,c", nullptr, "#!", {"a,b,c"}},
      {"a\\,b", nullptr, "", {"a\\", "b"}},
      // 0x95 0x5C is one Shift_JIS character whose trail byte is "\"; it is not an escape.
      {"\x95\x5C,b", nullptr, nullptr, {"\x95\x5C", "b"}},
      // A trail byte equal to the delimiter stays with its character.
      {"\x81\x2C"
       "a,b",
       nullptr,
       nullptr,
       {"\x81\x2C"
        "a",
        "b"}},
      // A lead byte at the very end is kept alone.
      {"a,\x81", nullptr, nullptr, {"a", "\x81"}},
      // An empty delimiter never matches.
      {"a,b", "", nullptr, {"a,b"}},
  };
  for (const ExplodeCase& c : cases) {
    EXPECT_EQ(explodeText(c.source, c.delimiter ? c.delimiter : ",", c.escape ? c.escape : "\\"),
              c.elements)
        << c.source;
  }
}

using ExplodeTest = VarFunctionTest;

TEST_F(ExplodeTest, WritesSizeAndElementsAsTexts) {
  run("explode", {{"source", "1,b\\,c,"}, {"name", "e"}});
  EXPECT_EQ(number("e.size"), 3);
  EXPECT_EQ(text("e.0"), "1");
  EXPECT_TRUE(variables.find("e.0")->isString());
  EXPECT_EQ(text("e.1"), "b,c");
  EXPECT_EQ(text("e.2"), "");
  EXPECT_FALSE(defined("e.3"));

  // Explode then implode gives the text back when nothing was escaped.
  run("explode", {{"source", "x|y||z"}, {"delimiter", "|"}, {"name", "f"}});
  run("implode", {{"source", "f"}, {"delimiter", "|"}, {"name", "g"}});
  EXPECT_EQ(text("g"), "x|y||z");

  variables.erase("");
  run("explode", {{"name", "e"}});
  EXPECT_FALSE(defined("e.size"));
}

}  // namespace
}  // namespace velmora
