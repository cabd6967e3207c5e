/*
 * Checks CVariant, a value held as text or as a 32-bit integer that gives the other form when
 * asked. A new value is integer zero. Text converts to an integer with an optional 0x prefix, and
 * numbers past 32 bits either wrap or give -1. isNumeric and equalsInt apply a stricter check to
 * the whole text. The converted form is cached until the next set call replaces the value.
 */
#include "variables/variant.h"

#include <gtest/gtest.h>

#include <climits>

namespace velmora {
namespace {

TEST(Variant, NewValueIsIntegerZero) {
  CVariant value;
  EXPECT_FALSE(value.isString());
  EXPECT_EQ(value.getInt(), 0);
  EXPECT_EQ(value.getString(), "0");
}

// Leading blanks and a sign are skipped, and 0x right after the blanks switches to hex. A leading
// zero stays decimal, and reading stops at the first other character. Values up to 2^32 - 1 wrap,
// so "-4294967295" gives 1, and anything larger gives -1.
TEST(Variant, TextToIntegerConversion) {
  struct Case {
    const char* text;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"0x10", 16},
      {"0X1f", 31},
      {"010", 10},
      {"-3", -3},
      {"abc", 0},
      {"12abc", 12},
      {"99999999999", -1},
      {"", 0},
      {"  \t42", 42},
      {"+7", 7},
      {"-", 0},
      {"0x", 0},
      {"4294967295", -1},
      {"4294967296", -1},
      {"2147483648", INT_MIN},
      {"-2147483648", INT_MIN},
      {"-4294967295", 1},
      {"-99999999999", -1},
      {"0xFFFFFFFF", -1},
      {"0x1FFFFFFFF", -1},
      {"0xg", 0},
      {"1.5", 1},
      {" -0x10", 0},
      {"0x-5", 0},
  };
  for (const Case& c : cases) {
    CVariant value;
    value.setString(c.text);
    EXPECT_EQ(value.getInt(), c.expected) << '"' << c.text << '"';
    // The conversion is cached and stays the same.
    EXPECT_EQ(value.getInt(), c.expected) << '"' << c.text << '"';
    EXPECT_TRUE(value.isString());
    EXPECT_EQ(value.getString(), c.text);
  }
}

TEST(Variant, IntegerToText) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {-42, "-42"}, {0, "0"}, {7, "7"}, {INT_MIN, "-2147483648"}, {INT_MAX, "2147483647"}};
  for (const auto& [number, text] : cases) {
    CVariant value;
    value.setInt(number);
    EXPECT_EQ(value.getString(), text);
    EXPECT_FALSE(value.isString());
    EXPECT_EQ(value.getInt(), number);
  }
}

// isNumeric accepts, over the whole text, only an optional minus and decimal digits, or 0x and hex
// digits. The bare "-" and "0x" pass, while blanks, a plus sign or "-0x1" fail.
TEST(Variant, IsNumeric) {
  const std::pair<const char*, bool> cases[] = {
      {"", false},   {"-", true},   {"0x", true},    {"0xfF09", true}, {"0xg", false},
      {"+5", false}, {" 5", false}, {"1.5", false},  {"-12", true},    {"--1", false},
      {"05", true},  {"5 ", false}, {"-0x1", false}, {"0X1A", true},   {"abc", false},
  };
  for (const auto& [text, numeric] : cases) {
    CVariant value;
    value.setString(text);
    EXPECT_EQ(value.isNumeric(), numeric) << '"' << text << '"';
  }
  CVariant number;
  number.setInt(-9);
  EXPECT_TRUE(number.isNumeric());
}

TEST(Variant, EqualsIntNeedsANumericValue) {
  CVariant value;
  value.setString("5");
  EXPECT_TRUE(value.equalsInt(5));
  value.setString("5a");  // getInt would give 5, but the text is not a number
  EXPECT_FALSE(value.equalsInt(5));
  value.setString("0x05");
  EXPECT_TRUE(value.equalsInt(5));
  value.setInt(5);
  EXPECT_TRUE(value.equalsInt(5));
  EXPECT_FALSE(value.equalsInt(6));
}

// Each set call drops the cached other form, so getInt and getString never report a value from
// before the last set.
TEST(Variant, SettingDropsTheCachedOtherForm) {
  CVariant value;
  value.setString("12");
  EXPECT_EQ(value.getInt(), 12);
  value.setString("13");
  EXPECT_EQ(value.getInt(), 13);
  value.setInt(-1);
  EXPECT_EQ(value.getString(), "-1");
  value.setInt(2);
  EXPECT_EQ(value.getString(), "2");
  value.setString("x");
  EXPECT_EQ(value.getString(), "x");
  EXPECT_EQ(value.getInt(), 0);
}

}  // namespace
}  // namespace velmora
