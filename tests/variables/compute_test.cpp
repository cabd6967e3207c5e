/*
 * Evaluates expressions with CVelmoraVariables::compute against a store prepared in the fixture
 * and compares the text results. The store holds integers and texts in the f, g, s and t scopes,
 * one plain name and one indexed name. The fixture clears the global dirty mark after setup, so a
 * test can see which evaluations set it. The cases cover precedence, 32-bit wrapping, mixing texts
 * with numbers, comparisons and logic, and indexed names. They also cover undefined names created
 * as zero, malformed input giving "", nesting and length limits, quoting under each encoding,
 * local frames and long concatenation chains.
 */
#include "variables/compute.h"

#include <gtest/gtest.h>

#include <string>

#include "variables/velmora_variables.h"

namespace velmora {
namespace {

// A store set up the way the engine sets up its own: the apostrophe is the quote character.
class ComputeTest : public ::testing::Test {
 protected:
  // The quote character must be registered first; without it the apostrophe is read as part of a
  // name, as WithoutQuoteCharactersTheApostropheIsAName shows.
  ComputeTest() {
    store.addQuoteCharacter('\'');
    store.setInt("f.count", 3);
    store.setInt("g.flag", 1);
    store.setString("f.name", "alice");
    store.setString("f.text05", "05");
    store.setInt("i", 2);
    store.setString("f.item.2.name", "sword");
    store.setInt("s.volume", 80);
    store.setString("t.word", "tmp");
    // Setting g.flag marks the global scope dirty, so clearing it here lets
    // UndefinedNamesBecomeZero check that only creating a g. name sets it again.
    store.clearGlobalDirty();
  }

  CVelmoraVariables store;
};

struct Case {
  const char* expression;
  const char* expected;
};

// Many cases share one EXPECT, so the failure message names the expression that failed.
void expectAll(CVelmoraVariables& store, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(store.compute(c.expression), c.expected) << "expression: " << c.expression;
  }
}

// Division truncates toward zero: -7/2 is -3, and -7%3 is -1, taking the sign of the dividend.
// Literals too large for int32 clamp to 2147483647, whether hexadecimal (0xFFFFFFFF) or decimal. A
// leading zero stays decimal, and "0x" with no digits is 0. A stray ")" ends the expression, so
// "1+2)+3" is 3. A missing ")" is tolerated, so "(1+2" is 3.
TEST_F(ComputeTest, ArithmeticAndPrecedence) {
  expectAll(store, {
                       {"1+2*3", "7"},
                       {"(1+2)*3", "9"},
                       {"7/2", "3"},
                       {"-7/2", "-3"},
                       {"-7%3", "-1"},
                       {"7%-3", "1"},
                       {"10-2-3", "5"},
                       {"100/10/5", "2"},
                       {"2*3%4", "2"},
                       {"3--2", "5"},
                       {"3*-2", "-6"},
                       {"3+-2", "1"},
                       {"3-+2", "1"},
                       {"-5", "-5"},
                       {"+5", "5"},
                       {"  1 +\t2\r\n", "3"},
                       {"0x1F+1", "32"},
                       {"0X1f", "31"},
                       {"0xFFFFFFFF", "2147483647"},
                       {"99999999999", "2147483647"},
                       {"05", "5"},
                       {"0x", "0"},
                       {"((((1))))", "1"},
                       {"2*(3+4)*5", "70"},
                       {"1+2)+3", "3"},
                       {"(1+2", "3"},
                   });
}

// Results wrap modulo 2^32. 65536*65536 is 2^32, which gives 0, and 2147483647*2 is 4294967294,
// which gives -2. INT_MIN/-1 wraps back to INT_MIN, and INT_MIN%-1 is 0.
TEST_F(ComputeTest, IntegerOverflowWraps) {
  expectAll(store, {
                       {"2147483647+1", "-2147483648"},
                       {"-2147483647-2", "2147483647"},
                       {"65536*65536", "0"},
                       {"2147483647*2", "-2"},
                       {"-2147483648", "-2147483647"},  // the literal clamps before the sign
                       {"(-2147483647-1)/-1", "-2147483648"},
                       {"(-2147483647-1)%-1", "0"},
                       {"5%-1", "0"},
                       {"5/-1", "-5"},
                       {"0-(-2147483647-1)", "-2147483648"},
                   });
}

// "+" concatenates when a side is non-numeric text ("1+'a'" is "1a"), but text that reads as a
// number is added ("'0x10'+1" is 17). "1.5" is not a number, so it concatenates to "1.51". Other
// operators use only the leading digits of a text ("'12abc'-2" is 10, "'a'*2" is 0). Inside quotes
// a backslash is dropped and keeps the next character, so "'a\b'" gives "ab".
TEST_F(ComputeTest, TextAndNumbers) {
  expectAll(store, {
                       {"1+'a'", "1a"},
                       {"'a'+'b'", "ab"},
                       {"'1'+'2'", "3"},
                       {"'0x10'+1", "17"},
                       {"'1.5'+1", "1.51"},
                       {"'-'+1", "1"},
                       {"''", ""},
                       {"'a'+''", "a"},
                       {"'a'*2", "0"},
                       {"'12abc'-2", "10"},
                       {"'it\\'s'", "it's"},
                       {"'back\\\\slash'", "back\\slash"},
                       {"'a\\b'", "ab"},
                       {"'x'+f.name", "xalice"},
                       {"f.name+1", "alice1"},
                       {"'(1+2)'", "(1+2)"},
                   });
}

// A number equals text holding the same number (05=='5'). The text variable "05" does not equal 5
// or '5', whichever side is written as a literal. Each comparison yields 1 or 0, which can feed
// the next one: 2==2==1 is (2==2)==1.
TEST_F(ComputeTest, Comparisons) {
  expectAll(store, {
                       {"5=='5'", "1"},
                       {"05=='5'", "1"},
                       {"f.text05=='5'", "0"},
                       {"f.text05==5", "0"},
                       {"f.text05==05", "0"},
                       {"'abc'<'abd'", "0"},
                       {"'abc'=='abc'", "1"},
                       {"'abc'!='abd'", "1"},
                       {"1<2", "1"},
                       {"2<2", "0"},
                       {"2<=2", "1"},
                       {"3>2", "1"},
                       {"2>=3", "0"},
                       {"1+1==2", "1"},
                       {"1<2==1", "1"},
                       {"2==2==1", "1"},
                       {"3!=3", "0"},
                   });
}

// Logical results are normalized to 1 or 0 (0||5 is 1), and the non-numeric text 'a' counts as
// false.
TEST_F(ComputeTest, LogicalOperators) {
  expectAll(store, {
                       {"1&&2", "1"},
                       {"1&&0", "0"},
                       {"0||0", "0"},
                       {"0||5", "1"},
                       {"1||0&&0", "1"},  // && binds tighter than ||
                       {"(1||0)&&0", "0"},
                       {"f.count >= 3 && g.flag == 1", "1"},
                       {"f.count > 3 || g.flag != 1", "0"},
                       {"f.name == 'alice' && s.volume >= 50", "1"},
                       {"'a'&&1", "0"},
                   });
}

TEST_F(ComputeTest, VariablesOfEveryScope) {
  expectAll(store, {
                       {"f.count*2", "6"},
                       {"g.flag+1", "2"},
                       {"s.volume/8", "10"},
                       {"t.word+'s'", "tmps"},
                       {"f.name", "alice"},
                       {"f.item.(i).name", "sword"},
                       {"f.item.(i).name+'!'", "sword!"},
                       {"f.item.(1+1).name", "sword"},
                       {"(f.count)", "3"},
                       {"f.count)", "3"},
                   });
}

// Single =, !, & and | are not operators, so they stay inside the name. "p&q+p|q" therefore reads
// p&q (6) plus p|q (7), giving 13.
TEST_F(ComputeTest, LoneSymbolsBelongToNames) {
  store.setInt("a=1", 4);
  store.setInt("x!y", 5);
  store.setInt("p&q", 6);
  store.setInt("p|q", 7);
  expectAll(store, {{"a=1", "4"}, {"x!y", "5"}, {"p&q+p|q", "13"}});
}

// Reading an undefined name creates it as integer 0. Only creating a g. name marks the global
// scope dirty.
TEST_F(ComputeTest, UndefinedNamesBecomeZero) {
  EXPECT_EQ(store.compute("missing"), "0");
  ASSERT_NE(store.find("missing"), nullptr);
  EXPECT_FALSE(store.find("missing")->isString());
  EXPECT_FALSE(store.globalDirty());

  EXPECT_EQ(store.compute("g.new+1"), "1");
  EXPECT_TRUE(store.globalDirty());

  // The undefined index name is created as 0, and that 0 forms f.list.0, which is created too.
  EXPECT_EQ(store.compute("f.list.(missing.index)"), "0");
  EXPECT_NE(store.find("missing.index"), nullptr);
  EXPECT_NE(store.find("f.list.0"), nullptr);
}

// Adjacent operands, a dangling operator, an unterminated quote, a decimal point or letters after
// digits make the whole expression "". Division or modulo by zero does too, even inside
// parentheses ("1+(1/0)"). A unary sign before a variable, a parenthesis or a quoted text fails,
// because only a numeric literal takes a sign. A missing ")" is the one slip still accepted
// ("1+(2" is 3).
TEST_F(ComputeTest, MalformedExpressionsGiveTheEmptyText) {
  expectAll(store, {
                       {"", ""},
                       {"   ", ""},
                       {"()", ""},
                       {"1 2", ""},
                       {"1 'a'", ""},
                       {"'a' 1", ""},
                       {"f.count f.count", ""},
                       {"1(2)", ""},
                       {"1/0", ""},
                       {"1%0", ""},
                       {"1/(1-1)", ""},
                       {"'abc", ""},
                       {"1+'abc", ""},
                       {"-f.count", ""},
                       {"-(1)", ""},
                       {"-'1'", ""},
                       {"3+-f.count", ""},
                       {"*5", ""},
                       {"1*", ""},
                       {"1+", ""},
                       {"1**2", ""},
                       {"1+*2", ""},
                       {"1<", ""},
                       {"&&1", ""},
                       {"12abc", ""},
                       {"1.5", ""},
                       {"f.x'y'", ""},
                       {"f.item.()", ""},
                       {"f.item.(1 2)", ""},
                       {"(1 2)+3", ""},
                       {"1+(2", "3"},
                       {"'", ""},
                       {"'\\", ""},
                       {"1+(1/0)", ""},
                   });
}

// Exactly kMaxNestingDepth parentheses evaluate and one more fails. 100000 opening parentheses,
// 100000 nested pairs and a 100000-deep chain of index segments must all return "" as well.
TEST_F(ComputeTest, NestingBeyondTheLimitFails) {
  const int limit = CCompute::kMaxNestingDepth;
  auto nested = [](int depth, const std::string& inner) {
    return std::string(depth, '(') + inner + std::string(depth, ')');
  };
  EXPECT_EQ(store.compute(nested(limit, "1")), "1");
  EXPECT_EQ(store.compute(nested(limit + 1, "1")), "");
  EXPECT_EQ(store.compute(std::string(100000, '(')), "");
  EXPECT_EQ(store.compute(nested(100000, "1")), "");
  std::string indexes = "f";
  for (int i = 0; i < 100000; ++i) indexes += ".(f";
  EXPECT_EQ(store.compute(indexes), "");
}

TEST_F(ComputeTest, MultiByteCharactersInTextsAreTakenWhole) {
  // Shift_JIS: 0x95 0x5C is one character whose second byte is the backslash.
  const std::string sjis = "'\x95\x5C'";
  EXPECT_EQ(store.compute(sjis), "\x95\x5C");
  // Shift_JIS trail byte equal to the apostrophe does not end the text.
  EXPECT_EQ(store.compute("'\x81\x27'"), "\x81\x27");

  store.setCharacterEncoding(CCompute::kUtf8);
  // The Shift_JIS reading no longer applies: the backslash escapes the closing quote.
  EXPECT_EQ(store.compute(sjis), "");
  EXPECT_EQ(store.compute("'\xE3\x81\x82'+'x'"), "\xE3\x81\x82x");
  // A three-byte lead cut off by the end of the text reads nothing past it.
  EXPECT_EQ(store.compute(std::string("'\xE3", 2)), "");

  // An EUC-JP lead byte likewise takes the byte after it, so 0xA4 followed by an apostrophe stays
  // inside the text.
  store.setCharacterEncoding(CCompute::kEucJp);
  EXPECT_EQ(store.compute("'\xA4\x27'"), "\xA4\x27");
}

// A pushed frame shadows the main map for reads (10+1). After the pop, the stored 3 is read again,
// and "fresh" is found in the main map.
TEST_F(ComputeTest, LocalFrameIsReadFirst) {
  store.pushLocalFrame().setString("f.count", "10");
  EXPECT_EQ(store.compute("f.count+1"), "11");
  // An undefined name is created in the main map, not in the frame.
  EXPECT_EQ(store.compute("fresh"), "0");
  EXPECT_EQ(store.currentLocalFrame()->find("fresh"), nullptr);
  store.popLocalFrame();
  EXPECT_EQ(store.compute("f.count+1"), "4");
  EXPECT_NE(store.find("fresh"), nullptr);
}

TEST_F(ComputeTest, WithoutQuoteCharactersTheApostropheIsAName) {
  CVelmoraVariables bare;
  EXPECT_EQ(bare.compute("'a'"), "0");
  EXPECT_NE(bare.find("'a'"), nullptr);
}

TEST_F(ComputeTest, LongConcatenationChainsStayLinear) {
  // Each intermediate result is reused for the next step; copying it every time would need
  // gigabytes for this chain.
  store.setString("f.page", std::string(1000, 'x'));
  std::string chain = "f.page";
  for (int i = 0; i < 4000; ++i) chain += "+f.page";
  // 4001 copies of 1000 bytes. The stored f.page stays 1000 long, so the reused intermediate is
  // never the stored value itself.
  EXPECT_EQ(store.compute(chain).size(), 4001u * 1000u);
  EXPECT_EQ(store.getString("f.page").size(), 1000u);
  // A literal on the left is a temporary too; the stored value on the right is untouched.
  EXPECT_EQ(store.compute("'a'+f.name+f.name"), "aalicealice");
  EXPECT_EQ(store.compute("f.name+f.name"), "alicealice");
  EXPECT_EQ(store.getString("f.name"), "alice");
}

TEST_F(ComputeTest, ConcatenationBeyondTheTextLimitFails) {
  // A text doubled in a loop: up to the limit the concatenation works, one byte more fails
  // the whole expression, and the store says why so the caller can report it.
  const std::size_t half = CCompute::kMaxTextLength / 2;
  store.setString("f.half", std::string(half, 'x'));
  // A result of exactly kMaxTextLength bytes is still allowed and does not set the flag.
  EXPECT_EQ(store.compute("f.half+f.half").size(), CCompute::kMaxTextLength);
  EXPECT_FALSE(store.lastTextTooLong());
  EXPECT_EQ(store.compute("(f.half+f.half)+'y'"), "");
  EXPECT_TRUE(store.lastTextTooLong());
  // A chain that starts with a literal trips the limit the same way as a parenthesized one.
  EXPECT_EQ(store.compute("'y'+f.half+f.half"), "");
  EXPECT_TRUE(store.lastTextTooLong());
  // The next evaluation starts afresh.
  EXPECT_EQ(store.compute("f.count+1"), "4");
  EXPECT_FALSE(store.lastTextTooLong());
}

// By precedence this is 3+3*3, which is 12. Evaluation must neither write a result back into
// f.count nor turn it into text.
TEST_F(ComputeTest, OperandsAreNotChangedByEvaluation) {
  EXPECT_EQ(store.compute("f.count+f.count*f.count"), "12");
  EXPECT_EQ(store.getInt("f.count"), 3);
  EXPECT_FALSE(store.find("f.count")->isString());
}

}  // namespace
}  // namespace velmora
