// Tags, parameters, quoting, escapes and comments as the engine's parser reads them.
#include <gtest/gtest.h>

#include "script_test_support.h"

namespace velmora {
namespace {

using test::dumpOf;
using test::parseScript;

// One table row: the label shown when the row fails, the script text, and the expected dump from
// dumpOf, which is each block as "line:name key=value|", then each label as "*name=index|", then
// each message as "!message|".
struct Case {
  const char* what;
  const char* script;
  const char* expected;
};

// Uses EXPECT_EQ rather than ASSERT_EQ, so a failing row is reported under its label and the rows
// after it still run.
void expectCases(const Case* begin, const Case* end, int charset = kCharsetShiftJis) {
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ(dumpOf(parseScript(c->script, charset)), c->expected) << c->what;
  }
}

// The rows pin down several rules. A block's line is the line of its closing bracket, so the
// five-line tag reports 5. Positional words take the keys 0, 1, ... in order and named parameters
// do not use up a number: "a k=v b" gives 0=a and 1=b. The "/if" row yields only a message and no
// block.
TEST(TagSyntax, ParametersAndQuoting) {
  const Case cases[] = {
      {"plain", "[wait time=500]", "1:wait time=500|"},
      {"blanks around = and quotes", "[wait time = \"500\"]", "1:wait time=500|"},
      {"over several lines: line of the bracket", "[wait\n time\n=\n500\n]\n", "5:wait time=500|"},
      {"label-like value", "[jump target=*start]", "1:jump target=*start|"},
      {"positional words", "[macro a b c]", "1:macro 0=a 1=b 2=c|"},
      {"positional mixed with keys", "[m a k=v b]", "1:m 0=a 1=b k=v|"},
      {"unquoted value stops at a space", "[bg file=a b.png]", "1:bg 0=b.png file=a|"},
      {"quoted value keeps spaces", "[bg file=\"a b.png\"]", "1:bg file=a b.png|"},
      {"quoted value keeps ] ; // newline TAB", "[a v=\"x];y//z\n\tw\"]\n",
       "2:a v=x];y//z<0A><09>w|"},
      {"later duplicate replaces", "[a k=1 k=2]", "1:a k=2|"},
      {"empty key is dropped", "[a =x k=y]", "1:a k=y|"},
      {"escape in a value", "[a v=x\\]y]", "1:a v=x]y|"},
      {"escaped quote inside quotes", "[a v=\"x\\\"y\"]", "1:a v=x\"y|"},
      {"empty value", "[a k=]", "1:a k=|"},
      {"name ends at ]", "[/if]", "!(1): /if に対応する if が見つかりません。|"},
      {"name with slash", "[/foo]", "1:/foo|"},
      {"empty tags and a run of spaces make nothing", "[] [ ]", ""},
      {"tag at the end without newline", "1\n[l]", "1:print data=1|2:l|"},
      {"tab ends a name", "[wait\ttime=1]", "1:wait time=1|"},
  };
  // No charset is passed, so these rows are read as Shift_JIS.
  expectCases(std::begin(cases), std::end(cases));
}

TEST(TagSyntax, CommentsInsideTagsAndText) {
  const Case cases[] = {
      {"unquoted // starts a comment, the tag goes on", "[link url=http://example.com]\nx=1]\n",
       "2:link url=http: x=1|"},
      {"quoted // stays", "[link url=\"http://example.com\"]", "1:link url=http://example.com|"},
      {"line comment after a tag", "[a];[b]\n[c]", "1:a|2:c|"},
      {"semicolon cuts a text line", "1 text;gone\n", "1:print data=1 text|"},
      {"escaped semicolon stays", "1 text\\;kept\n", "1:print data=1 text;kept|"},
      {"block comment over lines counts them", "/* a\nb\n*/[x]", "3:x|"},
      {"block comment inside text", "1/*c*/2\n", "1:print data=12|"},
      {"block comment inside a tag", "[a /*b=1*/ c=2]", "1:a c=2|"},
      {"unterminated block comment runs to the end", "[a]/* [b]\n[c]", "1:a|"},
      {"comment-only line", "// note\n[a]", "2:a|"},
  };
  expectCases(std::begin(cases), std::end(cases));
}

// A tag that never closes is dropped without a message, while text before it on an earlier line is
// still kept. An unterminated quote takes in everything to the end, so "[c]" after it never
// becomes a block.
TEST(TagSyntax, BrokenTagsAreDropped) {
  const Case cases[] = {
      {"unterminated tag", "1\n[wait time=5", "1:print data=1|"},
      {"unterminated tag after a name", "[wait", ""},
      {"unterminated quote takes the rest", "[a]\n[b v=\"x]\n[c]\n", "1:a|"},
      {"escape at the very end", "[a v=\\", ""},
      {"escape at the very end of a name", "[a\\", ""},
  };
  expectCases(std::begin(cases), std::end(cases));
}

// In Shift_JIS, a lead byte such as 0x81 or 0x95 takes the next byte with it. That byte is never
// read as "[", "\" or "]" even though it has the same ASCII value, and a lead byte with nothing
// after it is kept as it is.
TEST(TagSyntax, MultiByteTrailBytesAreNeverSyntax) {
  // Shift_JIS: 0x81 0x5B is a long vowel mark, 0x95 0x5C a kanji; their second bytes are "["
  // and "\" in ASCII.
  const Case shiftJis[] = {
      {"trail 0x5B in text", "\x81\x5B\x95\x5C\n", "1:print data=<81>[<95>\\|"},
      {"trail 0x5C in a value", "[a v=\x95\x5C]", "1:a v=<95>\\|"},
      {"trail 0x5C before the closing quote", "[a v=\"\x95\x5C\"]", "1:a v=<95>\\|"},
      {"trail 0x5D in a name", "[\x81\x5D]", "1:<81>]|"},
      {"lead byte at the very end", "1\x82", "1:print data=1<82>|"},
  };
  // These rows use the default charset, Shift_JIS.
  expectCases(std::begin(shiftJis), std::end(shiftJis));

  // The same bytes read as UTF-8 are single bytes, so "[" and "\" act.
  EXPECT_EQ(dumpOf(parseScript("1\x95\\[x]", kCharsetUtf8)), "1:print data=1<95>[x]|");
  // In UTF-8, multi-byte sequences pass through as raw bytes, and a sequence cut short at the end
  // of the text is kept rather than dropped.
  const Case utf8[] = {
      {"UTF-8 text", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\n",
       "1:print data=<E3><83><86><E3><82><B9><E3><83><88>|"},
      {"four-byte character in a value", "[a v=\xF0\x9F\x98\x80]", "1:a v=<F0><9F><98><80>|"},
      {"truncated character at the end", "1\xF0\x9F", "1:print data=1<F0><9F>|"},
  };
  // UTF-8 must be named here because expectCases defaults to Shift_JIS.
  expectCases(std::begin(utf8), std::end(utf8), kCharsetUtf8);
}

}  // namespace
}  // namespace velmora
