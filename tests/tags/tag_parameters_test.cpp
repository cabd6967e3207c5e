// The parameter reader: each reading rule on the texts scripts write, absent parameters with
// the caller's default, and the texts of the parameter messages.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "tags/tag_parameters.h"

namespace velmora {
namespace {

// A block with the one parameter "v" = `value`.
CScriptBlock withValue(const std::string& value) {
  return CScriptBlock("t", {{"v", value}}, 1);
}

// A block with no parameters, so each reader returns the caller's default.
const CScriptBlock kEmpty("t", {}, 1);

TEST(TagParameters, IntegersReadTheLeadingDecimalNumber) {
  struct SCase {
    const char* text;
    std::int32_t value;
  };
  // The text may start with blanks, then an optional sign directly before the digits. Reading
  // stops at the first non-digit, there is no hexadecimal, and overflow clamps to INT_MIN or
  // INT_MAX. The default of 99 never appears: a present but unreadable value gives 0.
  const SCase cases[] = {
      {"42", 42},
      {"  \t42", 42},
      {"+7", 7},
      {"-7", -7},
      {"- 7", 0},
      {"12px", 12},
      {"3.9", 3},
      {"0x10", 0},
      {"abc", 0},
      {"", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"99999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
  };
  for (const SCase& c : cases) EXPECT_EQ(paramInt(withValue(c.text), "v", 99), c.value) << c.text;
  // Only an absent parameter takes the default, which is 0 when it is not given.
  EXPECT_EQ(paramInt(kEmpty, "v"), 0);
  EXPECT_EQ(paramInt(kEmpty, "v", -5), -5);
}

TEST(TagParameters, SwitchesAreOnUnlessExactlyZero) {
  struct SCase {
    const char* text;
    bool on;
  };
  // Only the exact text "0" is off. Anything else is on, the empty text included, whatever the
  // default.
  const SCase cases[] = {
      {"0", false}, {"1", true},  {"", true},    {"00", true},
      {" 0", true}, {"-0", true}, {"off", true}, {"false", true},
  };
  for (const SCase& c : cases) {
    EXPECT_EQ(paramBool(withValue(c.text), "v", false), c.on) << c.text;
    EXPECT_EQ(paramBool(withValue(c.text), "v", true), c.on) << c.text;
  }
  EXPECT_TRUE(paramBool(kEmpty, "v", true));
  EXPECT_FALSE(paramBool(kEmpty, "v", false));
}

TEST(TagParameters, ColoursAreLeadingHexadecimalDigits) {
  struct SCase {
    const char* text;
    std::uint32_t colour;
  };
  // Hex digits in either case are read up to the first other character, with no blank or 0x prefix
  // allowed, so "0x10" reads the 0 and stops. Nine digits keep only the low 32 bits: 0x123456789
  // becomes 0x23456789.
  const SCase cases[] = {
      {"ff0000", 0xFF0000u},
      {"80FF00aa", 0x80FF00AAu},
      {"FfFfFfFf", 0xFFFFFFFFu},
      {"12zz", 0x12u},
      {"0x10", 0x0u},
      {"", 0x0u},
      {"g1", 0x0u},
      {" ff", 0x0u},
      {"123456789", 0x23456789u},
  };
  for (const SCase& c : cases) EXPECT_EQ(paramColor(withValue(c.text), "v"), c.colour) << c.text;
  EXPECT_EQ(paramColor(kEmpty, "v"), 0u);
  EXPECT_EQ(paramColor(kEmpty, "v", 0xFFFFFFu), 0xFFFFFFu);
}

TEST(TagParameters, PercentBecomesSixteenDotSixteen) {
  struct SCase {
    const char* text;
    std::int32_t fixed;
  };
  // A percentage p becomes p * 65536 / 100, truncated: 50 gives 32768 (0x8000), 150 gives 98304
  // (0x18000), 1 gives 655.
  const SCase cases[] = {
      {"100", 0x10000},
      {"0", 0},
      {"50", 0x8000},
      {"150", 0x18000},
      {"33", 21626},  // 33 * 65536 / 100 = 21626.88, truncated
      {"-50", -0x8000},
      {"-133", -87162},  // -65536 + (-33 * 65536) / 100, each part truncated toward zero
      {"1", 655},
      {"x", 0},
      {"2147483647", INT_MAX},  // far beyond 32 bits in 16.16: clamped
      {"-2147483648", INT_MIN},
  };
  for (const SCase& c : cases) {
    // The default 12345 never appears, because every case has a value. An unreadable one ("x")
    // gives 0.
    EXPECT_EQ(paramPercent(withValue(c.text), "v", 12345), c.fixed) << c.text;
  }
  EXPECT_EQ(paramPercent(kEmpty, "v"), 0);
  EXPECT_EQ(paramPercent(kEmpty, "v", 0x10000), 0x10000);
}

TEST(TagParameters, TextAndListsKeepEveryByte) {
  // Text comes back unchanged, spaces included.
  EXPECT_EQ(paramText(withValue(" a b "), "v"), " a b ");
  EXPECT_EQ(paramText(kEmpty, "v"), "");

  struct SCase {
    const char* text;
    std::vector<std::string> pieces;
  };
  // Every comma splits, with no trimming, so n commas give n + 1 pieces. An empty value gives one
  // empty piece, the same as an absent parameter.
  const SCase cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {",", {"", ""}},
      {"", {""}},
      {" x , y", {" x ", " y"}},
  };
  for (const SCase& c : cases) EXPECT_EQ(paramList(withValue(c.text), "v"), c.pieces) << c.text;
  EXPECT_EQ(paramList(kEmpty, "v"), (std::vector<std::string>{""}));
}

TEST(TagParameters, MessagesNameTheParameters) {
  // Several names are joined by the ideographic comma with no space, then the fixed message text
  // follows.
  EXPECT_EQ(missingParameterText({"role"}), "roleパラメータが必要です。");
  EXPECT_EQ(missingParameterText({"left", "top"}), "left、topパラメータが必要です。");
  EXPECT_EQ(badParameterText("module"), "moduleパラメータが不正です。");
}

}  // namespace
}  // namespace velmora
