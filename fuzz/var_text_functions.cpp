// Runs the var tag's text decoders on raw bytes: explode with a delimiter and escape taken from
// the input, character references, URL decoding and every pair of text encodings. The first
// byte picks the delimiter length and the encodings, so one input reaches each of them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "variables/text_encoding.h"
#include "variables/text_functions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t selector = data[0];
  const std::string delimiter(reinterpret_cast<const char*>(data + 1), selector % 3);
  const std::string escape(1, static_cast<char>(data[2]));
  const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);

  const auto elements = velmora::explodeText(text, delimiter, escape);
  std::size_t total = 0;
  for (const std::string& element : elements) total += element.size();
  if (total > text.size()) __builtin_trap();

  velmora::decodeCharacterReferences(text);
  if (velmora::urlDecode(velmora::urlEncode(text)) != text) __builtin_trap();
  velmora::urlDecode(text);
  velmora::base64Encode(text);

  const auto from = static_cast<velmora::ETextEncoding>((selector >> 2) % 5);
  const auto to = static_cast<velmora::ETextEncoding>((selector >> 5) % 5);
  velmora::convertTextEncoding(text, from, to);
  return 0;
}
