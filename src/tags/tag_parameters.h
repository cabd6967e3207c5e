// The one way tag handlers read their parameters, with the reading rules every tag shares. A
// handler states only its defaults; how a text becomes a number, a switch or a colour is decided
// here, once. Presence is `block.has(key)`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/script_block.h"

namespace velmora {

// The parameter's text; the empty text when absent.
std::string paramText(const CScriptBlock& block, std::string_view key);

// The decimal value as `decimalValue` reads it (leading white space, a sign, digits; 0 without
// digits; clamped to 32 bits); `fallback` when absent.
std::int32_t paramInt(const CScriptBlock& block, std::string_view key, std::int32_t fallback = 0);

// The parameter's text split at every comma, empty pieces kept ("a,,b" is three pieces, an
// empty or absent text one empty piece).
std::vector<std::string> paramList(const CScriptBlock& block, std::string_view key);

// A switch that is on unless its text is exactly "0" (an empty text is on); `fallback` when
// absent, since tags differ in what an absent switch means.
bool paramBool(const CScriptBlock& block, std::string_view key, bool fallback);

// A colour written as hexadecimal digits without prefix ("ff0000", "80ff00aa"), read as
// `parseHexColor` does; `fallback` when absent.
std::uint32_t paramColor(const CScriptBlock& block, std::string_view key,
                         std::uint32_t fallback = 0);

// A scale written in percent, as 16.16 fixed point (`percentToFixed`); `fallback`, already in
// 16.16, when absent.
std::int32_t paramPercent(const CScriptBlock& block, std::string_view key,
                          std::int32_t fallback = 0);

// The leading hexadecimal digits of the text, either case (none: 0). Digits beyond eight
// shift the earlier ones out.
std::uint32_t parseHexColor(std::string_view text);

// Percent p as 16.16 fixed point: (p / 100) * 65536 + ((p mod 100) * 65536) / 100 with integer
// division, clamped to 32 bits.
std::int32_t percentToFixed(std::int32_t percent);

// The texts of the parameter messages, for the engine's tag-error format "%s(%d): [%s] text":
// "left、topパラメータが必要です。" for the required parameters left and top, and
// "moduleパラメータが不正です。" for a parameter whose value a tag cannot use.
std::string missingParameterText(const std::vector<std::string>& required);
std::string badParameterText(std::string_view key);

}  // namespace velmora
