// The fontconfig font source: Windows face names (full-width or ASCII, UTF-8 or Shift_JIS) ask
// for the Japanese faces that stand in for them, and matches come from the installed fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fontconfig/fontconfig_font_source.h"

namespace velmora {
namespace {

TEST(FontconfigFontSourceTest, WindowsFaceNamesAskForTheirLinuxStandIns) {
  struct Case {
    std::string name;
    std::string first;  // empty: not a known Windows face
  };
  const std::vector<Case> cases = {
      {"ＭＳ ゴシック", "IPAGothic"},
      {"ＭＳゴシック", "IPAGothic"},
      {"MS Gothic", "IPAGothic"},
      {"ms gothic", "IPAGothic"},
      {"\x82\x6C\x82\x72\x81\x40\x83\x53\x83\x56\x83\x62\x83\x4E", "IPAGothic"},  // Shift_JIS
      {"ＭＳ Ｐゴシック", "IPAPGothic"},
      {"MS PGothic", "IPAPGothic"},
      {"ＭＳ 明朝", "IPAMincho"},
      {"\x82\x6C\x82\x72\x81\x40\x96\xBE\x92\xA9", "IPAMincho"},
      {"MS Mincho", "IPAMincho"},
      {"ＭＳ Ｐ明朝", "IPAPMincho"},
      {"メイリオ", "IPAPGothic"},
      {"Meiryo", "IPAPGothic"},
      {"Yu Gothic", "IPAPGothic"},
      {"游明朝", "IPAPMincho"},
      {"Arial", ""},
      {"", ""},
  };
  for (const Case& test : cases) {
    const std::vector<std::string> substitutes = substituteFamilies(test.name);
    if (test.first.empty()) {
      EXPECT_TRUE(substitutes.empty()) << test.name;
    } else {
      ASSERT_FALSE(substitutes.empty()) << test.name;
      EXPECT_EQ(substitutes.front(), test.first) << test.name;
    }
  }
}

TEST(FontconfigFontSourceTest, NamesBecomeUtf8) {
  EXPECT_EQ(familyNameAsUtf8("\x82\x6C\x82\x72\x81\x40\x96\xBE\x92\xA9"), "ＭＳ　明朝");
  EXPECT_EQ(familyNameAsUtf8("ＭＳ 明朝"), "ＭＳ 明朝");
  EXPECT_EQ(familyNameAsUtf8("Arial"), "Arial");
  EXPECT_EQ(familyNameAsUtf8("\xFF\xFF"), "\xFF\xFF");  // neither: kept
}

// The Japanese face the setup script installs.
const char* const kIpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

TEST(FontconfigFontSourceTest, FindsTheInstalledJapaneseFace) {
  if (!std::filesystem::exists(kIpaGothic)) GTEST_SKIP() << "IPA Gothic is not installed";
  CFontconfigFontSource source;
  for (const char* name : {"ＭＳ ゴシック", "MS Gothic", "IPAGothic",
                           "\x82\x6C\x82\x72\x81\x40\x83\x53\x83\x56\x83\x62\x83\x4E"}) {
    const SInstalledFace face = source.findFaceFile(name, false, false);
    EXPECT_EQ(std::filesystem::canonical(face.path), std::filesystem::canonical(kIpaGothic))
        << name;
    EXPECT_EQ(source.findFace(name, false, false), face.path);
  }
  // Any name gets the best match fontconfig has.
  EXPECT_FALSE(source.findFace("No Such Face Anywhere", true, true).empty());
  const std::vector<std::string> japanese = source.families(true);
  EXPECT_NE(std::find(japanese.begin(), japanese.end(), "IPAGothic"), japanese.end());
  const std::vector<std::string> all = source.families(false);
  EXPECT_GE(all.size(), japanese.size());
}

}  // namespace
}  // namespace velmora
