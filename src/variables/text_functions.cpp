#include "variables/text_functions.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdio>

namespace velmora {

namespace {

bool isShiftJisLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The value of a hexadecimal digit, or -1.
int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isUrlSafe(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

std::vector<std::string> explodeText(const std::string& source, const std::string& delimiter,
                                     const std::string& escape) {
  std::vector<std::string> elements(1);
  const std::size_t length = source.size();
  std::size_t at = 0;
  while (at < length) {
    const char byte = source[at];
    if (escape.find(byte) != std::string::npos) {
      ++at;
      // The escaped byte is taken as it is, unless it is a line feed, which the next round
      // examines like any other byte. An escape at the very end protects nothing.
      if (at < length && source[at] != '\n') elements.back() += source[at++];
      continue;
    }
    if (!delimiter.empty() && source.compare(at, delimiter.size(), delimiter) == 0) {
      elements.emplace_back();
      at += delimiter.size();
      continue;
    }
    elements.back() += byte;
    ++at;
    // A double-byte character's trail byte may look like a delimiter or an escape ("\" is 0x5C),
    // so it travels with its lead byte.
    if (isShiftJisLeadByte(static_cast<unsigned char>(byte)) && at < length) {
      elements.back() += source[at++];
    }
  }
  return elements;
}

std::string utf8OfCodeUnit(std::uint16_t unit) {
  if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;
  std::string bytes;
  if (unit < 0x80) {
    bytes += static_cast<char>(unit);
  } else if (unit < 0x800) {
    bytes += static_cast<char>(0xC0 | (unit >> 6));
    bytes += static_cast<char>(0x80 | (unit & 0x3F));
  } else {
    bytes += static_cast<char>(0xE0 | (unit >> 12));
    bytes += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (unit & 0x3F));
  }
  return bytes;
}

std::string decodeCharacterReferences(const std::string& source) {
  std::string result;
  const std::size_t length = source.size();
  std::size_t at = 0;
  while (at < length) {
    if (source[at] != '&' || at + 1 >= length || source[at + 1] != '#') {
      result += source[at++];
      continue;
    }
    at += 2;
    int base = 10;
    if (at < length && (source[at] == 'x' || source[at] == 'X')) {
      base = 16;
      ++at;
    }
    // Only the low 16 bits are kept, so the running value is reduced as it grows; the result
    // is the same as reducing the whole number once.
    std::uint32_t value = 0;
    while (at < length) {
      const int digit = hexDigitValue(source[at]);
      if (digit < 0 || digit >= base) break;
      value =
          (value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit)) & 0xFFFF;
      ++at;
    }
    result += utf8OfCodeUnit(static_cast<std::uint16_t>(value));
    if (at < length) ++at;  // the ";" or whatever stands in its place
  }
  return result;
}

std::string urlEncode(const std::string& source) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string result;
  result.reserve(source.size());
  for (char c : source) {
    const auto byte = static_cast<unsigned char>(c);
    if (isUrlSafe(byte)) {
      result += c;
    } else {
      result += '%';
      result += kDigits[byte >> 4];
      result += kDigits[byte & 0x0F];
    }
  }
  return result;
}

std::string urlDecode(const std::string& source) {
  std::string result;
  const std::size_t length = source.size();
  std::size_t at = 0;
  while (at < length) {
    const char c = source[at];
    if (c == '+') {
      result += ' ';
      ++at;
    } else if (c == '%' && length - at > 2) {
      // The two characters are read as a hexadecimal number up to the first one that is not a
      // digit, the way a C number parse of them reads ("%4z" is the byte 4).
      unsigned value = 0;
      for (std::size_t i = 1; i <= 2; ++i) {
        const int digit = hexDigitValue(source[at + i]);
        if (digit < 0) break;
        value = value * 16 + static_cast<unsigned>(digit);
      }
      result += static_cast<char>(value);
      at += 3;
    } else {
      // Also a "%" with fewer than two characters after it: it is copied with the rest.
      result += c;
      ++at;
    }
  }
  return result;
}

std::string base64Encode(const std::string& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string result;
  result.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t at = 0;
  for (; at + 3 <= bytes.size(); at += 3) {
    const std::uint32_t group = (std::uint32_t(static_cast<unsigned char>(bytes[at])) << 16) |
                                (std::uint32_t(static_cast<unsigned char>(bytes[at + 1])) << 8) |
                                std::uint32_t(static_cast<unsigned char>(bytes[at + 2]));
    result += kAlphabet[(group >> 18) & 0x3F];
    result += kAlphabet[(group >> 12) & 0x3F];
    result += kAlphabet[(group >> 6) & 0x3F];
    result += kAlphabet[group & 0x3F];
  }
  const std::size_t rest = bytes.size() - at;
  if (rest > 0) {
    std::uint32_t group = std::uint32_t(static_cast<unsigned char>(bytes[at])) << 16;
    if (rest == 2) group |= std::uint32_t(static_cast<unsigned char>(bytes[at + 1])) << 8;
    result += kAlphabet[(group >> 18) & 0x3F];
    result += kAlphabet[(group >> 12) & 0x3F];
    result += rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=';
    result += '=';
  }
  return result;
}

std::string hmacSha1(const std::string& key, const std::string& message) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestLength = 0;
  if (!HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest,
            &digestLength)) {
    return std::string();
  }
  return std::string(reinterpret_cast<const char*>(digest), digestLength);
}

namespace {

std::string padded(std::int32_t value, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*d", width, static_cast<int>(value));
  return buffer;
}

// Replaces the first `longToken` with the padded value, or else the first `shortToken` with the
// plain one.
void replaceToken(std::string& text, const char* longToken, const char* shortToken,
                  const std::string& longValue, const std::string& shortValue) {
  const std::string longText(longToken);
  std::size_t at = text.find(longText);
  if (at != std::string::npos) {
    text.replace(at, longText.size(), longValue);
    return;
  }
  const std::string shortText(shortToken);
  at = text.find(shortText);
  if (at != std::string::npos) text.replace(at, shortText.size(), shortValue);
}

}  // namespace

std::string formatDateTime(const std::string& format, const CDateTime& time) {
  std::string text = format;
  replaceToken(text, "yyyy", "yy", padded(time.year, 4), padded(time.year % 100, 2));
  replaceToken(text, "MM", "M", padded(time.month, 2), padded(time.month, 1));
  replaceToken(text, "dd", "d", padded(time.day, 2), padded(time.day, 1));
  replaceToken(text, "hh", "h", padded(time.hour, 2), padded(time.hour, 1));
  replaceToken(text, "mm", "m", padded(time.minute, 2), padded(time.minute, 1));
  replaceToken(text, "ss", "s", padded(time.second, 2), padded(time.second, 1));
  return text;
}

std::string formatCrc(std::uint32_t crc, bool zerox, bool caps) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, caps ? "%X" : "%x", static_cast<unsigned>(crc));
  return (zerox ? std::string("0x") : std::string()) + buffer;
}

}  // namespace velmora
