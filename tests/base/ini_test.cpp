// The ini reader's state machine, case by case. Every input is copied into a heap buffer of
// exactly its length, so the address sanitizer reports any read past the end.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/ini.h"

namespace velmora {
namespace {

// Escapes control bytes so a failure message shows where line ends ran into keys.
std::string visible(const std::string& text) {
  // Builds the printable copy byte by byte, so a key holding a real line end reads as "FOO\nBAR"
  // in the expectations below rather than breaking the message.
  std::string shown;
  for (const char character : text) {
    // Widened to unsigned char so that bytes from 0x80 up compare as large values and `byte >> 4`
    // stays in 0..15 as an index into kHex.
    const auto byte = static_cast<unsigned char>(character);
    if (byte == '\n') {
      shown += "\\n";
    } else if (byte == '\r') {
      shown += "\\r";
    } else if (byte < 0x20 || byte >= 0x7F) {
      // The high nibble comes first and then the low one, so 0x83 is shown as "\x83" and 0x0B as
      // "\x0B".
      static constexpr char kHex[] = "0123456789ABCDEF";
      shown += "\\x";
      shown.push_back(kHex[byte >> 4]);
      shown.push_back(kHex[byte & 0x0F]);
    } else {
      // Printable ASCII, including a backslash itself, is copied unchanged.
      shown.push_back(character);
    }
  }
  return shown;
}

// All sections as "[name]key=value;key=value;" in map order.
std::string describe(const CIni& ini) {
  std::string text;
  // The expectations depend on sorted order: the empty-named section always comes first, and
  // within a section HEIGHT comes before WIDTH.
  for (const auto& [name, keys] : ini.sections()) {
    text += "[" + visible(name) + "]";
    for (const auto& [key, value] : keys) text += visible(key) + "=" + visible(value) + ";";
  }
  return text;
}

CIni parseExactly(const std::string& text) {
  // A buffer of exactly the text's length: no terminating zero follows it.
  std::unique_ptr<char[]> buffer(new char[text.size() ? text.size() : 1]);
  // For empty text nothing is copied into the one-byte buffer, and parse is told the length is 0.
  std::copy(text.begin(), text.end(), buffer.get());
  CIni ini;
  ini.parse(buffer.get(), text.size());
  // The buffer is freed here, before any test reads the result, so the names and values that
  // describe prints must be held by the CIni itself.
  return ini;
}

struct IniCase {
  const char* name;
  // A std::string rather than a char pointer, so the case built with length 13 keeps its zero byte
  // and the bytes after it.
  std::string text;
  std::string expected;
};

class IniStateMachine : public testing::TestWithParam<IniCase> {};

TEST_P(IniStateMachine, ReadsSections) {
  // The case name is streamed in so that a failing instance says which case it was.
  EXPECT_EQ(describe(parseExactly(GetParam().text)), GetParam().expected) << GetParam().name;
}

// In the expected strings, "\\n" is how describe shows a real LF and "\\x83" a raw byte 0x83. For
// example, "FOO\\nBAR=1;" means the key is "FOO", LF, "BAR".
const IniCase kCases[] = {
    {"empty text still has the empty-named section", "", "[]"},
    {"keys before any header belong to the empty-named section", "WIDTH=1280\n[WINDOWS]\n",
     "[]WIDTH=1280;[WINDOWS]"},
    {"one section", "[WINDOWS]\r\nWIDTH=1280\r\nHEIGHT=720\r\n",
     "[][WINDOWS]HEIGHT=720;WIDTH=1280;"},
    {"a second header of a section replaces its contents",
     "[WINDOWS]\nA=1\nB=2\n[OTHER]\nC=3\n[WINDOWS]\nA=4\n", "[][OTHER]C=3;[WINDOWS]A=4;"},
    {"an empty repeated section empties it", "[A]\nX=1\n[A]\n", "[][A]"},
    {"a repeated key keeps the last value", "[S]\nA=1\nA=2\n", "[][S]A=2;"},
    {"keys and values are trimmed", "[S]\n \t BOOT = start.iet \t\r\n", "[][S]BOOT=start.iet;"},
    {"spaces inside keys and values stay", "[S]\nMY KEY = a  b \n", "[][S]MY KEY=a  b;"},
    {"a key without = runs on into the next line", "[S]\nFOO\nBAR=1\n", "[][S]FOO\\nBAR=1;"},
    {"a CR in a key is dropped, the LF kept", "[S]\nFOO\r\nBAR=1\r\n", "[][S]FOO\\nBAR=1;"},
    {"a comment only at the start of a line", "; WIDTH=1\n  ;x=2\n[S]\nA=1 ; not a comment\n",
     "[][S]A=1 ; not a comment;"},
    {"escapes in section names", "[W\\]X\\\\Y]\nA=1\n", "[][W]X\\Y]A=1;"},
    {"escapes in keys", "[S]\nK\\=Y\\;=1\n", "[][S]K=Y;=1;"},
    {"a backslash in a value is plain", "[S]\nPATH=save\\data\\\n", "[][S]PATH=save\\data\\;"},
    {"a CR in a section name is dropped", "[WIN\rDOWS]\nA=1\n", "[][WINDOWS]A=1;"},
    {"text after a header runs into the next key", "[S] junk\nA=1\n", "[][S]junk\\nA=1;"},
    {"a line starting with = starts a key", "[S]\n=1\nA=2\n", "[][S]=1\\nA=2;"},
    {"= inside a value stays", "[S]\nA=b=c\n", "[][S]A=b=c;"},
    {"the last line needs no line end", "[S]\nA=1", "[][S]A=1;"},
    {"a pending key without = is stored with an empty value", "[S]\nA=1\nLAST", "[][S]A=1;LAST=;"},
    {"an unterminated header at the end names the section", "A=1\n[WIN", "[]A=1;[WIN]"},
    {"a zero byte ends the text", std::string("[S]\nA=1\n\0B=2\n", 13), "[][S]A=1;"},
    // Shift_JIS: 0x83 0x5C is one character whose second byte is "\".
    {"a trail byte 0x5C in a key is no escape", "[S]\n\x83\x5C=1\n", "[][S]\\x83\\=1;"},
    {"a trail byte 0x5D in a section name does not close it", "[\x83\x5D]\nA=1\n",
     "[][\\x83]]A=1;"},
    {"a key may start with a double-byte character", "\x82\xA0=1\n", "[]\\x82\\xA0=1;"},
    {"a double-byte character in a comment is skipped whole", ";\x81\nA=1\nB=2\n", "[]B=2;"},
    {"trimming never cuts a double-byte character", "[S]\nA=\x81 \n", "[][S]A=\\x81 ;"},
    {"an escape takes one byte, even a lead byte", "[S]\nK\\\x83=1\n", "[][S]K\\x83=1;"},
    // Truncated texts: the last byte is a lead byte or an escape.
    {"value ending in a lead byte", "[S]\nA=x\x81", "[][S]A=x\\x81;"},
    {"key ending in a lead byte", "[S]\nA\x81", "[][S]A\\x81=;"},
    {"section name ending in a lead byte", "[\x81", "[][\\x81]"},
    {"comment ending in a lead byte", "A=1\n;\x81", "[]A=1;"},
    {"key ending in an escape", "[S]\nA\\", "[][S]A=;"},
    {"section name ending in an escape", "[S\\", "[][S]"},
    {"line start ending in a lead byte", "A=1\n\x81", "[]A=1;\\x81=;"},
};

// Makes one test instance per element of kCases.
INSTANTIATE_TEST_SUITE_P(Cases, IniStateMachine, testing::ValuesIn(kCases));

TEST(Ini, LookupBySectionAndKey) {
  const CIni ini = parseExactly("TOP=1\n[WINDOWS]\nBOOT=start.iet\nEMPTY=\n");
  ASSERT_NE(ini.section("WINDOWS"), nullptr);
  EXPECT_EQ(ini.section("windows"), nullptr) << "section names are case-sensitive";
  EXPECT_EQ(ini.get("WINDOWS", "BOOT"), "start.iet");
  // Key lookup is case-sensitive as well, and a missing key yields the third argument.
  EXPECT_EQ(ini.get("WINDOWS", "boot", "fallback"), "fallback");
  EXPECT_EQ(ini.get("MISSING", "BOOT", "fallback"), "fallback");
  // Keys that come before any header are looked up under the empty section name.
  EXPECT_EQ(ini.get("", "TOP"), "1");
  EXPECT_TRUE(ini.has("WINDOWS", "EMPTY"));
  // A key that is present with an empty value returns "", not the fallback; has is what tells the
  // two cases apart.
  EXPECT_EQ(ini.get("WINDOWS", "EMPTY", "fallback"), "");
  // TOP lives only in the empty-named section, and lookup does not fall back to it from WINDOWS.
  EXPECT_FALSE(ini.has("WINDOWS", "TOP"));
  EXPECT_FALSE(ini.has("NOWHERE", "TOP"));
}

TEST(Ini, ParseReplacesEarlierContents) {
  CIni ini = parseExactly("[A]\nX=1\n");
  // Parses the same object again. "[B]\nY=2\n" is 8 bytes, so the literal's terminating zero lies
  // outside the given length.
  ini.parse("[B]\nY=2\n", 8);
  EXPECT_EQ(ini.section("A"), nullptr);
  EXPECT_EQ(ini.get("B", "Y"), "2");
}

TEST(Ini, NullTextOfLengthZero) {
  CIni ini;
  // A null pointer with length 0 gives the same result as empty text.
  ini.parse(nullptr, 0);
  EXPECT_EQ(describe(ini), "[]");
}

}  // namespace
}  // namespace velmora
