/*
 * Checks that scriptCharsetOf picks UTF-8 only for the exact name utf-8 in any letter case and
 * gives Shift_JIS for anything else, and that scriptCharset follows changes to the ini.Charset
 * setting.
 */
#include "script/script_charset.h"

#include <gtest/gtest.h>

#include "base/dynamic_variables.h"
#include "script/character_length.h"

namespace velmora {
namespace {

TEST(ScriptCharset, OnlyUtf8SelectsUtf8) {
  const struct {
    const char* name;
    int charset;
  } cases[] = {
      {"utf-8", kCharsetUtf8},    {"UTF-8", kCharsetUtf8},         {"Utf-8", kCharsetUtf8},
      {"utf8", kCharsetShiftJis}, {"Shift_JIS", kCharsetShiftJis}, {"euc-jp", kCharsetShiftJis},
      {"", kCharsetShiftJis},     {"utf-8 ", kCharsetShiftJis},
  };
  for (const auto& c : cases) EXPECT_EQ(scriptCharsetOf(c.name), c.charset) << c.name;
}

TEST(ScriptCharset, ReadsTheSetting) {
  settings().setString("ini.Charset", "UTF-8");
  EXPECT_EQ(scriptCharset(), kCharsetUtf8);
  settings().setString("ini.Charset", "Shift_JIS");
  EXPECT_EQ(scriptCharset(), kCharsetShiftJis);
}

}  // namespace
}  // namespace velmora
