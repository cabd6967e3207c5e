// Character codes and names of the script's encodings turned into what FreeType and fontconfig
// take (UTF-16 codes, UTF-8 names), through the C library's iconv.
#pragma once

#include <iconv.h>

#include <cstdint>
#include <string>

namespace velmora {

class CCodeConverter {
 public:
  CCodeConverter() = default;
  ~CCodeConverter();
  CCodeConverter(const CCodeConverter&) = delete;
  CCodeConverter& operator=(const CCodeConverter&) = delete;

  // The UTF-16 code of a character code of `encoding` (0 Shift_JIS as code page 932, 1 EUC-JP):
  // lead << 8 | trail for two bytes, the byte itself for one. Codes below 0x80 are ASCII and
  // other encodings are taken as UTF-16 already. 0 when the code is no character.
  std::uint32_t toUtf16(std::uint32_t code, std::int32_t encoding);

 private:
  iconv_t converterFor(std::int32_t encoding);

  iconv_t m_shiftJis = reinterpret_cast<iconv_t>(-1);
  iconv_t m_eucJp = reinterpret_cast<iconv_t>(-1);
};

// A face name of the script's encoding as UTF-8: Shift_JIS (0) or EUC-JP (1) text is converted,
// UTF-8 (2) is kept. A name that does not convert is kept as it is.
std::string faceNameToUtf8(const std::string& name, std::int32_t encoding);

}  // namespace velmora
