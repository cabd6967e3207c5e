/*
 * Implements the shared parameter readers. Each typed reader looks the key up once through
 * findValue, converts the text when the key is present and returns the caller's fallback only when
 * it is absent. A present but empty value is therefore still converted: an empty int reads as 0,
 * and an empty switch is on. The two conversions are also callable on their own, and the message
 * builders produce the texts for missing or bad parameters.
 */
#include "tags/tag_parameters.h"

#include <algorithm>

#include "base/number.h"

namespace velmora {

namespace {

// The parameter's value, or null when absent.
const std::string* findValue(const CScriptBlock& block, std::string_view key) {
  // Returning a pointer into the block's map lets callers tell an absent key from an empty value
  // without copying the text. The pointer is valid only while the block is unchanged.
  auto found = block.parameters.find(key);
  return found == block.parameters.end() ? nullptr : &found->second;
}

}  // namespace

std::string paramText(const CScriptBlock& block, std::string_view key) {
  const std::string* value = findValue(block, key);
  return value != nullptr ? *value : std::string();
}

std::int32_t paramInt(const CScriptBlock& block, std::string_view key, std::int32_t fallback) {
  const std::string* value = findValue(block, key);
  return value != nullptr ? decimalValue(*value) : fallback;
}

std::vector<std::string> paramList(const CScriptBlock& block, std::string_view key) {
  const std::string text = paramText(block, key);
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // For "a,,b" the commas at 1 and 2 push "a" and "", then "b" is left for after the loop. A text
  // without commas never enters the loop body and becomes the only piece.
  while (true) {
    const std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) break;
    pieces.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  // The tail after the last comma is always pushed. So a trailing comma ends the list with an
  // empty piece, and the result is never an empty vector.
  pieces.push_back(text.substr(start));
  return pieces;
}

bool paramBool(const CScriptBlock& block, std::string_view key, bool fallback) {
  const std::string* value = findValue(block, key);
  // Every text other than exactly "0" is on, including "00", " 0" and "false".
  return value != nullptr ? *value != "0" : fallback;
}

std::uint32_t paramColor(const CScriptBlock& block, std::string_view key, std::uint32_t fallback) {
  const std::string* value = findValue(block, key);
  return value != nullptr ? parseHexColor(*value) : fallback;
}

std::int32_t paramPercent(const CScriptBlock& block, std::string_view key, std::int32_t fallback) {
  const std::string* value = findValue(block, key);
  return value != nullptr ? percentToFixed(decimalValue(*value)) : fallback;
}

std::uint32_t parseHexColor(std::string_view text) {
  std::uint32_t value = 0;
  for (char c : text) {
    int digit;
    // The first character that is not a hexadecimal digit ends the scan. So "ff00zz" reads as
    // 0xff00, and a "0x" prefix reads as 0.
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      break;
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  return value;
}

std::int32_t percentToFixed(std::int32_t percent) {
  const std::int64_t p = percent;
  // Whole and remainder parts are scaled separately in 64 bits, and both truncate toward zero. 150
  // gives 65536 + 3276800/100 = 98304, and -150 gives -65536 - 32768 = -98304.
  const std::int64_t fixed = (p / 100) * 65536 + ((p % 100) * 65536) / 100;
  // 3276800 percent would give 2147483648 and is clamped to INT32_MAX.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(fixed, INT32_MIN, INT32_MAX));
}

std::string missingParameterText(const std::vector<std::string>& required) {
  std::string text;
  for (const std::string& key : required) {
    // An empty list yields the suffix alone.
    if (!text.empty()) text += "、";
    text += key;
  }
  return text + "パラメータが必要です。";
}

std::string badParameterText(std::string_view key) {
  return std::string(key) + "パラメータが不正です。";
}

}  // namespace velmora
