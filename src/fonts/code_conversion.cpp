/*
 * Turns script-encoded character codes and face names into UTF-16 and UTF-8 through iconv. Each
 * object opens its code converters on first use and keeps them until it is destroyed. Face names
 * use a converter that is opened and closed on every call.
 */
#include "fonts/code_conversion.h"

#include <vector>

namespace velmora {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Converts all of `input`; false when iconv refuses any of it.
bool convertAll(iconv_t converter, const char* input, std::size_t length, std::string& output) {
  ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
  // The shift state was reset above, so a reused converter starts fresh. The buffer holds four
  // output bytes per input byte plus eight, so one iconv call should take everything, and any
  // input left over counts as a failure.
  std::vector<char> buffer(length * 4 + 8);
  char* in = const_cast<char*>(input);
  std::size_t inLeft = length;
  char* out = buffer.data();
  std::size_t outLeft = buffer.size();
  if (::iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) ||
      inLeft != 0) {
    return false;
  }
  output.assign(buffer.data(), buffer.size() - outLeft);
  return true;
}

}  // namespace

CCodeConverter::~CCodeConverter() {
  if (m_shiftJis != kNoConverter) ::iconv_close(m_shiftJis);
  if (m_eucJp != kNoConverter) ::iconv_close(m_eucJp);
}

iconv_t CCodeConverter::converterFor(std::int32_t encoding) {
  iconv_t& converter = encoding == 0 ? m_shiftJis : m_eucJp;
  // A failed open leaves the handle at -1, so the open is tried again on the next call.
  if (converter == kNoConverter) {
    converter = ::iconv_open("UTF-16LE", encoding == 0 ? "CP932" : "EUC-JP");
  }
  return converter;
}

std::uint32_t CCodeConverter::toUtf16(std::uint32_t code, std::int32_t encoding) {
  if (code < 0x80 || (encoding != 0 && encoding != 1)) return code;
  if (code > 0xFFFF) return 0;
  const iconv_t converter = converterFor(encoding);
  if (converter == kNoConverter) return 0;
  char bytes[2];
  std::size_t length = 0;
  // The lead byte goes first: 0x82A0 becomes the bytes 0x82 then 0xA0, and a code up to 0xFF is
  // sent as one byte.
  if (code > 0xFF) bytes[length++] = static_cast<char>(code >> 8);
  bytes[length++] = static_cast<char>(code);
  std::string unit;
  if (!convertAll(converter, bytes, length, unit) || unit.size() < 2) return 0;
  // The output is UTF-16LE, so the first unit is the low byte then the high byte; any second unit
  // is dropped.
  return static_cast<unsigned char>(unit[0]) | static_cast<unsigned char>(unit[1]) << 8;
}

std::string faceNameToUtf8(const std::string& name, std::int32_t encoding) {
  if (encoding != 0 && encoding != 1) return name;
  const iconv_t converter = ::iconv_open("UTF-8", encoding == 0 ? "CP932" : "EUC-JP");
  if (converter == kNoConverter) return name;
  std::string converted;
  const bool ok = convertAll(converter, name.data(), name.size(), converted);
  ::iconv_close(converter);
  return ok ? converted : name;
}

}  // namespace velmora
