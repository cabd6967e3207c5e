#include "variables/variant.h"

#include <charconv>

namespace velmora {
namespace {

bool isSpace(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

int digitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

bool isHexPrefixed(const std::string& text) {
  return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

}  // namespace

std::string CVariant::getString() const {
  return text();
}

const std::string& CVariant::text() const {
  if (!m_isText && !m_cacheValid) {
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits, m_number);
    m_text.assign(digits, result.ptr);
    m_cacheValid = true;
  }
  return m_text;
}

std::int32_t CVariant::getInt() const {
  if (!m_isText || m_cacheValid) return m_number;
  m_number = parseText(m_text);
  m_cacheValid = true;
  return m_number;
}

void CVariant::setString(std::string text) {
  m_text = std::move(text);
  m_isText = true;
  m_cacheValid = false;
}

void CVariant::setInt(std::int32_t number) {
  m_number = number;
  m_isText = false;
  m_cacheValid = false;
}

void CVariant::appendText(const std::string& more) {
  if (!m_isText) {
    text();
    m_isText = true;
  }
  m_text += more;
  m_cacheValid = false;
}

bool CVariant::isNumeric() const {
  return !m_isText || isNumericText(m_text);
}

bool CVariant::equalsInt(std::int32_t number) const {
  return isNumeric() && getInt() == number;
}

// An unsigned 32-bit parse in the manner of the C library's strtoul on a 32-bit long: white
// space, one sign, digits up to the first non-digit; a "-" negates modulo 2^32 and an overflow
// saturates at 4294967295 whatever the sign.
std::int32_t CVariant::parseText(const std::string& text) {
  const int base = isHexPrefixed(text) ? 16 : 10;
  std::size_t at = 0;
  while (at < text.size() && isSpace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  // In base 16 a "0x" prefix is skipped when a digit follows it; otherwise the "0" alone is
  // the number, which gives the same 0.
  if (base == 16 && at + 2 < text.size() && text[at] == '0' &&
      (text[at + 1] == 'x' || text[at + 1] == 'X') &&
      digitValue(static_cast<unsigned char>(text[at + 2])) < 16) {
    at += 2;
  }
  std::uint64_t value = 0;
  bool overflow = false;
  for (; at < text.size(); ++at) {
    const int digit = digitValue(static_cast<unsigned char>(text[at]));
    if (digit >= base) break;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    if (value > 0xFFFFFFFFull) {
      overflow = true;
      value = 0xFFFFFFFFull;
    }
  }
  std::uint32_t result = static_cast<std::uint32_t>(value);
  if (overflow) {
    result = 0xFFFFFFFFu;
  } else if (negative) {
    result = 0u - result;
  }
  return static_cast<std::int32_t>(result);
}

bool CVariant::isNumericText(const std::string& text) {
  if (text.empty()) return false;
  std::size_t at = 0;
  int base = 10;
  if (isHexPrefixed(text)) {
    at = 2;
    base = 16;
  } else if (text[0] == '-') {
    at = 1;
  }
  for (; at < text.size(); ++at) {
    if (digitValue(static_cast<unsigned char>(text[at])) >= base) return false;
  }
  return true;
}

}  // namespace velmora
