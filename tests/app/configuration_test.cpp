/*
 * Checks how the configuration store is filled. setConfigurationDefaults puts the ini.* defaults
 * in place, then overlayConfiguration reads the last [WINDOWS] section of a parsed CIni and
 * converts each known upper-case key to its typed ini.* entry. configurationFrom runs these two
 * steps in that order, so every overlay case starts from the defaults. shown renders a stored
 * value as true or false, a decimal number, a bracketed string or "absent".
 */
#include <gtest/gtest.h>

#include <climits>

#include "app/configuration.h"
#include "base/ini.h"

namespace velmora {
namespace {

CDynamicVariables configurationFrom(const std::string& text) {
  CDynamicVariables store;
  setConfigurationDefaults(store);
  CIni ini;
  ini.parse(text.data(), text.size());
  overlayConfiguration(ini, store);
  return store;
}

TEST(Configuration, DefaultsOfEveryKey) {
  CDynamicVariables store;
  setConfigurationDefaults(store);
  EXPECT_EQ(store.getInt("ini.Width"), 800);
  EXPECT_EQ(store.getInt("ini.Height"), 600);
  EXPECT_FALSE(store.getBool("ini.SideCut"));
  EXPECT_EQ(store.getString("ini.SidePicture"), "");
  EXPECT_EQ(store.getInt("ini.SurfaceCacheSize"), 0);
  EXPECT_EQ(store.getString("ini.Boot"), "main.iet");
  EXPECT_EQ(store.getString("ini.Charset"), "Shift_JIS");
  EXPECT_EQ(store.getInt("ini.DebugMode"), 0);
  EXPECT_EQ(store.getInt("ini.DebugLevel"), 0);
  EXPECT_EQ(store.getInt("ini.DebugServer"), 0);
  EXPECT_FALSE(store.getBool("ini.ScreenSaver"));
  EXPECT_EQ(store.getString("ini.ScreenSaverTitle"), "");
  EXPECT_EQ(store.getString("ini.SavePath"), "");
  EXPECT_EQ(store.getInt("ini.SavePathCSIDL"), -1);
  EXPECT_FALSE(store.getBool("ini.Frameless"));
  EXPECT_FALSE(store.getBool("ini.Resizable"));
  EXPECT_FALSE(store.getBool("ini.FixedAspectRatio"));
  EXPECT_FALSE(store.getBool("ini.ForceSoftwareRender"));
  EXPECT_EQ(store.getString("ini.GameId"), "");
  EXPECT_EQ(store.getInt("ini.HttpConnectTimeout"), 30);
  EXPECT_EQ(store.getInt("ini.HttpIdleTimeout"), 60);
  EXPECT_FALSE(store.contains("ini.FontCacheSize")) << "not set beforehand";
  // The count shows that no key beyond the 21 checked above is set by the defaults.
  EXPECT_EQ(store.all().size(), 21u);
}

TEST(Configuration, KeysOutsideTheWindowsSectionAreIgnored) {
  // WIDTH before any section header and HEIGHT under a lower-case [windows] header are both
  // ignored.
  const auto store = configurationFrom("WIDTH=1280\n[windows]\nHEIGHT=720\n[OTHER]\nBOOT=x\n");
  EXPECT_EQ(store.getInt("ini.Width"), 800);
  EXPECT_EQ(store.getInt("ini.Height"), 600) << "the section name is case-sensitive";
  EXPECT_EQ(store.getString("ini.Boot"), "main.iet");
}

TEST(Configuration, OnlyTheLastWindowsSectionCounts) {
  // A second [WINDOWS] section replaces the first rather than merging with it. HEIGHT=720 from the
  // first section is lost, so Height stays at its default.
  const auto store = configurationFrom("[WINDOWS]\nWIDTH=1280\nHEIGHT=720\n[WINDOWS]\nWIDTH=640\n");
  EXPECT_EQ(store.getInt("ini.Width"), 640);
  EXPECT_EQ(store.getInt("ini.Height"), 600);
}

TEST(Configuration, ValuesAreTrimmed) {
  // CRLF line endings, spaces around '=' and spaces after the value are all stripped.
  const auto store = configurationFrom("[WINDOWS]\r\nBOOT = start.iet   \r\nWIDTH =  1024 \r\n");
  EXPECT_EQ(store.getString("ini.Boot"), "start.iet");
  EXPECT_EQ(store.getInt("ini.Width"), 1024);
}

struct OverlayCase {
  std::string line;
  std::string key;
  // The expected value as -print-config would show it, or "absent".
  std::string expected;
};

class ConfigurationOverlay : public testing::TestWithParam<OverlayCase> {};

// The brackets make an empty string visible as "[]" and tell it apart from a missing key.
std::string shown(const CDynamicVariables& store, const std::string& key) {
  auto found = store.all().find(key);
  if (found == store.all().end()) return "absent";
  const auto& value = found->second;
  if (const bool* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  if (const std::int32_t* number = std::get_if<std::int32_t>(&value)) {
    return std::to_string(*number);
  }
  return "[" + std::get<std::string>(value) + "]";
}

TEST_P(ConfigurationOverlay, ConvertsTheValue) {
  const auto store = configurationFrom("[WINDOWS]\n" + GetParam().line + "\n");
  EXPECT_EQ(shown(store, GetParam().key), GetParam().expected) << GetParam().line;
}

// Booleans are read as decimals, so any nonzero number is true and a word such as yes reads as 0,
// which is false. An empty WIDTH keeps 800 while WIDTH=abc gives 0, and an empty SAVEPATH_CSIDL
// keeps -1. An empty FONT_CACHE_SIZE leaves that key absent, whereas an empty BOOT stores an empty
// string. Numbers clamp to the int32 range, and key names are case-sensitive.
const OverlayCase kOverlayCases[] = {
    {"SIDECUT=yes", "ini.SideCut", "false"},
    {"SIDECUT=2", "ini.SideCut", "true"},
    {"SIDECUT=1", "ini.SideCut", "true"},
    {"SIDECUT=-1", "ini.SideCut", "true"},
    {"SIDECUT=false", "ini.SideCut", "false"},
    {"SIDECUT=", "ini.SideCut", "false"},
    {"RESIZABLE=1", "ini.Resizable", "true"},
    {"FRAMELESS=1", "ini.Frameless", "true"},
    {"FIXED_ASPECT_RATIO=1", "ini.FixedAspectRatio", "true"},
    {"FORCE_SOFTWARE_RENDER=1", "ini.ForceSoftwareRender", "true"},
    {"SCREEN_SAVER=1", "ini.ScreenSaver", "true"},
    {"BOOT=", "ini.Boot", "[]"},
    {"BOOT=start.iet", "ini.Boot", "[start.iet]"},
    {"CHARSET=utf-8", "ini.Charset", "[utf-8]"},
    {"SIDE_PICTURE=side.png", "ini.SidePicture", "[side.png]"},
    {"SCREEN_SAVER_TITLE=Velmora", "ini.ScreenSaverTitle", "[Velmora]"},
    {"SAVEPATH=save", "ini.SavePath", "[save]"},
    {"GAME_ID=my-game", "ini.GameId", "[my-game]"},
    {"HTTP_CONNECT_TIMEOUT=5", "ini.HttpConnectTimeout", "5"},
    {"HTTP_IDLE_TIMEOUT=7", "ini.HttpIdleTimeout", "7"},
    {"WIDTH=", "ini.Width", "800"},
    {"WIDTH=abc", "ini.Width", "0"},
    {"WIDTH=1280px", "ini.Width", "1280"},
    {"WIDTH=+12", "ini.Width", "12"},
    {"HEIGHT=-5", "ini.Height", "-5"},
    {"HEIGHT=99999999999", "ini.Height", "2147483647"},
    {"HEIGHT=-99999999999", "ini.Height", "-2147483648"},
    {"SURFACE_CACHE_SIZE=64", "ini.SurfaceCacheSize", "64"},
    {"DEBUG_MODE=1", "ini.DebugMode", "1"},
    {"DEBUG_LEVEL=3", "ini.DebugLevel", "3"},
    {"DEBUG_SERVER=8080", "ini.DebugServer", "8080"},
    {"SAVEPATH_CSIDL=26", "ini.SavePathCSIDL", "26"},
    {"SAVEPATH_CSIDL=", "ini.SavePathCSIDL", "-1"},
    {"FONT_CACHE_SIZE=128", "ini.FontCacheSize", "128"},
    {"FONT_CACHE_SIZE=", "ini.FontCacheSize", "absent"},
    {"width=1280", "ini.Width", "800"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConfigurationOverlay, testing::ValuesIn(kOverlayCases));

// Leading whitespace is skipped and a sign must be followed directly by digits. Reading stops at
// the first non-digit, so "0x10" is 0. Out-of-range values saturate at INT_MIN or INT_MAX, even
// with 400 digits.
TEST(DecimalValue, ReadsLikeAtoi) {
  EXPECT_EQ(decimalValue(""), 0);
  EXPECT_EQ(decimalValue("  \t42"), 42);
  EXPECT_EQ(decimalValue("-0"), 0);
  EXPECT_EQ(decimalValue("- 1"), 0);
  EXPECT_EQ(decimalValue("0x10"), 0);
  EXPECT_EQ(decimalValue("2147483647"), INT_MAX);
  EXPECT_EQ(decimalValue("2147483648"), INT_MAX);
  EXPECT_EQ(decimalValue("-2147483648"), INT_MIN);
  EXPECT_EQ(decimalValue("-2147483649"), INT_MIN);
  EXPECT_EQ(decimalValue(std::string(400, '9')), INT_MAX);
}

}  // namespace
}  // namespace velmora
