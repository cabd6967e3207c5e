// The text algorithms behind the var tag's system functions, as plain functions on byte strings
// so they can be used and tested without a variable store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "variables/system_function_host.h"

namespace velmora {

// Splits `source` at each occurrence of `delimiter`. A byte that is one of the characters of
// `escape` is dropped and makes the next byte literal (a following line feed is not protected);
// a Shift_JIS lead byte carries its trail byte along unexamined. The result always has at least
// one element. An empty delimiter never matches, so the whole text stays one element.
std::vector<std::string> explodeText(const std::string& source, const std::string& delimiter,
                                     const std::string& escape);

// Replaces each "&#NNN;" or "&#xHHHH;" by the UTF-8 form of the character (the number taken
// modulo 2^16). The character after the digits is skipped, whatever it is.
std::string decodeCharacterReferences(const std::string& source);

// The UTF-8 form of one 16-bit code unit; a lone surrogate becomes U+FFFD.
std::string utf8OfCodeUnit(std::uint16_t unit);

// Percent-encoding that keeps only A-Z, a-z, 0-9, "-", ".", "_" and "~".
std::string urlEncode(const std::string& source);
// "+" becomes a space, "%" and two characters become the byte they spell in hexadecimal.
std::string urlDecode(const std::string& source);

// Base64 with padding (RFC 4648).
std::string base64Encode(const std::string& bytes);

// The 20-byte HMAC-SHA1 digest of `message` under `key`.
std::string hmacSha1(const std::string& key, const std::string& message);

// Replaces the first occurrence of each of the tokens yyyy (else yy), MM (else M), dd (else d),
// hh (else h), mm (else m) and ss (else s), in that order, with the parts of `time`.
std::string formatDateTime(const std::string& format, const CDateTime& time);

// A CRC-32 as hexadecimal without leading zeros, with "0x" in front when `zerox` and in upper
// case when `caps`.
std::string formatCrc(std::uint32_t crc, bool zerox, bool caps);

}  // namespace velmora
