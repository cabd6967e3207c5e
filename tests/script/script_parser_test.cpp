// The base parser's callbacks and the nested parse, seen through a parser that records them.
#include "script/script_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

// Logs each callback as its line number and a description, so one string shows the whole order of
// calls. With this setup, @ splits a text run, a line starting with * or with a letter such as w
// is a line command, and {} works as tag brackets like [].
class CRecordingParser : public CScriptParser {
 public:
  CRecordingParser() {
    setSpecialCharacters("@");
    setLineHeadCharacters("*");
    setBrackets({{'[', ']'}, {'{', '}'}});
    setLineCommentPrefixes({"//", ";"});
    setBlockComments({{"/*", "*/"}});
  }

  std::string log;
  // Fragment parsed at every line head (to show nesting); empty for none.
  std::string lineHeadFragment;

 protected:
  void onSpecialChar(char character) override { add(std::string("special ") + character); }
  void onLineCommand(char prefix, const std::string& name, Arguments& arguments) override {
    // A line command without a prefix arrives with prefix 0, which is logged as '0'.
    std::string entry = std::string("command ") + (prefix ? prefix : '0') + " " + name;
    for (const std::string& argument : arguments) entry += " <" + argument + ">";
    add(entry);
  }
  void onTag(char open, char close, const std::string& name, Parameters& parameters) override {
    std::string entry = std::string("tag ") + open + close + " " + name;
    for (const auto& [key, value] : parameters) entry += " " + key + "=" + value;
    add(entry);
  }
  void onLineHead() override {
    add("head");
    // parseNested runs the fragment at the current position, before the rest of the line.
    if (!lineHeadFragment.empty()) parseNested(lineHeadFragment);
  }
  void onText(const std::string& text) override { add("text <" + text + ">"); }
  void onLineEnd(const std::string& last) override { add("end <" + last + ">"); }
  void onBlankLine() override { add("blank"); }

 private:
  void add(const std::string& entry) { log += std::to_string(line()) + " " + entry + "\n"; }
};

std::string record(const std::string& text, const std::string& lineHeadFragment = "") {
  CRecordingParser parser;
  parser.lineHeadFragment = lineHeadFragment;
  parser.setText(text.c_str(), text.size(), kCharsetShiftJis);
  parser.parse();
  return parser.log;
}

TEST(ScriptParser, CallbacksInOrder) {
  EXPECT_EQ(record("1a@b\n\n*l x, y\nw\n{t k=v}\x82\xA0\n"),
            "1 head\n1 text <1a>\n1 special @\n1 text <b>\n1 end <b>\n2 blank\n"
            "4 command * l <x> < y>\n5 command 0 w\n5 tag {} t k=v\n5 text <\x82\xA0>\n"
            "5 end <\x82\xA0>\n");
}

TEST(ScriptParser, LineCommandArguments) {
  // A trailing space gives one empty argument, a doubled comma gives an empty one between, and a
  // backslash keeps a comma inside an argument.
  EXPECT_EQ(record("w \n"), "2 command 0 w <>\n");
  EXPECT_EQ(record("w a,,b"), "1 command 0 w <a> <> <b>\n");
  EXPECT_EQ(record("w a\\,b\n"), "2 command 0 w <a,b>\n");
  EXPECT_EQ(record("w"), "1 command 0 w\n");
}

TEST(ScriptParser, NestedParseRunsInPlaceAndOnlyOneLevelDeep) {
  // The fragment's own text run stands at a line head too; the nested parse that onLineHead
  // starts from there is skipped.
  EXPECT_EQ(record("1\n2\n", "0x"),
            "1 head\n1 head\n1 text <0x>\n1 text <1>\n1 end <1>\n"
            "2 head\n2 head\n2 text <0x>\n2 text <2>\n2 end <2>\n");
  EXPECT_EQ(record("1\n", "[h]"), "1 head\n1 tag [] h\n1 text <1>\n1 end <1>\n");
}

}  // namespace
}  // namespace velmora
