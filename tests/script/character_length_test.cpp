/*
 * Checks the byte length characterLength derives from a lead byte in each character set, and that
 * its range form clips that length at the given end.
 */
#include "script/character_length.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(CharacterLength, LeadBytesPerCharacterSet) {
  struct Case {
    int charset;
    unsigned char lead;
    std::size_t length;
  };
  // Each pair sits on either side of a range edge: for example, Shift_JIS 0x9F counts 2 but 0xA0
  // counts 1, and 0xFC counts 2 but 0xFD counts 1.
  const Case cases[] = {
      {kCharsetShiftJis, 'A', 1},  {kCharsetShiftJis, 0x80, 1}, {kCharsetShiftJis, 0x81, 2},
      {kCharsetShiftJis, 0x9F, 2}, {kCharsetShiftJis, 0xA0, 1}, {kCharsetShiftJis, 0xB1, 1},
      {kCharsetShiftJis, 0xDF, 1}, {kCharsetShiftJis, 0xE0, 2}, {kCharsetShiftJis, 0xFC, 2},
      {kCharsetShiftJis, 0xFD, 1}, {kCharsetEucJp, 0x8E, 2},    {kCharsetEucJp, 0x8F, 1},
      {kCharsetEucJp, 0xA0, 1},    {kCharsetEucJp, 0xA1, 2},    {kCharsetEucJp, 0xF4, 2},
      {kCharsetEucJp, 0xF5, 1},    {kCharsetUtf8, 0x7F, 1},     {kCharsetUtf8, 0x80, 1},
      {kCharsetUtf8, 0xBF, 1},     {kCharsetUtf8, 0xC3, 2},     {kCharsetUtf8, 0xE3, 3},
      {kCharsetUtf8, 0xF0, 4},     {kCharsetUtf8, 0xFC, 6},     {kCharsetUtf8, 0xFF, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(characterLength(c.lead, c.charset), c.length)
        << "charset " << c.charset << " lead " << int(c.lead);
  }
}

TEST(CharacterLength, LeadByteAtTheEndNeverReachesPastIt) {
  const char text[] = "a\x82";
  EXPECT_EQ(characterLength(text + 1, text + 2, kCharsetShiftJis), 1u);
  const char utf8[] = "\xF0\x9F\x98";
  // A four-byte UTF-8 lead with only three bytes in range gives 3, while the next line also takes
  // in the array's closing zero and gets the full 4.
  EXPECT_EQ(characterLength(utf8, utf8 + 3, kCharsetUtf8), 3u);
  EXPECT_EQ(characterLength(utf8, utf8 + 4, kCharsetUtf8), 4u);  // the zero byte is in range
}

}  // namespace
}  // namespace velmora
