// The "ini." keys of the settings store: their defaults and the overlay of the WINDOWS section
// of system.ini. Every other part of the engine reads its start-up configuration from the store
// by these keys; nothing else parses system.ini.
#pragma once

#include <cstdint>
#include <string>

#include "base/dynamic_variables.h"
#include "base/ini.h"
#include "base/number.h"

namespace velmora {

// The section of system.ini that holds the configuration keys.
inline constexpr const char* kConfigurationSection = "WINDOWS";

// Sets the default of every configuration key (all but "ini.FontCacheSize", which exists only
// when system.ini sets it).
void setConfigurationDefaults(CDynamicVariables& store);

// Overlays the WINDOWS section of `ini` on the defaults. Integer and boolean keys that are
// absent or empty keep their values; a string key that is present takes its text even when
// empty.
void overlayConfiguration(const CIni& ini, CDynamicVariables& store);

// Sets the defaults, then reads system.ini through the pack file layer (a loose file first, then
// the pack archive) and overlays it. A missing system.ini is not an error.
void loadConfiguration(CDynamicVariables& store);

}  // namespace velmora
