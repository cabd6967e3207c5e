// Conversion between the text encodings scripts and servers use: Shift_JIS (code page 932),
// EUC-JP, ISO-2022-JP, UTF-8 and UTF-16 (little-endian), through the C library's iconv.
#pragma once

#include <optional>
#include <string>

namespace velmora {

enum class ETextEncoding { ShiftJis, EucJp, Jis, Utf8, Utf16Le };

// The encoding named as the var tag names them: "sjis", "euc", "jis" or "utf8".
std::optional<ETextEncoding> textEncodingByScriptName(const std::string& name);

// Converts `text` from one encoding to the other. Conversion never fails: a byte sequence that
// is not valid in the source encoding, and a character the destination cannot represent, each
// become "?", and the rest of the text is converted.
std::string convertTextEncoding(const std::string& text, ETextEncoding from, ETextEncoding to);

}  // namespace velmora
