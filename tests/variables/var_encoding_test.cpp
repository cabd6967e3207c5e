// convert_encoding, to_utf8, to_sjis, character_reference_to_utf8, url_encode, url_decode,
// base64_encode and hmac_sha1_base64.
#include <gtest/gtest.h>

#include "var_fixture.h"
#include "variables/text_encoding.h"
#include "variables/text_functions.h"

namespace velmora {
namespace {

// "あ" in each encoding, and "①", which only code page 932 and UTF-8 have.
const std::string kSjisA = "\x82\xA0";
const std::string kUtf8A = "\xE3\x81\x82";
const std::string kEucA = "\xA4\xA2";
// The JIS form wraps the two bytes in the switch into the double-byte set and back out to ASCII,
// so output can be compared byte for byte.
const std::string kJisA = "\x1B$B$\"\x1B(B";
const std::string kSjisCircledOne = "\x87\x40";
const std::string kUtf8CircledOne = "\xE2\x91\xA0";

struct ConversionCase {
  const char* from;
  const char* to;
  std::string source;
  std::string result;
};

using ConvertEncodingTest = VarFunctionTest;

// Each case writes into r and also requires no warning, so bad input is replaced silently. A lone
// 0xFF gives one "?". An encoded surrogate (ED A0 80) gives one "?" per byte. A Shift_JIS lead
// before a space gives "?" and keeps the space. A lead byte at the end gives "?".
TEST_F(ConvertEncodingTest, ConvertsBetweenTheFourEncodings) {
  const ConversionCase cases[] = {
      {"sjis", "utf8", "a" + kSjisA + "b", "a" + kUtf8A + "b"},
      {"utf8", "sjis", kUtf8A, kSjisA},
      {"utf8", "euc", kUtf8A, kEucA},
      {"euc", "sjis", kEucA, kSjisA},
      {"euc", "jis", "a" + kEucA + "b", "a\x1B$B$\"\x1B(Bb"},
      // A text ending in a double-byte character returns to ASCII at its end.
      {"utf8", "jis", kUtf8A, kJisA},
      {"jis", "utf8", kJisA, kUtf8A},
      {"jis", "sjis", kJisA + "x", kSjisA + "x"},
      {"sjis", "utf8", kSjisCircledOne, kUtf8CircledOne},
      {"sjis", "utf8", "", ""},
      // Characters the destination lacks and bytes the source does not allow become "?".
      {"utf8", "euc", "x" + kUtf8CircledOne + "y", "x?y"},
      {"utf8", "jis", kUtf8A + kUtf8CircledOne + kUtf8A, "\x1B$B$\"\x1B(B?\x1B$B$\"\x1B(B"},
      {"utf8", "sjis",
       "a\xFF"
       "b",
       "a?b"},
      {"utf8", "sjis", "\xED\xA0\x80", "???"},
      {"sjis", "utf8", "\x82\x20", "? "},
      {"sjis", "utf8", "ab\x82", "ab?"},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to + ": " + c.source);
    run("convert_encoding", {{"source", c.source}, {"from", c.from}, {"to", c.to}, {"name", "r"}});
    EXPECT_EQ(text("r"), c.result);
    EXPECT_TRUE(host.warnings.empty());
  }
}

// Each case presets r to "before" and expects exactly one warning, with r left as it was. Encoding
// names must match exactly: "utf-8", "UTF8", "shift_jis" and the empty string are unknown. "sjis"
// as a destination is refused too.
TEST_F(ConvertEncodingTest, ReportsMissingAndUnknownEncodingsAndLeavesTheResult) {
  const std::string missing =
      "[var system=\"convert_encoding\"] "
      "変換元文字コード(from)または変換先文字コード(to)の指定がありません。";
  const std::string unknownTo =
      "[var system=\"convert_encoding\"] "
      "変換先文字コード(to)に未知の文字コードが指定されています。";
  const std::string unknownFrom =
      "[var system=\"convert_encoding\"] "
      "変換元文字コード(from)に未知の文字コードが指定されています。";
  const struct {
    CSystemCall::Parameters encodings;
    std::string message;
  } cases[] = {
      {{{"to", "utf8"}}, missing},
      {{{"from", "sjis"}}, missing},
      {{}, missing},
      {{{"from", "sjis"}, {"to", "sjis"}}, unknownTo},
      {{{"from", "sjis"}, {"to", "utf-8"}}, unknownTo},
      {{{"from", "sjis"}, {"to", "UTF8"}}, unknownTo},
      {{{"from", "shift_jis"}, {"to", "utf8"}}, unknownFrom},
      {{{"from", ""}, {"to", "utf8"}}, unknownFrom},
      // Both unknown: the destination is checked first.
      {{{"from", "x"}, {"to", "y"}}, unknownTo},
  };
  for (const auto& c : cases) {
    host.warnings.clear();
    variables.setString("r", "before");
    CSystemCall::Parameters parameters = c.encodings;
    parameters["source"] = "abc";
    parameters["name"] = "r";
    run("convert_encoding", parameters);
    EXPECT_EQ(host.warnings, std::vector<std::string>{c.message});
    EXPECT_EQ(text("r"), "before");
  }
}

// These calls take only source and name. A lone UTF-8 lead byte 0xC3 becomes "?" without a
// warning.
TEST_F(ConvertEncodingTest, ShortcutsConvertBetweenShiftJisAndUtf8) {
  run("to_utf8", {{"source", kSjisA + "x"}, {"name", "u"}});
  EXPECT_EQ(text("u"), kUtf8A + "x");
  run("to_sjis", {{"source", kUtf8A + "x"}, {"name", "s"}});
  EXPECT_EQ(text("s"), kSjisA + "x");
  run("to_sjis", {{"source", "\xC3"}, {"name", "s"}});
  EXPECT_EQ(text("s"), "?");
  EXPECT_TRUE(host.warnings.empty());
}

TEST(TextEncoding, Utf16LittleEndianRoundTrip) {
  const std::string utf16 =
      convertTextEncoding("a" + kUtf8A, ETextEncoding::Utf8, ETextEncoding::Utf16Le);
  // "a" then U+3042, each as two bytes with the low byte first: 61 00 42 30.
  EXPECT_EQ(utf16, std::string("a\0\x42\x30", 4));
  EXPECT_EQ(convertTextEncoding(utf16, ETextEncoding::Utf16Le, ETextEncoding::ShiftJis),
            "a" + kSjisA);
}

// Code points are taken modulo 2^16. 65601 - 65536 is 65, giving "A", and 0x1F600 keeps 0xF600.
// 10^20 - 1 leaves 0xFFFF, since 10^20 is a multiple of 2^16. A lone surrogate becomes U+FFFD. The
// character after the digits is consumed unconditionally, so "&#65xy" loses the x.
TEST(CharacterReferences, DecodeToUtf8) {
  const struct {
    std::string source;
    std::string result;
  } cases[] = {
      {"&#12354;", kUtf8A},
      {"&#x3042;", kUtf8A},
      {"&#X3042;", kUtf8A},
      {"a&#65;b&#x42;c", "aAbBc"},
      {"&#128;", "\xC2\x80"},
      // The character after the digits is skipped whatever it is, and may be missing.
      {"&#65xy", "Ay"},
      {"&#65", "A"},
      // Numbers are taken modulo 2^16.
      {"&#65601;", "A"},
      {"&#x1F600;", "\xEF\x98\x80"},
      {"&#99999999999999999999;", "\xEF\xBF\xBF"},
      // A lone surrogate is not a character.
      {"&#xD800;", "\xEF\xBF\xBD"},
      // Not references.
      {"&amp;", "&amp;"},
      {"&", "&"},
      {"&&#66;", "&B"},
      {"#65;", "#65;"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeCharacterReferences(c.source), c.result) << c.source;
}

using CharacterReferenceTest = VarFunctionTest;

TEST_F(CharacterReferenceTest, WritesTheDecodedText) {
  run("character_reference_to_utf8", {{"source", "x&#12354;y"}, {"name", "r"}});
  EXPECT_EQ(text("r"), "x" + kUtf8A + "y");
}

// Letters, digits and "-._~" are kept; every other byte, NUL and 0xFF included, becomes "%" plus
// two uppercase hex digits.
TEST(UrlEncoding, KeepsUnreservedBytesAndEscapesTheRestInUpperCase) {
  EXPECT_EQ(urlEncode("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(urlEncode("a b+c/&=?"), "a%20b%2Bc%2F%26%3D%3F");
  EXPECT_EQ(urlEncode(kUtf8A), "%E3%81%82");
  EXPECT_EQ(urlEncode(std::string("\0\xFF", 2)), "%00%FF");
  EXPECT_EQ(urlEncode(""), "");
}

// Both characters after "%" are consumed, but only their leading hex digits count, so "%4z" gives
// byte 0x04. "+" decodes to a space while "%2B" gives "+". The round trip below holds because
// urlEncode escapes both "+" and "%".
TEST(UrlDecoding, DecodesPlusAndPercentAndCopiesShortEscapes) {
  const struct {
    std::string source;
    std::string result;
  } cases[] = {
      {"a+b", "a b"},
      {"%E3%81%82", kUtf8A},
      {"%2b%2B", "++"},
      {"100%25", "100%"},
      // A "%" with fewer than two characters after it is copied with them.
      {"%", "%"},
      {"a%4", "a%4"},
      {"%4", "%4"},
      // The two characters are read as far as they are hexadecimal digits.
      {"%4z", "\x04"},
      {"%41%", "A%"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(urlDecode(c.source), c.result) << c.source;
  // Whatever the input, encoding and decoding give it back.
  const std::string bytes = "a b+%\x01\xFE" + kUtf8A;
  EXPECT_EQ(urlDecode(urlEncode(bytes)), bytes);
}

using UrlFunctionTest = VarFunctionTest;

TEST_F(UrlFunctionTest, WriteTheirResults) {
  run("url_encode", {{"source", "a b"}, {"name", "e"}});
  EXPECT_EQ(text("e"), "a%20b");
  run("url_decode", {{"source", "a%20b+c"}, {"name", "d"}});
  EXPECT_EQ(text("d"), "a b c");
}

// Each group of three bytes gives four characters. One leftover byte pads with "==" and two pad
// with "=".
TEST(Base64, MatchesTheStandardVectors) {
  const struct {
    std::string bytes;
    const char* encoded;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xFF\xFE", "//4="},
      {std::string("\0", 1), "AA=="},
  };
  for (const auto& c : cases) EXPECT_EQ(base64Encode(c.bytes), c.encoded) << c.bytes;
}

using HmacTest = VarFunctionTest;

// A key shorter than 20 bytes, including the empty key, writes the empty text over "before" and
// gives no warning. A 20-byte key still signs an empty message.
TEST_F(HmacTest, SignsWithKeysOfAtLeastTwentyBytes) {
  const struct {
    std::string key;
    std::string message;
    const char* signature;
  } cases[] = {
      // The test vectors of RFC 2202, cases 1 and 6.
      {std::string(20, '\x0b'), "Hi There", "thcxhlUFcmTii8C2+zeMjvFGvgA="},
      {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "qkrl4VJy0A6VcFY3zoo7Ve1AIRI="},
      {std::string(20, 'k'), "", "mt46LbKEAjZkAzZd2jPDqIvwtz8="},
      {std::string(19, 'k'), "message", ""},
      {"", "message", ""},
  };
  for (const auto& c : cases) {
    variables.setString("r", "before");
    run("hmac_sha1_base64", {{"message", c.message}, {"key", c.key}, {"name", "r"}});
    // The key length labels the failure, since the keys themselves are unprintable bytes.
    EXPECT_EQ(text("r"), c.signature) << c.key.size();
  }
  EXPECT_TRUE(host.warnings.empty());
}

}  // namespace
}  // namespace velmora
