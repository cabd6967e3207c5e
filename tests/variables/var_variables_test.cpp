// var_exist, delete, array and random, and the table that finds the functions.
#include <gtest/gtest.h>

#include <limits>

#include "var_fixture.h"

namespace velmora {
namespace {

// Every name of the var tag's library must resolve. Names outside it must give null, including the
// empty name and near-misses that differ in case or by a suffix.
TEST(SystemFunctionTable, FindsEveryFunctionOfThisLibraryAndNothingElse) {
  for (const char* name : {"var_exist",
                           "delete",
                           "array",
                           "random",
                           "length",
                           "find",
                           "substr",
                           "implode",
                           "explode",
                           "convert_encoding",
                           "to_utf8",
                           "to_sjis",
                           "character_reference_to_utf8",
                           "url_encode",
                           "url_decode",
                           "base64_encode",
                           "hmac_sha1_base64",
                           "date",
                           "unixtime",
                           "os",
                           "file_exist",
                           "file_update_time",
                           "file_crc"}) {
    EXPECT_NE(findSystemFunction(name), nullptr) << name;
  }
  // Engine-level functions and unknown names are not in this table; names are case-sensitive.
  for (const char* name : {"screen_width", "get_font", "", "Random", "randomx", "zzz"}) {
    EXPECT_EQ(findSystemFunction(name), nullptr) << name;
  }
}

using VarExistTest = VarFunctionTest;

// Without local, lookup tries the current local frame and then the main map. With local=1 only the
// current frame counts, so a name in the main map reads as absent.
TEST_F(VarExistTest, LooksAtTheLocalFrameFirstOrOnlyAtItWithLocal) {
  variables.setInt("main", 1);
  run("var_exist", {{"target", "main"}, {"name", "r"}});
  EXPECT_EQ(number("r"), 1);
  run("var_exist", {{"target", "absent"}, {"name", "r"}});
  EXPECT_EQ(number("r"), 0);
  // Without a frame, nothing is local.
  run("var_exist", {{"target", "main"}, {"name", "r"}, {"local", "1"}});
  // With no frame pushed there is nothing local, so even an existing main variable gives 0.
  EXPECT_EQ(number("r"), 0);

  variables.pushLocalFrame().setString("param", "x");
  run("var_exist", {{"target", "param"}, {"name", "r"}});
  EXPECT_EQ(number("r"), 1);
  run("var_exist", {{"target", "param"}, {"name", "r"}, {"local", "1"}});
  EXPECT_EQ(number("r"), 1);
  run("var_exist", {{"target", "main"}, {"name", "r"}, {"local", "1"}});
  EXPECT_EQ(number("r"), 0);
  // "0" switches local off again.
  run("var_exist", {{"target", "main"}, {"name", "r"}, {"local", "0"}});
  EXPECT_EQ(number("r"), 1);
  // The result went to the main map, not into the frame.
  EXPECT_EQ(variables.currentLocalFrame()->variables().count("r"), 0u);
}

// var_exist only reads, so a missing target stays undefined afterwards.
TEST_F(VarExistTest, ReadingANameDoesNotCreateIt) {
  run("var_exist", {{"target", "ghost"}, {"name", "r"}});
  EXPECT_FALSE(defined("ghost"));
}

using DeleteAndArrayTest = VarFunctionTest;

// delete removes a.size and a.0 but not ab, so the family is the names starting with "a." rather
// than with "a".
TEST_F(DeleteAndArrayTest, ArrayCreatesTheCounterAndDeleteRemovesTheFamily) {
  run("array", {{"name", "a"}});
  EXPECT_TRUE(defined("a.size"));
  EXPECT_EQ(number("a.size"), 0);
  variables.setString("a.0", "x");
  variables.setString("ab", "kept");
  run("delete", {{"name", "a"}});
  EXPECT_FALSE(defined("a.size"));
  EXPECT_FALSE(defined("a.0"));
  EXPECT_TRUE(defined("ab"));
}

// When the name itself exists, delete removes just that variable and leaves a.0 in place.
TEST_F(DeleteAndArrayTest, DeleteOfAnExistingNameRemovesOnlyThatName) {
  variables.setInt("a", 1);
  variables.setInt("a.0", 2);
  run("delete", {{"name", "a"}});
  EXPECT_FALSE(defined("a"));
  EXPECT_TRUE(defined("a.0"));
}

// what labels the case for SCOPED_TRACE, and draw is the single value queued on the fake host.
struct RandomCase {
  const char* what;
  CSystemCall::Parameters range;  // min and max, as present
  std::uint32_t draw;
  std::int32_t expected;
};

using RandomTest = VarFunctionTest;

// The cases match min + draw % (max - min + 1), with the ends swapped when reversed. A die with
// draw 65535 gives 1 + 3 = 4, -10..-5 with draw 7 gives -10 + 1 = -9, and 6..1 becomes 1..6 so
// draw 5 gives 6. A span of 2^32 cannot fit in 32 bits, yet draw 9 still lands at kMin + 9.
TEST_F(RandomTest, MapsTheDrawIntoTheRangeWithoutEverDividingByZero) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  // "abc" reads as 0 and "0x10" as 16, so the last case becomes the range 0..16 and draw 3 gives
  // 3. A lone min or max is ignored and the raw draw comes back.
  const RandomCase cases[] = {
      {"no range gives the draw", {}, 65535, 65535},
      {"die, lowest", {{"min", "1"}, {"max", "6"}}, 0, 1},
      {"die, highest", {{"min", "1"}, {"max", "6"}}, 5, 6},
      {"die wraps", {{"min", "1"}, {"max", "6"}}, 6, 1},
      {"die, large draw", {{"min", "1"}, {"max", "6"}}, 65535, 1 + 65535 % 6},
      {"negative range", {{"min", "-10"}, {"max", "-5"}}, 7, -9},
      {"single value", {{"min", "3"}, {"max", "3"}}, 1234, 3},
      {"reversed ends", {{"min", "6"}, {"max", "1"}}, 5, 6},
      {"max one below min", {{"min", "5"}, {"max", "4"}}, 1, 5},
      {"whole int32 span",
       {{"min", std::to_string(kMin)}, {"max", std::to_string(kMax)}},
       9,
       kMin + 9},
      {"span beyond int32 reversed",
       {{"min", std::to_string(kMax)}, {"max", std::to_string(kMin)}},
       9,
       kMin + 9},
      {"top of the range",
       {{"min", std::to_string(kMax - 1)}, {"max", std::to_string(kMax)}},
       3,
       kMax},
      {"only min gives the draw", {{"min", "100"}}, 42, 42},
      {"only max gives the draw", {{"max", "100"}}, 42, 42},
      {"texts read as integers", {{"min", "0x10"}, {"max", "abc"}}, 3, 3},
  };
  for (const RandomCase& c : cases) {
    SCOPED_TRACE(c.what);
    // One draw is queued per call. An extra draw would get 0 from the fake host and would show up
    // in drawCount.
    host.draws = {c.draw};
    CSystemCall::Parameters parameters = c.range;
    parameters["name"] = "r";
    run("random", parameters);
    EXPECT_EQ(number("r"), c.expected);
    // The result is stored as an integer, not as text.
    EXPECT_FALSE(variables.find("r")->isString());
  }
  // Exactly one draw per call.
  EXPECT_EQ(host.drawCount, static_cast<int>(std::size(cases)));
}

}  // namespace
}  // namespace velmora
