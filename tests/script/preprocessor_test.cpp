// Line tags, directives, automatic insertions and lua sections.
#include <gtest/gtest.h>

#include "script_test_support.h"

namespace velmora {
namespace {

using test::dumpOf;
using test::iniOf;
using test::parseScript;

// The message expected when a line tag has arguments and no tag ini was given.
const std::string kNoTagIni =
    "スクリプト内にラインタグを見つけましたが、タグ設定ファイルが見つからないため、無視されます。";
// The message expected when the tag ini has no usable section for a line tag: no section, too few
// names, or an empty name.
const std::string kTagNotDefined =
    "スクリプト内にラインタグを見つけましたが、タグ設定ファイルに該当のタグの設定が見つからないか、"
    "不足しているため、無視されます。";

struct Case {
  const char* what;
  std::string script;
  std::string expected;
};

// The line-tag block is made once its line has been read, so it carries the next line's number
// (the newline is consumed before the command is handed on).
TEST(LineTags, WithoutTagIni) {
  // Without a tag ini, any argument drops the whole line tag and leaves only the message, while a
  // bare name still becomes a block.
  const Case cases[] = {
      {"no arguments needs no definition", "wait\n", "2:wait|"},
      {"at the end of the text", "wait", "1:wait|"},
      {"an argument is dropped with a message", "1\nwait 100\n[a]",
       "1:print data=1|3:a|!(3): " + kNoTagIni + "|"},
      {"a trailing space is one empty argument", "wait \n", "!(2): " + kNoTagIni + "|"},
      {"comment after the name", "wait;c\n", "2:wait|"},
  };
  for (const Case& c : cases) EXPECT_EQ(dumpOf(parseScript(c.script)), c.expected) << c.what;
}

TEST(LineTags, WithTagIni) {
  // Each section maps a tag's argument positions 0, 1, and so on to parameter names.
  const auto ini = iniOf("[wait]\n0=time\n[move]\n0=x\n1=y\n[bad]\n0=\n[if]\n0=estimate\n");
  const Case cases[] = {
      {"one argument", "wait 100\n", "2:wait time=100|"},
      {"arguments split at commas, spaces kept", "move 1, 2\n", "2:move x=1 y= 2|"},
      {"CR ends the arguments", "wait 100\r\n[a]", "1:wait time=100|2:a|"},
      {"at the end of the text", "wait 100", "1:wait time=100|"},
      {"comments are not recognised in arguments", "wait 1;c\n", "2:wait time=1;c|"},
      {"too many arguments", "wait 1,2\n", "!(2): " + kTagNotDefined + "|"},
      {"no section", "jump a\n", "!(2): " + kTagNotDefined + "|"},
      {"empty parameter name", "bad 1\n", "!(2): " + kTagNotDefined + "|"},
      {"a line tag named if opens a block", "if 1\n[/if]", "2:if <0B>index=1 estimate=1|"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dumpOf(parseScript(c.script, kCharsetShiftJis, ini)), c.expected) << c.what;
  }
}

TEST(LineTags, LinetagDirective) {
  const auto ini = iniOf("[wait]\n0=time\n");
  // Labels keep working whatever allow is set to: *l lands at index 1 or 2 while the letter lines
  // before it become print blocks.
  const Case cases[] = {
      {"allow=0 makes letter lines text", "[&linetag allow=0]\nwait\n*l\n",
       "2:print data=wait|*l=1|"},
      {"missing allow counts as 0", "[&linetag]\nwait\n", "2:print data=wait|"},
      {"a prefix replaces letters", "[&linetag allow=1 prefix=#]\n#wait 5\nwait\n*l\n",
       "3:wait time=5|3:print data=wait|*l=2|"},
      {"allow without prefix restores letters and star",
       "[&linetag allow=1 prefix=#]\n[&linetag allow=1]\n#wait\nwait\n",
       "3:print data=#wait|5:wait|"},
      {"a double-byte prefix takes its whole character",
       "[&linetag allow=1 prefix=\x81\x94]\n\x81\x94wait 5\n", "3:wait time=5|"},
      {"a directive written as a line tag", "&linetag\nwait\n", "2:print data=wait|"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dumpOf(parseScript(c.script, kCharsetShiftJis, ini)), c.expected) << c.what;
  }
}

TEST(Directives, ScpSupport) {
  // Adds the command @ for lines whose last character is this two-byte character.
  const std::string addClick = "[&scpsupport mode=add char=\x81\x76 command=@]\n";
  // The matching command follows the line's text on the same line. A command added without char
  // applies to lines that end in any other character.
  const Case cases[] = {
      {"matching last character",
       addClick + "\x81\x75"
                  "1\x81\x76\n2\n",
       "2:print data=<81>u1<81>v|2:@|3:print data=2|"},
      {"the empty key serves other characters",
       addClick + "[&scpsupport mode=add command=l]\n"
                  "\x81\x76\n2\n",
       "3:print data=<81>v|3:@|4:print data=2|4:l|"},
      {"commands for one character run in order",
       addClick + "[&scpsupport mode=addsp char=\x81\x76 command=\"r x=1\"]\n"
                  "\x81\x76\n",
       "3:print data=<81>v|3:@|3:r x=1|"},
      {"a line ending with a tag gets nothing", addClick + "\x81\x76[l]\n",
       "2:print data=<81>v|2:l|"},
      {"init empties the table", addClick + "[&scpsupport mode=init]\n\x81\x76\n",
       "3:print data=<81>v|"},
      {"no parameters empties the table", addClick + "[&scpsupport]\n\x81\x76\n",
       "3:print data=<81>v|"},
      {"unknown mode", "[&scpsupport mode=del]", "!(1): &scpsupport modeパラメータが不正です。|"},
      {"missing mode", "[&scpsupport char=x]", "!(1): &scpsupport modeパラメータが不正です。|"},
      {"escaped last character", "[&scpsupport mode=add char=\";\" command=p]\n1\\;\n",
       "2:print data=1;|2:p|"},
  };
  // An escaped ; counts as the line's last character, and the backslash is not kept in the text.
  for (const Case& c : cases) EXPECT_EQ(dumpOf(parseScript(c.script)), c.expected) << c.what;
}

TEST(Directives, AutoInsert) {
  // A line-head command goes only before a line that starts with text, even after leading spaces;
  // a line led by a tag gets none. Empty lines and tab-only lines both count as blank. An unknown
  // target is ignored without a message, while an unknown directive is warned.
  const Case cases[] = {
      {"line end, also after spaces, not after tags",
       "[&autoinsert target=lineend command=r]\n1\n  \n[a]\n2[b]\n",
       "2:print data=1|2:r|3:r|4:a|5:print data=2|5:b|"},
      {"no line end at the end of the text", "[&autoinsert target=lineend command=r]\n1",
       "2:print data=1|"},
      {"scp fragment first, then the line-end command",
       "[&autoinsert target=lineend command=r][&scpsupport mode=add command=@]\n1\n",
       "2:print data=1|2:@|2:r|"},
      {"line head before the first run of a line",
       "[&autoinsert target=linehead command=h]\n1\n[a]2\n  3\n",
       "2:h|2:print data=1|3:a|3:print data=2|4:h|4:print data=3|"},
      {"blank lines", "[&autoinsert target=blankline command=p]\n1\n\n\t\n2\n",
       "2:print data=1|3:p|4:p|5:print data=2|"},
      {"a missing command switches off",
       "[&autoinsert target=lineend command=r][&autoinsert target=lineend]\n1\n",
       "2:print data=1|"},
      {"unknown target does nothing", "[&autoinsert target=page command=r]\n1\n",
       "2:print data=1|"},
      {"unknown directive", "[&foo x=1]",
       "!(1): 未知のプリプロセッサ &foo が見つかりました。無視されます。|"},
  };
  for (const Case& c : cases) EXPECT_EQ(dumpOf(parseScript(c.script)), c.expected) << c.what;
}

TEST(Directives, SettingsLastForOneFileOnly) {
  // Directives read by another parser do not carry into the next parse: wait is a line tag again
  // and no line-end command follows the text.
  CVelmoraParser first(nullptr);
  const std::string a = "[&autoinsert target=lineend command=r][&linetag allow=0]\n";
  first.setText(a.c_str(), kCharsetShiftJis);
  first.parse();
  EXPECT_EQ(dumpOf(parseScript("wait\n1\n")), "2:wait|2:print data=1|");
}

TEST(Lua, RawSection) {
  // The body up to [/lua] is kept as it stands in the script parameter, tags and escapes included.
  // A Shift_JIS lead byte takes the [ after it, so the first [/lua] becomes part of the body.
  const Case cases[] = {
      {"raw text with tags, comments and escapes", "[lua]\nx = \"[a]\" -- ; // \\\n[/lua]\n[b]",
       "3:lua script=<0A>x = \"[a]\" -- ; // \\<0A>|4:b|"},
      {"parameters stay", "[lua name=init]1[/lua]", "1:lua name=init script=1|"},
      {"without an end the rest is taken and no script is set", "[lua]\n1\n[a]", "3:lua|"},
      {"Shift_JIS trail bytes do not form the end", "[lua]\x81[/lua][/lua]",
       "1:lua script=<81>[/lua]|"},
  };
  for (const Case& c : cases) EXPECT_EQ(dumpOf(parseScript(c.script)), c.expected) << c.what;
}

}  // namespace
}  // namespace velmora
