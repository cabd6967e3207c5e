/*
 * Checks the text form of settings. escapeForDump keeps printable ASCII as it is and writes
 * backslash, control bytes, 0x7F and high bytes as \xNN in capital hex. formatSettings writes one
 * key=value line per stored key, sorted by byte, with booleans as 1 or 0 and each string-map entry
 * as key.entry.
 */
#include <gtest/gtest.h>

#include "app/author_switches.h"

namespace velmora {
namespace {

TEST(DumpEscape, EscapesControlHighBytesAndBackslash) {
  EXPECT_EQ(escapeForDump("plain text = ok ~"), "plain text = ok ~");
  EXPECT_EQ(escapeForDump("a\\b"), "a\\x5Cb");
  EXPECT_EQ(escapeForDump(std::string("\0\n\x7F\x80\xFF", 5)), "\\x00\\x0A\\x7F\\x80\\xFF");
  EXPECT_EQ(escapeForDump("\xE8\xB5\xB7"), "\\xE8\\xB5\\xB7");
}

// '-' sorts before '.' by byte, so ApplicationArguments- comes ahead of the map's entries. The
// entries themselves sort by their full dotted key, which puts the 0xE3 entry after the letters
// and digits.
TEST(SettingsDump, OneLinePerKeyInByteOrder) {
  CDynamicVariables store;
  store.setInt("ini.Width", -800);
  store.setBool("ini.SideCut", true);
  store.setBool("ini.Resizable", false);
  store.setString("ini.Boot", "\x8B\x4E.iet");
  store.setStringMap("ApplicationArguments", {{"game", "/g"}, {"0", "x"}, {"\xE3", ""}});
  store.setString("ApplicationArguments-", "after the map in byte order");
  store.setString("ApplicationPath", "/velmora");
  EXPECT_EQ(formatSettings(store),
            "ApplicationArguments-=after the map in byte order\n"
            "ApplicationArguments.0=x\n"
            "ApplicationArguments.game=/g\n"
            "ApplicationArguments.\\xE3=\n"
            "ApplicationPath=/velmora\n"
            "ini.Boot=\\x8BN.iet\n"
            "ini.Resizable=0\n"
            "ini.SideCut=1\n"
            "ini.Width=-800\n");
}

}  // namespace
}  // namespace velmora
