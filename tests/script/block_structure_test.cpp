// if / elseif / else / loop resolved into jump blocks, and the warnings for stray ends.
#include <gtest/gtest.h>

#include "script_test_support.h"

namespace velmora {
namespace {

using test::dumpOf;
using test::parseScript;

// One scenario for both tests: what names it in the failure output, script is the source, and
// expected is the dump, with one bar-terminated entry per block or warning, each led by its line
// number.
struct Case {
  const char* what;
  const char* script;
  const char* expected;
};

TEST(BlockStructure, JumpTargets) {
  const Case cases[] = {
      {"if, elseif, else", "[if estimate=1]\n1A\n[elseif estimate=2]\n1B\n[else]\n1C\n[/if]\n[x]",
       "1:if <0B>index=3 estimate=1|2:print data=1A|0:<0B>goto <0B>index=7|"
       "3:elseif <0B>index=6 estimate=2|4:print data=1B|0:<0B>goto <0B>index=7|"
       "6:print data=1C|8:x|"},
      {"if alone", "[if]\n1\n[/if]\n", "1:if <0B>index=2|2:print data=1|"},
      {"if and else", "[if][else][/if]", "1:if <0B>index=2|0:<0B>goto <0B>index=2|"},
      {"loop", "[loop estimate=1]\n1\n[/loop]",
       "1:loop <0B>index=3 estimate=1|2:print data=1|0:<0B>goto <0B>index=0|"},
      {"if inside a loop", "[loop][if]1[else]2[/if][/loop]",
       "1:loop <0B>index=6|1:if <0B>index=4|1:print data=1|0:<0B>goto <0B>index=5|"
       "1:print data=2|0:<0B>goto <0B>index=0|"},
      {"nested ifs", "[if][if][/if][else][/if]",
       "1:if <0B>index=3|1:if <0B>index=2|0:<0B>goto <0B>index=3|"},
      {"unclosed if and loop keep no target", "[if]\n[loop]\n1\n", "1:if|2:loop|3:print data=1|"},
  };
  for (const Case& c : cases) EXPECT_EQ(dumpOf(parseScript(c.script)), c.expected) << c.what;
}

TEST(BlockStructure, StrayEndsAreWarnedWithTheirLine) {
  const Case cases[] = {
      {"elseif without if", "\n[elseif]", "!(2): elseif に対応する if が見つかりません。|"},
      {"else without if", "[else]", "!(1): else に対応する if が見つかりません。|"},
      {"/if without if", "[/if]", "!(1): /if に対応する if が見つかりません。|"},
      {"/loop without loop", "[/loop]", "!(1): /loop に対応する loop が見つかりません。|"},
      {"else after else", "[if]\n[else]\n[else]\n[/if]",
       "1:if <0B>index=2|0:<0B>goto <0B>index=2|!(3): else の次に else がきています。|"},
      {"elseif after else", "[if]\n[else]\n[elseif]\n[/if]",
       "1:if <0B>index=2|0:<0B>goto <0B>index=2|!(3): else の次に elseif がきています。|"},
  };
  for (const Case& c : cases) EXPECT_EQ(dumpOf(parseScript(c.script)), c.expected) << c.what;
}

}  // namespace
}  // namespace velmora
