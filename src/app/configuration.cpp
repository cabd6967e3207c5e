/*
 * Defines the configuration keys as one table that drives two passes. setConfigurationDefaults
 * writes each key's default into the store, and overlayConfiguration then replaces those defaults
 * with values from the WINDOWS section of system.ini. The defaults must be set first: the overlay
 * writes only keys it finds, and integer or boolean keys with empty text keep whatever value is
 * already stored. Keys in the section that the table does not list are ignored.
 */
#include "app/configuration.h"

#include <cctype>
#include <limits>

namespace velmora {

namespace {

enum class KeyType { Integer, Boolean, String };

// Each entry maps an ini key to a settings key. Integer and boolean keys take their default from
// defaultNumber, and string keys take it from defaultText.
struct ConfigurationKey {
  const char* iniKey;
  const char* settingsKey;
  KeyType type;
  std::int32_t defaultNumber;
  const char* defaultText;
  // When this is false, no default is written, so the settings key exists only if system.ini
  // supplies it.
  bool setBeforehand;
};

// The configuration keys in the order of the engine's documentation. GAME_ID is a Velmora
// addition: it names the folder of the save directory when the game directory is not writable.
constexpr ConfigurationKey kKeys[] = {
    {"WIDTH", "ini.Width", KeyType::Integer, 800, "", true},
    {"HEIGHT", "ini.Height", KeyType::Integer, 600, "", true},
    {"SIDECUT", "ini.SideCut", KeyType::Boolean, 0, "", true},
    {"SIDE_PICTURE", "ini.SidePicture", KeyType::String, 0, "", true},
    {"SURFACE_CACHE_SIZE", "ini.SurfaceCacheSize", KeyType::Integer, 0, "", true},
    {"FONT_CACHE_SIZE", "ini.FontCacheSize", KeyType::Integer, 0, "", false},
    {"BOOT", "ini.Boot", KeyType::String, 0, "main.iet", true},
    {"CHARSET", "ini.Charset", KeyType::String, 0, "Shift_JIS", true},
    {"DEBUG_MODE", "ini.DebugMode", KeyType::Integer, 0, "", true},
    {"DEBUG_LEVEL", "ini.DebugLevel", KeyType::Integer, 0, "", true},
    {"DEBUG_SERVER", "ini.DebugServer", KeyType::Integer, 0, "", true},
    {"SCREEN_SAVER", "ini.ScreenSaver", KeyType::Boolean, 0, "", true},
    {"SCREEN_SAVER_TITLE", "ini.ScreenSaverTitle", KeyType::String, 0, "", true},
    {"SAVEPATH", "ini.SavePath", KeyType::String, 0, "", true},
    {"SAVEPATH_CSIDL", "ini.SavePathCSIDL", KeyType::Integer, -1, "", true},
    {"FRAMELESS", "ini.Frameless", KeyType::Boolean, 0, "", true},
    {"RESIZABLE", "ini.Resizable", KeyType::Boolean, 0, "", true},
    {"FIXED_ASPECT_RATIO", "ini.FixedAspectRatio", KeyType::Boolean, 0, "", true},
    {"FORCE_SOFTWARE_RENDER", "ini.ForceSoftwareRender", KeyType::Boolean, 0, "", true},
    {"GAME_ID", "ini.GameId", KeyType::String, 0, "", true},
    // Velmora additions: how long an HTTP request may wait for its connection, and for the
    // next bytes once connected, in seconds.
    {"HTTP_CONNECT_TIMEOUT", "ini.HttpConnectTimeout", KeyType::Integer, 30, "", true},
    {"HTTP_IDLE_TIMEOUT", "ini.HttpIdleTimeout", KeyType::Integer, 60, "", true},
};

}  // namespace

void setConfigurationDefaults(CDynamicVariables& store) {
  for (const ConfigurationKey& key : kKeys) {
    if (!key.setBeforehand) continue;
    switch (key.type) {
      case KeyType::Integer:
        store.setInt(key.settingsKey, key.defaultNumber);
        break;
      case KeyType::Boolean:
        // Any nonzero defaultNumber gives true. Every boolean entry in the table uses 0, so
        // boolean keys default to false.
        store.setBool(key.settingsKey, key.defaultNumber != 0);
        break;
      case KeyType::String:
        store.setString(key.settingsKey, key.defaultText);
        break;
    }
  }
}

void overlayConfiguration(const CIni& ini, CDynamicVariables& store) {
  const CIni::Section* section = ini.section(kConfigurationSection);
  if (!section) return;
  for (const ConfigurationKey& key : kKeys) {
    // Lookup uses the exact ini key from the table, so one table entry reads one entry of the
    // section.
    auto found = section->find(key.iniKey);
    if (found == section->end()) continue;
    const std::string& text = found->second;
    switch (key.type) {
      case KeyType::Integer:
        // Empty text leaves the current value, normally the default such as 800 for WIDTH. Any
        // other text is converted by decimalValue.
        if (!text.empty()) store.setInt(key.settingsKey, decimalValue(text));
        break;
      case KeyType::Boolean:
        if (!text.empty()) store.setBool(key.settingsKey, decimalValue(text) != 0);
        break;
      case KeyType::String:
        // String keys accept empty text. For example, "BOOT=" replaces the default "main.iet" with
        // an empty string.
        store.setString(key.settingsKey, text);
        break;
    }
  }
}

}  // namespace velmora
