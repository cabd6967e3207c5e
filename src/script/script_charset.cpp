/*
 * Maps a configured character-set name to a scanner code: only a five-byte name equal to utf-8
 * after folding A-Z to lowercase gives UTF-8, so "UTF-8" does, while "utf8" falls back to
 * Shift_JIS.
 */
#include "script/script_charset.h"

#include "base/dynamic_variables.h"
#include "script/character_length.h"

namespace velmora {

int scriptCharsetOf(const std::string& name) {
  static const char kUtf8[] = "utf-8";
  if (name.size() != sizeof kUtf8 - 1) return kCharsetShiftJis;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char character = name[i];
    if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
    if (character != kUtf8[i]) return kCharsetShiftJis;
  }
  return kCharsetUtf8;
}

int scriptCharset() {
  return scriptCharsetOf(settings().getString("ini.Charset"));
}

}  // namespace velmora
