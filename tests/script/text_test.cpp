// Text lines, click marks, labels, line starts and the leading-space rule.
#include <gtest/gtest.h>

#include "script_test_support.h"

namespace velmora {
namespace {

using test::dumpOf;
using test::parseScript;

// Same row shape as in the tag tests: a label, the script, and the expected dump.
struct Case {
  const char* what;
  const char* script;
  const char* expected;
};

// Each run of text becomes a "print" block holding the text in "data". An "@" closes the run and
// becomes its own block on the same line. An escaped newline joins two lines into one run, and
// that block takes the line where the run ends, which is 2.
TEST(ScriptText, TextRunsAndClickMarks) {
  const Case cases[] = {
      {"text then click mark", "1 line@\n", "1:print data=1 line|1:@|"},
      {"click mark between runs", "1@2\n", "1:print data=1|1:@|1:print data=2|"},
      {"escaped click mark and bracket", "1\\@\\[x]\n", "1:print data=1@[x]|"},
      {"escaped backslash", "1\\\\2\n", "1:print data=1\\2|"},
      {"TAB and CR are dropped", "1\t2\r\n", "1:print data=12|"},
      {"line of each run", "1\n\n2\n", "1:print data=1|3:print data=2|"},
      {"text at the end without newline", "1", "1:print data=1|"},
      {"run ended by a tag", "1[l]2\n", "1:print data=1|1:l|1:print data=2|"},
      {"escape at the very end", "1\\", "1:print data=1|"},
      {"escaped newline is taken into the text", "1\\\n2\n", "2:print data=1<0A>2|"},
  };
  // The label is attached to each failure, so the failing row is named.
  for (const Case& c : cases) EXPECT_EQ(dumpOf(parseScript(c.script)), c.expected) << c.what;
}

// A "*" at the start of a line, even after TABs, makes a label. Its value is the number of blocks
// made so far: 0 for "*start\n[a]" and 1 for "[a]\n*end". Spaces before the star, or a backslash,
// turn the line into text instead.
TEST(ScriptText, LineStartDecidesLabelsLineTagsAndText) {
  const Case cases[] = {
      {"label", "*start\n[a]", "2:a|*start=0|"},
      {"label with more words", "*start more words\n[a]", "2:a|*start=0|"},
      {"label after TABs", "[a]\n\t\t*start\n", "1:a|*start=1|"},
      {"label at the end", "[a]\n*end", "1:a|*end=1|"},
      {"later label replaces", "*x\n[a]\n*x\n", "2:a|*x=1|"},
      {"spaces then star is text", "  *start\n", "1:print data=*start|"},
      {"backslash then star is text", "\\*start\n", "1:print data=*start|"},
      {"backslash then letter is text", "\\wait\n", "1:print data=wait|"},
      {"digit starts text", "1wait\n", "1:print data=1wait|"},
      {"letter after a tag is text", "[a]wait\n", "1:a|1:print data=wait|"},
  };
  for (const Case& c : cases) EXPECT_EQ(dumpOf(parseScript(c.script)), c.expected) << c.what;
}

TEST(ScriptText, LeadingSpaces) {
  const Case cases[] = {
      {"stripped", "   1 2\n", "1:print data=1 2|"},
      {"escaped space is kept", "  \\ 1\n", "1:print data= 1|"},
      {"only an escaped space", "\\ 1\n", "1:print data= 1|"},
      {"spaces only make no block", "   \n[a]", "2:a|"},
      {"after a tag", "[a]  1\n", "1:a|1:print data=1|"},
      {"comment between spaces", "  /*c*/ 1\n", "1:print data=1|"},
  };
  for (const Case& c : cases) EXPECT_EQ(dumpOf(parseScript(c.script)), c.expected) << c.what;
}

// Both rows use the default Shift_JIS charset. The second row checks that a line starting with the
// non-ASCII lead byte 0x82 is still read as plain text.
TEST(ScriptText, ShiftJisTextWithTrailBytes) {
  // "ソ" is 0x83 0x5C and "ー" is 0x81 0x5B: neither may act as escape or bracket.
  EXPECT_EQ(dumpOf(parseScript("\x83\x5C\x81\x5B@\n")), "1:print data=<83>\\<81>[|1:@|");
  // A Shift_JIS line is never a line tag, even though its lead byte is not ASCII.
  EXPECT_EQ(dumpOf(parseScript("\x82\xA0 \x82\xA2\n")), "1:print data=<82><A0> <82><A2>|");
}

}  // namespace
}  // namespace velmora
