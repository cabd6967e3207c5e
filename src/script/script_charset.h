// Which character set scripts are read with: UTF-8 when the configured name is "utf-8" (compared
// without regard to ASCII letter case), Shift_JIS for anything else. EUC-JP is never selected.
#pragma once

#include <string>

namespace velmora {

// The character-set code (script/character_length.h) for a configured name.
int scriptCharsetOf(const std::string& name);

// The code for the running game, from the "ini.Charset" setting.
int scriptCharset();

}  // namespace velmora
